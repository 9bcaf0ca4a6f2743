// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GameVersion.h"

#include <cstdint>
#include <vector>

namespace gauntry {

// Every offset that a writer of this version may change, in ascending order: the starter
// or opening sites, the first rival battle and every byte of every rival party.
std::vector<std::int32_t> EditableSites(TGameVersion version);

} // namespace gauntry
