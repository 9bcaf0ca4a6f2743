// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpWindow.h"

#include "UserDialogs.h"
#include "WindowLook.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <map>

namespace gauntry {

namespace {

// Shows the manual's pages in a text browser and keeps their links working. Each change of page,
// from ShowPage, a link or the Contents button, goes through the browser's source; its
// sourceChanged signal then leads to PageShown, which names the headings and scrolls to the one
// asked for. Links that do not resolve to a resource are handed to the dialogs object.
const QString ContentsPage = QStringLiteral("index.md");

} // namespace

QUrl HelpPageUrl(const QString& page) {
    // Parsed as one string, so the "#" in "window.md#saving" starts the URL's fragment and is not
    // part of the file's name.
    return QUrl(QStringLiteral("qrc:/docs/") + page);
}

QString HeadingAnchor(const QString& heading) {
    QString anchor;
    // Each space gives its own hyphen, even beside a dropped mark: "Save & Play" becomes
    // "save--play".
    for (const QChar c : heading.toLower())
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            anchor += c;
        else if (c == u' ')
            anchor += u'-';
    return anchor;
}

void NameHeadings(QTextDocument& document) {
    // Counted afresh on each call, so naming the same page again gives the same anchors.
    std::map<QString, int> seen;
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.text().isEmpty())
            continue;
        QString anchor = HeadingAnchor(block.text());
        // The count before this heading: three headings "Notes" become "notes", "notes-1" and
        // "notes-2".
        const int earlier = seen[anchor]++;
        if (earlier > 0)
            anchor += QStringLiteral("-%1").arg(earlier);
        cursor.setPosition(block.position());
        // A block's length includes its closing separator; one less selects just the heading's
        // text.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat named;
        named.setAnchor(true);
        named.setAnchorNames({anchor});
        // Merged, not set, so that the heading keeps its size and weight.
        cursor.mergeCharFormat(named);
    }
}

THelpWindow::THelpWindow(TUserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
    InitUiResources();
    setFont(WindowFont()); // before the controls, as for the main window
    setupUi(this);
    setWindowIcon(ApplicationIcon());

    connect(txtHelp, &QTextBrowser::anchorClicked, this, &THelpWindow::LinkClicked);
    connect(txtHelp, &QTextBrowser::sourceChanged, this, &THelpWindow::PageShown);
    connect(txtHelp, &QTextBrowser::backwardAvailable, btnBack, &QWidget::setEnabled);
    connect(txtHelp, &QTextBrowser::forwardAvailable, btnForward, &QWidget::setEnabled);
    connect(btnBack, &QPushButton::clicked, txtHelp, &QTextBrowser::backward);
    connect(btnForward, &QPushButton::clicked, txtHelp, &QTextBrowser::forward);
    connect(btnContents, &QPushButton::clicked, this, &THelpWindow::btnContentsClick);
}

void THelpWindow::ShowPage(const QString& page) {
    txtHelp->setSource(HelpPageUrl(page));
    show();
    raise();
    activateWindow();
}

void THelpWindow::btnContentsClick() {
    txtHelp->setSource(HelpPageUrl(ContentsPage));
}

void THelpWindow::LinkClicked(const QUrl& link) {
    // A relative link, such as "#saving" or "window.md", is taken from the page shown; a full
    // address stays as it is.
    const QUrl target = txtHelp->source().resolved(link);
    if (target.scheme() == u"qrc") {
        txtHelp->setSource(target);
        return;
    }
    if (!dialogs_.OpenAddress(target))
        dialogs_.ReportError(this, QStringLiteral("Cannot open \"%1\": no web browser could be "
                                                  "started.")
                                       .arg(target.toString()));
}

void THelpWindow::PageShown(const QUrl& source) {
    // The browser looks for the heading before it tells that the page is shown, and finds
    // none on a page it has just read: name them, then look again.
    QTextDocument& page = *txtHelp->document();
    NameHeadings(page);
    // Anchors are named in plain text, so a percent-encoded "%C3%A9" must be decoded to "é" to
    // match.
    if (source.hasFragment())
        txtHelp->scrollToAnchor(source.fragment(QUrl::FullyDecoded));
}

} // namespace gauntry
