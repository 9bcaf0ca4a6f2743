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

using namespace Qt::StringLiterals;

QString CopyrightNotice() {
    return QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE);
}

QFont WindowFont() {
    // Carlito is asked for only where Calibri is missing. The carried one joins the
    // application's fonts (about 0.3 ms) only where the system has neither.
    static const bool carlito = [] {
        for (const QString& listed : QFontDatabase::families())
            for (const QLatin1String family : {"Calibri"_L1, "Carlito"_L1})
                // A family that several foundries make is listed as "Family [Foundry]".
                if (listed.compare(family, Qt::CaseInsensitive) == 0 ||
                    (listed.startsWith(family, Qt::CaseInsensitive) &&
                     QStringView(listed).mid(family.size()).startsWith(u" [")))
                    return true;
        InitUiResources();
        return QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Carlito-Regular.ttf")) >=
               0;
    }();
    QFont font(QStringLiteral("Calibri"));
    if (carlito)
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
