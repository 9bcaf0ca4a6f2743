#include "WindowLook.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace.
static void InitResourcesOnce() {
    Q_INIT_RESOURCE(resources);
}

namespace gauntry {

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
