// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowLook.h"

#include "GauntryConfig.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QStringList>
#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace.
static void InitResourcesOnce() {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(fonts);
}

namespace gauntry {

QString CopyrightNotice() {
    return QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE);
}

QFont WindowFont() {
    // The carried Carlito joins the application's fonts once (about 0.3 ms), and is asked for
    // only where Calibri is missing.
    static const bool carried = [] {
        InitUiResources();
        return QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Carlito-Regular.ttf")) >=
               0;
    }();
    QFont font(QStringLiteral("Calibri"));
    if (carried)
        font.setFamilies(QStringList{QStringLiteral("Calibri"), QStringLiteral("Carlito")});
    font.setPixelSize(13);
    return font;
}

QPixmap Picture(const QString& resource, const char* format) {
    InitUiResources();
    QImageReader reader(resource, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon ApplicationIcon() {
    return QIcon(Picture(QStringLiteral(":/MAINICON"), "ico"));
}

void InitUiResources() {
    static const bool done = (InitResourcesOnce(), true);
    (void)done;
}

} // namespace gauntry
