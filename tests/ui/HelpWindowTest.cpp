// SPDX-License-Identifier: GPL-3.0-or-later
// Help, Gauntry! Help: F1 shows the manual the program carries, at the part about what is on
// show, in a window of its own; its links lead to the pages and headings they name.

#include "WindowHarness.h"

#include "ui/HelpWindow.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

// F1 as the user presses it on the main window; the Help window it made, or nullptr.
THelpWindow* PressF1(TWindows& w) {
    // A window shortcut fires only in the active window, so the main window is activated before
    // the key is sent.
    QApplication::setActiveWindow(w.frmMain.get());
    QTest::keySequence(w.frmMain.get(), QKeySequence(Qt::Key_F1));
    // The search covers children at any depth, hidden ones included. None found or more than one
    // both give nullptr, so a test that checks the result also proves that a second F1 made no
    // second window.
    const QList<THelpWindow*> made = w.frmMain->findChildren<THelpWindow*>();
    return made.size() == 1 ? made.front() : nullptr;
}

// Looks the browser up by its object name; the tests reach the page through it rather than through
// members of the window.
QTextBrowser* Browser(const THelpWindow* help) {
    return Child<QTextBrowser>(help, "txtHelp");
}

// The text of the first block, which on a manual page is its main heading. A document has at least
// one block even when nothing was loaded, so a missing page gives an empty string and not an
// error.
QString PageTitle(const QTextBrowser* browser) {
    return browser->document()->begin().text();
}

// The text at the top of the view: the heading the window was asked to show, when it did.
QString TextAtTop(QTextBrowser* browser) {
    // The point is in viewport coordinates, a few pixels inside the corner. The nearest text
    // position is returned, so a heading is found even where the point falls in the margin.
    return browser->cursorForPosition(QPoint(4, 4)).block().text();
}

// The position of the first link to `href` on the page shown, or -1.
int LinkPosition(const QTextBrowser* browser, const QString& href) {
    // A block is made of fragments, runs of text in one format, and a link is a run with an anchor
    // address. The address must match exactly as written in the page, not as resolved.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href)
                return it.fragment().position();
    return -1;
}

// Every link and picture of the page shown.
QStringList Links(const QTextBrowser* browser, QStringList* pictures) {
    // pictures is added to, not cleared, so the caller passes an empty list. Repeated links are
    // kept, and one split into several formats is listed once per run.
    QStringList links;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Tested first, so a picture that is also a link counts as a picture alone.
            if (format.isImageFormat())
                *pictures << format.toImageFormat().name();
            else if (!format.anchorHref().isEmpty())
                links << format.anchorHref();
        }
    return links;
}

// Looks for the anchor name on the first fragment of each heading and ignores names on ordinary
// paragraphs. The comparison is exact, so an anchor with an accent must be passed decoded.
bool HasHeadingNamed(const QTextDocument& page, const QString& anchor) {
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() > 0 &&
            block.begin().fragment().charFormat().anchorNames().contains(anchor))
            return true;
    return false;
}

// Clicks the link to `href` on the page shown, as a user does: brought into view, then the
// mouse pressed and released on it. Returns where the view stood when it was clicked.
int ClickLink(QTextBrowser* browser, const QString& href) {
    const int position = LinkPosition(browser, href);
    // QVERIFY leaves its function with a bare return, which a function returning int cannot do. A
    // missing link therefore ends the whole program with this message.
    if (position < 0)
        qFatal("no link to %s on the page", qPrintable(href));
    QTextCursor onLink(browser->document());
    // One character into the link. With the link starting at 120 the cursor stands at 121, between
    // its first two letters, so the click lands on the link and not on its edge.
    onLink.setPosition(position + 1);
    browser->setTextCursor(onLink);
    browser->ensureCursorVisible();
    // Read after scrolling to the link and before the click, because the click may load another
    // page and move the bar.
    const int scrolled = browser->verticalScrollBar()->value();
    // cursorRect() gives viewport coordinates for the present scroll position, so it is asked for
    // after the scrolling, and the click goes to the viewport and not to the browser's frame.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                      browser->cursorRect(onLink).center());
    return scrolled;
}

} // namespace

// The tests go through the main window: F1 finds or makes the Help window, and from there the
// browser's source, its first heading and the text at the top of the view say where the user is.
// The last two suites cover what a fixed set of clicks would miss, the whole carried manual and
// addresses outside it.
class HelpWindowTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    // The first two rows share tab 0 and differ only in whether a ROM is open, so the page depends
    // on both. heading is the visible text that the anchor in page has to lead to.
    void f1OpensTheManualAtThePartAboutWhatIsOnShow_data() {
        QTest::addColumn<bool>("romOpen");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::newRow("no ROM open") << false << 0 << "window.md#opening-a-rom"
                                     << "Opening a ROM";
        QTest::newRow("the Starter Pokémon tab") << true << 0 << "window.md#the-starter-pokémon-tab"
                                                 << "The Starter Pokémon tab";
        QTest::newRow("the Rival Battles tab") << true << 1 << "window.md#the-rival-battles-tab"
                                               << "The Rival Battles tab";
    }

    void f1OpensTheManualAtThePartAboutWhatIsOnShow() {
        QFETCH(bool, romOpen);
        QFETCH(int, tab);
        QFETCH(QString, page);
        QFETCH(QString, heading);
        if (romOpen)
            OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        // Changing the page from code works even while the control is disabled, as it is with no
        // ROM open.
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(tab);
        // Taken after the tab is chosen and before F1, so that a difference later can only come
        // from opening the Help.
        const QStringList before = Snapshot(*w);

        THelpWindow* help = PressF1(*w);
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QTextBrowser* browser = Browser(help);
        // The source has to carry the anchor as well as the page. The two checks after it read the
        // document itself, since a source may name a page that did not load.
        QCOMPARE(browser->source(), HelpPageUrl(page));
        QCOMPARE(PageTitle(browser), QStringLiteral("The Gauntry! window"));
        QCOMPARE(browser->document()->begin().blockFormat().headingLevel(), 1);
        // The right page is not enough: the view must also have scrolled to the heading.
        QCOMPARE(TextAtTop(browser), heading);
        // Looked at, nothing changed.
        QCOMPARE(Snapshot(*w), before);
        QVERIFY(w->dialogs.shown.empty());
    }

    void isAWindowOfItsOwnMadeOnceAndShownAgain() {
        QVERIFY(w->frmMain->findChildren<THelpWindow*>().isEmpty()); // not made at start-up

        THelpWindow* help = PressF1(*w);
        QVERIFY(help);
        // The Help window is a child of the main window, which is how PressF1 finds it, and still
        // a top-level window of its own.
        QVERIFY(help->isWindow());
        QCOMPARE(help->windowTitle(), QStringLiteral("Gauntry! Help"));
        QCOMPARE(help->windowModality(), Qt::NonModal);
        QCOMPARE(help->font(), WindowFont());
        QVERIFY(!Browser(help)->accessibleName().isEmpty());
        QVERIFY(Browser(help)->isReadOnly());
        // The main window stays usable beside it.
        QVERIFY(w->frmMain->isEnabled());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // Closing must hide the window and not delete it: the pointer is used again below and the
        // second F1 has to return the same object.
        help->close();
        QVERIFY(help->isHidden());
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue));
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
        // The ROM and the tab changed while the Help was closed. The old window comes back, but at
        // the part for the present state rather than the page it was closed on.
        QCOMPARE(PressF1(*w), help);
        QVERIFY(help->isVisible());
        QCOMPARE(TextAtTop(Browser(help)), QStringLiteral("The Rival Battles tab"));
    }

    void followsALinkToAnotherPageAndGoesBackAndForward() {
        THelpWindow* help = PressF1(*w);
        QVERIFY(help);
        QTextBrowser* browser = Browser(help);
        auto* back = Child<QPushButton>(help, "btnBack");
        auto* forward = Child<QPushButton>(help, "btnForward");
        // Kept with its anchor, to compare with after going back.
        const QUrl start = browser->source();
        // The page F1 opens is the first in the history, so there is nothing to go back to.
        QVERIFY(!back->isEnabled());

        // Where the view stood at the click, which is usually not where F1 left it, since
        // ClickLink scrolls to the link first.
        const int leftAt =
            ClickLink(browser, QStringLiteral("cli.md#oaks-lab-follows-the-starters"));
        QCOMPARE(browser->source(),
                 HelpPageUrl(QStringLiteral("cli.md#oaks-lab-follows-the-starters")));
        QCOMPARE(PageTitle(browser), QStringLiteral("gauntry-cli, the command-line tool"));
        QCOMPARE(TextAtTop(browser), QStringLiteral("Oak's lab follows the starters"));
        QVERIFY(back->isEnabled());

        // Back where the user was, the link in view, as a web browser goes back.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(browser->source(), start);
        QCOMPARE(PageTitle(browser), QStringLiteral("The Gauntry! window"));
        // Going back restores the scroll position and does not jump to the anchor in the address
        // again.
        QCOMPARE(browser->verticalScrollBar()->value(), leftAt);
        QVERIFY(forward->isEnabled());
        // The keys must drive the same history as the buttons. Alt+Right then Alt+Left ends on the
        // first page, which the link clicked next needs.
        QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(PageTitle(browser), QStringLiteral("gauntry-cli, the command-line tool"));
        QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(browser->source(), start);

        // A link within the page.
        ClickLink(browser, QStringLiteral("#play-in-emulator"));
        QCOMPARE(TextAtTop(browser), QStringLiteral("Play in Emulator"));

        // Contents leads to index.md from any place in the manual; here it is pressed in the
        // middle of another page.
        QTest::mouseClick(Child<QPushButton>(help, "btnContents"), Qt::LeftButton);
        QCOMPARE(browser->source(), HelpPageUrl(QStringLiteral("index.md")));
        QCOMPARE(PageTitle(browser), QStringLiteral("Gauntry! Help"));
        ClickLink(browser, QStringLiteral("window.md#the-rival-battles-tab"));
        QCOMPARE(TextAtTop(browser), QStringLiteral("The Rival Battles tab"));
        // Links inside the manual are followed in the window and never handed to the system's web
        // browser.
        QVERIFY(w->dialogs.addresses.empty());
        QVERIFY(w->dialogs.shown.empty());
    }

    // The pages as the program carries them, read as the Help window reads them: every link
    // finds its page and heading, and every picture is there.
    void everyLinkOfTheCarriedManualLeadsToAPageAndHeading() {
        // Listed from the resources built into the program, so a page added to the manual is
        // tested without a change here.
        const QStringList pages =
            QDir(QStringLiteral(":/docs")).entryList({QStringLiteral("*.md")});
        // If the folder were missing or misnamed the list would be empty and the loops below would
        // pass without testing anything.
        QVERIFY(pages.contains(QStringLiteral("index.md")));
        QVERIFY(pages.contains(QStringLiteral("window.md")));
        THelpWindow* help = PressF1(*w);
        QVERIFY(help);
        QTextBrowser* browser = Browser(help);
        int followed = 0;
        for (const QString& page : pages) {
            help->ShowPage(page);
            QStringList pictures;
            // All links are gathered before the first is followed, because setSource() replaces
            // the document being walked.
            const QStringList links = Links(browser, &pictures);
            // A picture's address is relative to its page, so it is resolved against that page.
            // loadResource() gives a null value when the picture is not there.
            for (const QString& picture : pictures)
                QVERIFY2(!browser
                              ->loadResource(QTextDocument::ImageResource,
                                             HelpPageUrl(page).resolved(QUrl(picture)))
                              .isNull(),
                         qPrintable(page + QStringLiteral(": ") + picture));
            for (const QString& link : links) {
                // Resolved against the page that holds the link, not the browser's source, which
                // has moved on to the link before. "#play-in-emulator" on window.md becomes
                // window.md with that anchor.
                const QUrl target = HelpPageUrl(page).resolved(QUrl(link));
                // Addresses of another scheme lead out of the manual; they are not loaded here and
                // not counted.
                if (target.scheme() != QStringLiteral("qrc"))
                    continue;
                browser->setSource(target);
                const QString where = page + QStringLiteral(": ") + link;
                // Setting a source that does not exist raises no error; the empty first block is
                // the sign of it.
                QVERIFY2(!PageTitle(browser).isEmpty(), qPrintable(where));
                if (target.hasFragment())
                    QVERIFY2(
                        HasHeadingNamed(*browser->document(), target.fragment(QUrl::FullyDecoded)),
                        qPrintable(where));
                ++followed;
            }
        }
        // Keeps the test from passing on a manual whose links were no longer recognised, with the
        // loops finding nothing to follow.
        QVERIFY(followed > 10);
    }

    void anAddressOutsideTheManualGoesToTheBrowser_data() {
        QTest::addColumn<bool>("browserStarts");
        QTest::newRow("a browser starts") << true;
        QTest::newRow("no browser starts") << false;
    }

    void anAddressOutsideTheManualGoesToTheBrowser() {
        QFETCH(bool, browserStarts);
        // Sets what the attempt to start a web browser reports, so both outcomes can be tested
        // without starting one.
        w->dialogs.browserStarts = browserStarts;
        THelpWindow* help = PressF1(*w);
        QVERIFY(help);
        const QUrl shown = Browser(help)->source();
        const QUrl address(QStringLiteral("https://tarnmoor-tools.example/gauntry"));
        // The signal is emitted directly, so no page of the manual has to contain such a link.
        emit Browser(help)->anchorClicked(address);
        QCOMPARE(w->dialogs.addresses, std::vector<QUrl>{address});
        // The address is handed on and the page stays: the Help window does not try to load it.
        QCOMPARE(Browser(help)->source(), shown);
        const auto errors = w->dialogs.Shown(TShownMessage::Kind::Error);
        // One error when the browser fails, none when it starts. The check also makes reading
        // errors[0] below valid, as that happens only in the failing case.
        QCOMPARE(errors.size(), std::size_t(browserStarts ? 0 : 1));
        if (!browserStarts)
            QVERIFY(errors[0].text.contains(address.toString()));
    }
};

// Makes the program's main() with an application object, then runs the private slots in the order
// declared.
QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
