// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: what it shows, how it opens and closes, and its link.

#include "WindowHarness.h"

#include "GauntryConfig.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

// The lines a label shows, whether its text is plain or rich.
QStringList ShownLines(const QLabel* label) {
    // Rich and plain text take the same path: QTextDocument parses the markup away and leaves the
    // breaks between lines as characters in its plain text.
    QTextDocument document;
    document.setHtml(label->text());
    // The pattern splits at a newline and at U+2028, the character Qt uses for a line break inside
    // a paragraph. A text without a break gives a list of one.
    return document.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]")));
}

// Everything the About window shows, to compare one showing with the next.
QStringList Content(const TWindows& w) {
    // One flat list of strings lets a single QCOMPARE cover title, labels, button and picture, and
    // a mismatch reports the index that differs.
    QStringList content{w.frmAbout->windowTitle()};
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "txtURL"})
        content << w.About<QLabel>(name)->text();
    content << w.About<QPushButton>("btnOK")->text();
    // The picture is compared by its cache key. The key stays the same while the label keeps one
    // pixmap, but a picture loaded anew gets another key even with equal pixels.
    content << QString::number(w.About<QLabel>("Image1")->pixmap().cacheKey());
    return content;
}

// The parts of the main window that the About window must leave alone.
QStringList MainState(const TWindows& w) {
    // The enabled states become "1" or "0", so that they fit in one list with the texts and
    // indexes and compare in one step.
    return {w.frmMain->StatusPanel(1)->text(),
            w.frmMain->StatusPanel(2)->text(),
            QString::number(w.Main<QTabWidget>("PageControl1")->isEnabled()),
            QString::number(w.Main<QTabWidget>("PageControl1")->currentIndex()),
            QString::number(w.Main<QComboBox>("cmbStart1")->currentIndex()),
            QString::number(w.Main<QAction>("mnuSave")->isEnabled())};
}

} // namespace

// QTest runs init before and cleanup after each test function, so what one test leaves in the
// windows or in the recorded dialogs does not reach the next.
class AboutWindowTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that the windows can be destroyed and built again between tests. It is
    // null outside a test.
    std::unique_ptr<TWindows> w;

private slots:
    void init() {
        w = std::make_unique<TWindows>();
        w->frmMain->show();
    }
    // QTest calls this after a failed test too, so the windows are gone before the next init
    // builds new ones.
    void cleanup() { w.reset(); }

    void showsNameVersionNoticeAndThanks() {
        QVERIFY(w->frmAbout->isHidden()); // made hidden at start-up
        QCOMPARE(w->frmAbout->windowTitle(), QStringLiteral("About Gauntry!"));
        QCOMPARE(w->About<QLabel>("Label1")->text(), QStringLiteral("Gauntry! v%1.%2")
                                                         .arg(GAUNTRY_VERSION_MAJOR)
                                                         .arg(GAUNTRY_VERSION_MINOR));
        QCOMPARE(w->About<QLabel>("Label2")->text(), QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE));
        // No ROM is open yet, so panel 1 of the status bar still shows the notice rather than a
        // battle's offset.
        QCOMPARE(w->About<QLabel>("Label2")->text(), w->frmMain->StatusPanel(1)->text());
        // The licence, whole, on the name's line and clear of it.
        const auto* name = w->About<QLabel>("Label1");
        const auto* licence = w->About<QLabel>("Label4");
        QCOMPARE(licence->text(), QString::fromUtf8(GAUNTRY_LICENCE_LINE));
        const int licenceWidth = licence->fontMetrics().horizontalAdvance(licence->text());
        QVERIFY(licenceWidth <= licence->width());
        QCOMPARE(licence->y(), name->y());
        // The licence text is taken to end at its label's right edge, so it starts at right() less
        // its own width. With right() at 380 and a text 150 wide, for instance, the name's text
        // has to end before 230.
        QVERIFY(name->x() + name->fontMetrics().horizontalAdvance(name->text()) <
                licence->geometry().right() - licenceWidth);
        QVERIFY(licence->geometry().right() < w->frmAbout->width());
        auto* thanks = w->About<QLabel>("Label3");
        const QStringList lines = ShownLines(thanks);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("A tool to edit the stater Pokémon and rival battles"));
        QCOMPARE(lines[1], QStringLiteral("in Pokémon Red, Blue and Yellow ROMs."));
        QCOMPARE(w->About<QPushButton>("btnOK")->text(), QStringLiteral("OK"));
        // All five lines fit, in whatever font stands in for Calibri, above the rule.
        QVERIFY(thanks->heightForWidth(thanks->width()) <= thanks->height());
        // QRect::bottom() is the label's last row, y plus height less one, so the label may end on
        // the row just above the rule.
        QVERIFY(thanks->geometry().bottom() < w->About<QWidget>("Shape1")->y());
        for (const QString& line : lines)
            QVERIFY2(thanks->fontMetrics().horizontalAdvance(line) <= thanks->width(),
                     qPrintable(line));
        QCOMPARE(w->About<QLabel>("Image1")->pixmap().size(), QSize(93, 124));
        QCOMPARE(w->About<QWidget>("Shape1")->geometry(), QRect(8, 152, 373, 1));
        // These places must stay inside the fixed 388 by 210 window: the button ends at 280 + 99 =
        // 379 across and 168 + 26 = 194 down.
        QCOMPARE(w->About<QWidget>("btnOK")->geometry(), QRect(280, 168, 99, 26));
        QCOMPARE(w->About<QWidget>("txtURL")->geometry(), QRect(40, 168, 205, 19));
    }

    void theLinkLooksLikeALink() {
        auto* link = w->About<QLabel>("txtURL");
        QCOMPARE(link->text(), QStringLiteral("Visit the Tarnmoor Tools Homepage!"));
        QVERIFY(link->font().underline());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // pixelSize() is -1 for a font sized in points, so this also holds the link to a size in
        // pixels.
        QCOMPARE(link->font().pixelSize(), 13);
    }

    void onlyOkTakesTheKeyboard() {
        for (QWidget* child : w->frmAbout->findChildren<QWidget*>()) {
            // Qt::StrongFocus contains the TabFocus bit and Qt::ClickFocus does not, so a control
            // that takes focus by mouse alone does not count as a Tab stop.
            const bool tabStop = child->focusPolicy() & Qt::TabFocus;
            QVERIFY2(tabStop == (child->objectName() == QStringLiteral("btnOK")),
                     qPrintable(child->objectName()));
        }
        auto* ok = w->About<QPushButton>("btnOK");
        // Both flags are checked because in a QDialog an autoDefault button becomes the default
        // one, pressed by Enter, as soon as it has the focus.
        QVERIFY(!ok->isDefault() && !ok->autoDefault());
    }

    void hasAFixedSizeAndPlaceAndNoMinimiseOrMaximise() {
        QCOMPARE(w->frmAbout->minimumSize(), QSize(388, 210));
        QCOMPARE(w->frmAbout->maximumSize(), QSize(388, 210));
        w->frmMain->mnuAboutClick();
        QCOMPARE(w->frmAbout->pos(), QPoint(107, 312));
        const Qt::WindowFlags flags = w->frmAbout->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }

    void isMadeWhenFirstAskedForAndOnlyThen() {
        // A window as start-up makes it, without the harness asking for the About window.
        TRecordingDialogs dialogs;
        // dialogs is declared before main and so destroyed after it, which keeps it alive as long
        // as the window that was given it.
        TfrmMain main(dialogs);
        main.show();
        QVERIFY(main.findChildren<TfrmAbout*>().isEmpty());
        Child<QAction>(&main, "mnuAbout")->trigger();
        const QList<TfrmAbout*> made = main.findChildren<TfrmAbout*>();
        QCOMPARE(made.size(), 1);
        QVERIFY(made.front()->isVisible());
        made.front()->close();
        Child<QAction>(&main, "mnuAbout")->trigger();
        // The lists hold pointers, so equality means that the second trigger showed the same
        // window again and made no other.
        QCOMPARE(main.findChildren<TfrmAbout*>(), made);
        QVERIFY(made.front()->isVisible());
        made.front()->close();
    }

    void opensModallyAndShowsTheSameContentEveryTime() {
        const QStringList content = Content(*w);
        const QStringList mainBefore = MainState(*w);

        // trigger() has to return while the About window is still open. A call that blocked until
        // it closed would stop the test here.
        w->Main<QAction>("mnuAbout")->trigger();
        QVERIFY(w->frmAbout->isVisible());
        QCOMPARE(w->frmAbout->windowModality(), Qt::ApplicationModal);
        // The cast gives both sides of QCOMPARE the type QWidget*, as the macro compares values of
        // one type.
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(w->frmAbout));

        QTest::mouseClick(w->About<QPushButton>("btnOK"), Qt::LeftButton);
        QVERIFY(w->frmAbout->isHidden());
        QVERIFY(w->frmMain->isVisible());

        w->frmMain->mnuAboutClick();
        QVERIFY(w->frmAbout->isVisible());
        QCOMPARE(Content(*w), content);
        // The title-bar close button hides it as OK does; the application goes on.
        w->frmAbout->close();
        QVERIFY(w->frmAbout->isHidden());
        QVERIFY(w->frmMain->isVisible());

        w->frmMain->mnuAboutClick();
        QCOMPARE(Content(*w), content);
        QCOMPARE(MainState(*w), mainBefore);
        QVERIFY(w->dialogs.shown.empty());
    }

    void theLinkHandsTheHomepageToTheBrowser() {
        w->frmMain->mnuAboutClick();
        const QString homepage = QString::fromUtf8(GAUNTRY_HOMEPAGE_URL);
        // Set before the click because it waits for a message still to come. QTest fails the test
        // if that message does not arrive, so this checks the log line too.
        QTest::ignoreMessage(
            QtDebugMsg,
            qPrintable(QStringLiteral("Opening %1 in the default web browser").arg(homepage)));
        QTest::mouseClick(w->About<QLabel>("txtURL"), Qt::LeftButton);
        QCOMPARE(w->dialogs.addresses.size(), std::size_t(1));
        QCOMPARE(w->dialogs.addresses[0], QUrl(homepage));
        QVERIFY(w->dialogs.shown.empty());

        // Each click starts the browser again.
        QTest::ignoreMessage(
            QtDebugMsg,
            qPrintable(QStringLiteral("Opening %1 in the default web browser").arg(homepage)));
        // One ignoreMessage call covers one message, hence the second call before this click.
        QTest::mouseClick(w->About<QLabel>("txtURL"), Qt::LeftButton);
        QCOMPARE(w->dialogs.addresses.size(), std::size_t(2));
        QVERIFY(w->frmAbout->isVisible());
    }

    void aBrowserThatCannotStartIsReportedAndTheWindowStays() {
        w->dialogs.browserStarts = false;
        w->frmMain->mnuAboutClick();
        // The line is logged even when the browser does not start, and the pattern matches just
        // its beginning.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Opening ")));
        QTest::mouseClick(w->About<QLabel>("txtURL"), Qt::LeftButton);
        const auto errors = w->dialogs.Shown(TShownMessage::Kind::Error);
        QCOMPARE(errors.size(), std::size_t(1));
        QVERIFY(errors[0].text.contains(QString::fromUtf8(GAUNTRY_HOMEPAGE_URL)));
        QVERIFY(errors[0].text.contains(QStringLiteral("browser")));
        QVERIFY(w->frmAbout->isVisible());
        QTest::mouseClick(w->About<QPushButton>("btnOK"), Qt::LeftButton);
        QVERIFY(w->frmAbout->isHidden());
    }
};

// QTEST_MAIN supplies main() with a QApplication. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
