#pragma once

#include "UserDialogs.h"

#include <QPointer>

class QFileDialog;

namespace gauntry {

// The dialogs a user sees: Qt's file dialog and message boxes, and the desktop's browser.
class TQtUserDialogs : public TUserDialogs {
public:
    // The open dialog as the user sees it: title, the one filter, any typed name accepted.
    static QFileDialog* CreateOpenRomDialog(QWidget* parent);

    std::optional<QString> AskRomPath(QWidget* parent) override;
    void Warn(QWidget* parent, const QString& text) override;
    void Inform(QWidget* parent, const QString& caption, const QString& text) override;
    void ReportError(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
    bool OpenAddress(const QUrl& address) override;

private:
    // Kept between showings, so that it opens again in the folder the user last chose.
    QPointer<QFileDialog> OpenRomDialog1;
};

} // namespace gauntry
