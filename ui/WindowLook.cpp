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
    Q_INIT_RESOURCE(docs);
}

namespace gauntry {

using namespace Qt::StringLiterals;

QString CopyrightNotice() {
    return QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE);
}

QFont WindowFont() {
    // Calibri where the system has it, else its metric twin Carlito: the system's, or the
    // carried one, which joins the application's fonts (about 0.3 ms) only where the system has
    // neither. Asked for by the name the system has: asked for as Calibri, Carlito costs a
    // second font lookup and fallback list at the window's first text.
    static const QString family = [] {
        const QStringList listed = QFontDatabase::families();
        for (const QLatin1String wanted : {"Calibri"_L1, "Carlito"_L1})
            for (const QString& name : listed)
                // A family that several foundries make is listed as "Family [Foundry]".
                if (name.compare(wanted, Qt::CaseInsensitive) == 0 ||
                    (name.startsWith(wanted, Qt::CaseInsensitive) &&
                     QStringView(name).mid(wanted.size()).startsWith(u" [")))
                    return QString(wanted);
        InitUiResources();
        return QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Carlito-Regular.ttf")) >= 0
                   ? QStringLiteral("Carlito")
                   : QStringLiteral("Calibri");
    }();
    QFont font(family);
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
