// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Save As: the ROM filter, ".gb" added to a name typed without one.
    static QFileDialog* CreateSaveRomDialog(QWidget* parent);
    // Export Patch: one filter for each format, BPS first.
    static QFileDialog* CreatePatchDialog(QWidget* parent);
    // The name a patch is written to: as chosen when it ends in ".ips" or ".bps", otherwise
    // with the extension of the chosen filter added.
    static QString PatchPathFor(const QString& chosen, const QString& filter);

    std::optional<QString> AskRomPath(QWidget* parent) override;
    void Warn(QWidget* parent, const QString& text) override;
    void Inform(QWidget* parent, const QString& caption, const QString& text) override;
    void ReportError(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
    TUnsavedAnswer AskSaveEdits(QWidget* parent, const QString& text) override;
    TBothChangedAnswer AskBothChanged(QWidget* parent, const QString& text) override;
    std::optional<QString> AskSaveRomPath(QWidget* parent, const QString& suggested) override;
    std::optional<QString> AskPatchPath(QWidget* parent, const QString& suggested) override;
    std::optional<TRandomizeOptions> AskRandomize(QWidget* parent,
                                                  const TRandomizeOptions& suggested) override;
    std::optional<TEmulatorChoice> AskEmulator(QWidget* parent, const TEmulatorChoice& suggested,
                                               const QString& copiesFolder) override;
    bool OpenAddress(const QUrl& address) override;

private:
    // Kept between showings, so that each opens again in the folder the user last chose.
    QPointer<QFileDialog> OpenRomDialog1;
    QPointer<QFileDialog> saveRomDialog_;
    QPointer<QFileDialog> patchDialog_;
};

} // namespace gauntry
