// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtUserDialogs.h"

#include "EmulatorDialog.h"
#include "RandomizeDialog.h"
#include "RomPathCheck.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace gauntry {

namespace {

// Puts the program's questions to the user through modal Qt dialogs and turns each result into a
// plain value: an optional that is empty on cancel, an enum or a bool. The three file dialogs are
// built by the static Create functions on first use and then reused, while message boxes and the
// option dialogs live for one call. A path to open is checked for writability before it is
// returned, and a patch path gets its extension settled first; both loop back to the dialog until
// the path is usable or the user cancels.
const QString RomFilter = QStringLiteral("Gameboy ROMs (*.gb *.gbc)");
const QString BpsFilter = QStringLiteral("BPS patches (*.bps)");
const QString IpsFilter = QStringLiteral("IPS patches (*.ips)");

// Compares the whole filter text, so the dialog must be given these same constants. Any other
// text, an empty one included, counts as BPS.
QString SuffixOf(const QString& filter) {
    return filter == IpsFilter ? QStringLiteral("ips") : QStringLiteral("bps");
}

// Shows the dialog until it is cancelled or gives a file; nothing when cancelled.
std::optional<QString> ChosenFile(QFileDialog* dialog) {
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    // Calling first() on an empty list is undefined, so an accepted dialog without a selection
    // counts as cancelled.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace

QFileDialog* TQtUserDialogs::CreateOpenRomDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("OpenRomDialog1"));
    dialog->setWindowTitle(QStringLiteral("Open Pokémon Red, Blue or Yellow ROM"));
    dialog->setNameFilter(RomFilter);
    // A typed name of a file that does not exist is returned too; loading then reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

QFileDialog* TQtUserDialogs::CreateSaveRomDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("SaveRomDialog"));
    dialog->setWindowTitle(QStringLiteral("Save Pokémon ROM As"));
    dialog->setNameFilter(RomFilter);
    // Applies only to a name without an extension: "red" becomes "red.gb", while "red.gbc" stays
    // as typed.
    dialog->setDefaultSuffix(QStringLiteral("gb"));
    dialog->setFileMode(QFileDialog::AnyFile);
    // Save mode also makes the dialog ask before an existing file is replaced, so AskSaveRomPath
    // needs no question of its own.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    return dialog;
}

QFileDialog* TQtUserDialogs::CreatePatchDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("ExportPatchDialog"));
    dialog->setWindowTitle(QStringLiteral("Export Patch"));
    dialog->setNameFilters({BpsFilter, IpsFilter});
    dialog->selectNameFilter(BpsFilter);
    // Set by hand for the filter selected at the start, as the connection that keeps the suffix in
    // step with the filter is made only further down.
    dialog->setDefaultSuffix(SuffixOf(BpsFilter));
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension takes the filter's, before the dialog asks whether
    // to replace a file of that name.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        dialog->setDefaultSuffix(SuffixOf(filter));
    });
    return dialog;
}

// The extension decides before the filter does: "red.ips" stays an IPS name even with the BPS
// filter chosen. Case is ignored in the test but kept in the result, so "RED.IPS" comes back
// unchanged. Any other ending is kept and added to: "red.v1" with the IPS filter gives
// "red.v1.ips".
QString TQtUserDialogs::PatchPathFor(const QString& chosen, const QString& filter) {
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QStringLiteral("ips") || suffix == QStringLiteral("bps"))
        return chosen;
    return chosen + QLatin1Char('.') + SuffixOf(filter);
}

std::optional<QString> TQtUserDialogs::AskRomPath(QWidget* parent) {
    // The pointer is null before the first call and again once the dialog has been destroyed with
    // its parent, so a new one is made in both cases. An existing dialog keeps the parent it was
    // created with; a later call's parent then serves only the warning below.
    if (!OpenRomDialog1)
        OpenRomDialog1 = CreateOpenRomDialog(parent);
    // A refused path brings the dialog back after the warning, so the caller gets either a path
    // that passed the check or nothing.
    for (;;) {
        if (OpenRomDialog1->exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = OpenRomDialog1->selectedFiles();
        if (chosen.isEmpty())
            return std::nullopt;
        // Save replaces the file through a new one beside it, so both must be writable.
        const QString refusal = ReadOnlyRefusal(chosen.first());
        if (refusal.isEmpty())
            return chosen.first();
        Warn(parent, refusal);
    }
}

void TQtUserDialogs::Warn(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QMessageBox::tr("Warning"), text);
}

void TQtUserDialogs::Inform(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::information(parent, caption, text);
}

void TQtUserDialogs::ReportError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QMessageBox::tr("Error"), text);
}

// No is the default button, so Enter does not agree by accident, and every result other than Yes,
// such as closing the box, counts as no.
bool TQtUserDialogs::AskYesNo(QWidget* parent, const QString& text) {
    return QMessageBox::warning(parent, QMessageBox::tr("Warning"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

TUnsavedAnswer TQtUserDialogs::AskSaveEdits(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QMessageBox::tr("Warning"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("Edits that are not saved are lost."));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return TUnsavedAnswer::Save;
    case QMessageBox::Discard:
        return TUnsavedAnswer::Discard;
    // Cancel and closing the box both end here, so edits are discarded only on an explicit
    // Discard.
    default:
        return TUnsavedAnswer::Cancel;
    }
}

TBothChangedAnswer TQtUserDialogs::AskBothChanged(QWidget* parent, const QString& text) {
    // Cancel is the one standard button; the two sides need labels of their own and are added
    // below.
    QMessageBox box(QMessageBox::Warning, QMessageBox::tr("Warning"), text, QMessageBox::Cancel,
                    parent);
    box.setInformativeText(QStringLiteral(
        "Keep Mine writes this window's values over the file's; Take Theirs keeps the file's. "
        "Every other change, in the file or in this window, is kept either way. Cancel "
        "changes nothing now, and Save asks again."));
    QPushButton* mine = box.addButton(QStringLiteral("Keep Mine"), QMessageBox::AcceptRole);
    QPushButton* theirs = box.addButton(QStringLiteral("Take Theirs"), QMessageBox::AcceptRole);
    // Enter decides nothing: the user picks a side.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // For buttons added with their own text, exec() returns no meaningful standard value, so the
    // clicked button is compared by pointer. Escape counts as a click on Cancel and falls through
    // to the last return.
    if (box.clickedButton() == mine)
        return TBothChangedAnswer::KeepMine;
    if (box.clickedButton() == theirs)
        return TBothChangedAnswer::TakeTheirs;
    return TBothChangedAnswer::Cancel;
}

std::optional<QString> TQtUserDialogs::AskSaveRomPath(QWidget* parent, const QString& suggested) {
    if (!saveRomDialog_)
        saveRomDialog_ = CreateSaveRomDialog(parent);
    // Done at each call, since the kept dialog would otherwise still show the name from its last
    // showing.
    saveRomDialog_->selectFile(suggested);
    return ChosenFile(saveRomDialog_);
}

std::optional<QString> TQtUserDialogs::AskPatchPath(QWidget* parent, const QString& suggested) {
    if (!patchDialog_)
        patchDialog_ = CreatePatchDialog(parent);
    // Stays outside the loop: after a No to replacing a file, the dialog returns with the user's
    // own name and not the suggestion.
    patchDialog_->selectFile(suggested);
    for (;;) {
        const std::optional<QString> chosen = ChosenFile(patchDialog_);
        if (!chosen)
            return std::nullopt;
        // Needed although the dialog has a default suffix, because that is added only to names
        // without a dot: "red.v1" arrives here unchanged.
        const QString path = PatchPathFor(*chosen, patchDialog_->selectedNameFilter());
        // The dialog asked about the name it was given; one with an extension added is new.
        if (path == *chosen || !QFileInfo::exists(path) ||
            AskYesNo(parent, QStringLiteral("\"%1\" already exists. Replace it?")
                                 .arg(QFileInfo(path).fileName())))
            return path;
    }
}

std::optional<TRandomizeOptions> TQtUserDialogs::AskRandomize(QWidget* parent,
                                                              const TRandomizeOptions& suggested) {
    TRandomizeDialog dialog(suggested, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The options are read from the widgets, so this must happen while the dialog still exists,
    // after exec() has returned.
    return dialog.Options();
}

std::optional<TEmulatorChoice> TQtUserDialogs::AskEmulator(QWidget* parent,
                                                           const TEmulatorChoice& suggested,
                                                           const QString& copiesFolder) {
    TEmulatorDialog dialog(suggested, copiesFolder, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

bool TQtUserDialogs::OpenAddress(const QUrl& address) {
    // Qt hands the address to the desktop's handler as one argument; no shell is involved.
    return QDesktopServices::openUrl(address);
}

} // namespace gauntry
