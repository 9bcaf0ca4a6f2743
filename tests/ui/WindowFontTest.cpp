// SPDX-License-Identifier: GPL-3.0-or-later
// The windows carry their font: the window font is Calibri where the system has it and the
// carried Carlito where it has not, and every text of both windows fits its control in it.
// ctest runs this twice: as the system is, and with a font configuration that holds neither
// Calibri nor Carlito, where a window that did not carry its font would fall back to a wider
// one and clip its labels.

#include "WindowHarness.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

// What of a control's text does not fit it, for a failure message; empty when all fits.
QString Clipped(const QWidget* widget) {
    const QFontMetrics metrics = widget->fontMetrics();
    const QString name = widget->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->textFormat() == Qt::RichText || label->text().startsWith(QLatin1Char('<')))
            return {}; // laid out by its own test (the About window's thanks)
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            if (metrics.horizontalAdvance(line) > label->contentsRect().width())
                return QStringLiteral("%1: \"%2\"").arg(name, line);
        return {};
    }
    if (const auto* button = qobject_cast<const QRadioButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect text =
            button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        return metrics.horizontalAdvance(button->text()) > text.width()
                   ? QStringLiteral("%1: \"%2\"").arg(name, button->text())
                   : QString();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->minimumSizeHint().width() > group->width()
                   ? QStringLiteral("%1: \"%2\"").arg(name, group->title())
                   : QString();
    if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (metrics.horizontalAdvance(tabs->tabText(i)) > tabs->tabBar()->tabRect(i).width())
                return QStringLiteral("%1: \"%2\"").arg(name, tabs->tabText(i));
    }
    return {};
}

QStringList ClippedTexts(QWidget* window) {
    QStringList clipped;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString what = Clipped(widget);
        if (!what.isEmpty())
            clipped << what;
    }
    return clipped;
}

} // namespace

class WindowFontTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TWindows> w;

private slots:
    void init() {
        w = std::make_unique<TWindows>();
        w->frmMain->show();
    }
    void cleanup() { w.reset(); }

    void theFontIsCalibriOrTheCarriedCarlito() {
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Carlito")));
        for (QWidget* window :
             {static_cast<QWidget*>(w->frmMain.get()), static_cast<QWidget*>(w->frmAbout)}) {
            const QString family = QFontInfo(window->font()).family();
            QVERIFY2(family == QStringLiteral("Calibri") || family == QStringLiteral("Carlito"),
                     qPrintable(family));
            QCOMPARE(QFontInfo(window->font()).pixelSize(), 13);
        }
    }

    void everyTextIsWhole() {
        // The Yellow panel too, though it is hidden until a Yellow ROM is open.
        w->Main<QWidget>("pnlYellow")->show();
        for (QWidget* window :
             {static_cast<QWidget*>(w->frmMain.get()), static_cast<QWidget*>(w->frmAbout)}) {
            const QStringList clipped = ClippedTexts(window);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
        }
    }
};

QTEST_MAIN(WindowFontTest)
#include "WindowFontTest.moc"
