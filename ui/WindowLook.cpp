// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowLook.h"

#include "GauntryConfig.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace.
static void InitResourcesOnce() {
    Q_INIT_RESOURCE(resources);
}

namespace gauntry {

QString CopyrightNotice() {
    return QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE);
}

QFont WindowFont() {
    QFont font(QStringLiteral("Calibri"));
    font.setPixelSize(13);
    return font;
}

void InitUiResources() {
    static const bool done = (InitResourcesOnce(), true);
    (void)done;
}

} // namespace gauntry
