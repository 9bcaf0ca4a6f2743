// SPDX-License-Identifier: GPL-3.0-or-later
#include "BaseStats.h"

namespace gauntry {

std::int32_t BaseStatsOffset(TGameVersion version, int dexNumber) {
    // Yellow's table holds Mew too.
    if (dexNumber == DexNumberCount && !IsYellow(version))
        return RedBlueMewBaseStats;
    return BaseStatsTable + BaseStatsSize * (dexNumber - 1);
}

} // namespace gauntry
