// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_HelpWindow.h"

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextDocument;

namespace gauntry {

class TUserDialogs;

// Help, Gauntry! Help: the manual (docs/*.md) as the program carries it in its resources,
// rendered by Qt, in a window of its own that the main window keeps and shows again. Links
// between the pages are followed here; an address outside the manual goes to the browser.
class THelpWindow : public QWidget, private Ui::THelpWindow {
    Q_OBJECT
public:
    explicit THelpWindow(TUserDialogs& dialogs, QWidget* parent = nullptr);

    // Shows a page of the manual, by its file name and an optional heading ("window.md",
    // "window.md#the-rival-battles-tab"), and brings the window up.
    void ShowPage(const QString& page);

    void btnContentsClick();

private:
    void LinkClicked(const QUrl& link);
    void PageShown(const QUrl& source);

    TUserDialogs& dialogs_;
};

// The resource URL of a page of the manual: "qrc:/docs/" and its name.
QUrl HelpPageUrl(const QString& page);

// A heading's anchor as GitHub names it, which is how the pages link to their headings: lower
// case, the marks other than hyphens and underscores left out, spaces as hyphens.
QString HeadingAnchor(const QString& heading);

// Gives every heading of a rendered page its anchor, a repeated one numbered from 1 as on
// GitHub; Qt's Markdown reader names none.
void NameHeadings(QTextDocument& document);

} // namespace gauntry
