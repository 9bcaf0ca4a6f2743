// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's commands and the ways out of a file: Open, Save, Save As, Export Patch,
// Open Recent, drops, Quit, and the question before unsaved edits would be lost.

#include "Unit1.h"

#include "PathText.h"
#include "RomPathCheck.h"
#include "UserDialogs.h"
#include "WindowLook.h"

#include "core/Messages.h"
#include "core/Opening.h"
#include "core/Patches.h"
#include "core/Rules.h"
#include "model/SafeFile.h"
#include "model/SameFile.h"
#include "model/StarterSites.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStatusBar>

namespace gauntry {

namespace {

QString InvalidRom() {
    return QString::fromStdString(InvalidRomMessage());
}

QString FormatName(TPatchFormat format) {
    return format == TPatchFormat::Ips ? QStringLiteral("IPS") : QStringLiteral("BPS");
}

} // namespace

// ---- Open and Quit ----

void TfrmMain::mnuOpenClick() {
    if (!MayDropEdits(QStringLiteral("opening another ROM")))
        return;
    PageControl1->setEnabled(false);
    const std::optional<QString> path = dialogs_.AskRomPath(this);
    if (!path) {
        // Cancelled: the window stays as it was, a ROM that was open included.
        PageControl1->setEnabled(document_.IsOpen());
        return;
    }
    OpenRomFile(*path);
}

void TfrmMain::OpenRomFromCommandLine(const QString& path) {
    const QString refusal = ReadOnlyRefusal(path);
    if (!refusal.isEmpty()) {
        dialogs_.Warn(this, refusal);
        return;
    }
    PageControl1->setEnabled(false);
    OpenRomFile(path);
}

void TfrmMain::OpenRomFile(const QString& path) {
    // All or nothing: the file goes into a new image, which replaces the open one only once
    // it has been read whole and names a known game.
    TOpenedRom rom;
    try {
        rom = OpenRom(path.toStdString(), knownReleases_);
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        PageControl1->setEnabled(document_.IsOpen());
        return;
    }
    if (rom.version == TGameVersion::None)
        RefuseRom();
    else
        AcceptRom(std::move(rom), path);
}

void TfrmMain::RefuseRom() {
    const TQuietLoad quiet(*this);
    dialogs_.Warn(this, InvalidRom());
    StatusPanel(2)->setText(QStringLiteral("Invalid ROM"));
    document_.Close();
    partyShown_ = false;
    ShowFileName();
    for (QAction* command : {mnuSave, mnuSaveAs, mnuExportPatch, mnuPlay, mnuRivalFollows,
                             mnuRandomize, mnuPartnerFollows})
        command->setEnabled(false);
    PageControl1->setCurrentWidget(TabSheet1);
    pnlYellow->hide();
    ShowRedBlueStarterGroups(true);
    for (QComboBox* combo : {cmbStart1, cmbStart2, cmbStart3, cmbRStart1, cmbRStart2, cmbRStart3})
        combo->setCurrentIndex(-1);
    for (QSpinBox* level : {txtrstartlevel1, txtrstartlevel2, txtrstartlevel3})
        level->setValue(0);
    PageControl1->setEnabled(false);
    StatusPanel(1)->setText(CopyrightNotice());
    drawInEffect_.clear();
    ShowDrawInEffect();
}

void TfrmMain::AcceptRom(TOpenedRom rom, const QString& path) {
    CompleteWindow(); // for a window not yet shown
    const TQuietLoad quiet(*this);
    document_.Open(std::move(rom), path);
    partyShown_ = false; // the controls show the party of the file before
    recent_.Add(path);
    RebuildRecentMenu();

    PageControl1->setEnabled(true);
    SetTabStop(yourChoiceStops_, true);
    SetTabStop(firstBattleStops_, true);
    pnlYellow->hide();
    ShowRedBlueStarterGroups(true);
    SetTabStop(yellowStops_, false);
    for (QRadioButton* caseButton : {btnstart1, btnstart2, btnstart3})
        caseButton->show();
    GroupBox1->setTitle(QStringLiteral("Your Starter Pokémon"));
    StatusPanel(2)->setText(document_.VersionName());
    ShowFileName();
    for (QAction* command :
         {mnuSave, mnuSaveAs, mnuExportPatch, mnuPlay, mnuRivalFollows, mnuRandomize})
        command->setEnabled(true);
    // Only Yellow has a partner for the game to follow.
    mnuPartnerFollows->setEnabled(IsYellow(document_.Version()));
    // Where this changes the checked button, the case handlers run too; the location
    // selected next decides what the tab shows.
    btnstart1->setChecked(true);
    SelectLocation(0);
    lstLocationClick();
    StatusPanel(1)->setText(CopyrightNotice());
    drawInEffect_.clear();
    ShowDrawInEffect();
    if (IsYellowOpen())
        loadyellow();
    else
        loadredblue();
    DescribeCases();

    // The version byte alone cannot tell a translation or a moved game from the English
    // one; the bytes around the sites can. The user sees the values first, then why to doubt
    // them.
    if (document_.Layout().status == TLayoutStatus::Unknown)
        dialogs_.Warn(this, LayoutWarning());
}

QString TfrmMain::LayoutWarning() const {
    return QString::fromStdString(UnknownLayoutWarning(document_.Version(), document_.Layout()));
}

void TfrmMain::mnuQuitClick() {
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Exit, Alt+F4 and the window's close button all end here.
    if (!MayDropEdits(QStringLiteral("closing"))) {
        event->ignore();
        return;
    }
    EndPlaying();
    QMainWindow::closeEvent(event);
}

// ---- Save ----

bool TfrmMain::ConfirmSave(const QString& anyway) {
    // Writing at the English sites of a game laid out otherwise overwrites its code.
    if (document_.Layout().status == TLayoutStatus::Unknown &&
        !dialogs_.AskYesNo(this, LayoutWarning() + QStringLiteral("\n\n") + anyway))
        return false;
    // The game tells the player's choice apart by species, so two equal PokéBalls give the
    // rival the wrong teams in every later battle.
    if (IsYellowOpen())
        return true;
    const auto starters = StartersShown().starters;
    const auto equal = EqualStarters(starters);
    return !equal || dialogs_.AskYesNo(
                         this, QString::fromStdString(EqualStartersWarning(
                                   *equal, starters[static_cast<std::size_t>(equal->first - 1)])) +
                                   QLatin1Char(' ') + anyway);
}

bool TfrmMain::SaveRomTo(const QString& path, TDocument::TOverwrite overwrite) {
    if (!document_.IsOpen() || !ConfirmSave())
        return false;
    const int location = lstLocation->currentRow();
    const bool yellow = IsYellowOpen();
    // The file is written before the user is told so; a failure keeps every edit in the
    // window and in the image, and the window on the file it had, so that the next Save
    // writes them again.
    std::vector<std::string> leftAlone;
    try {
        document_.Image() = ImageShown(&leftAlone);
        document_.SaveTo(path, *fileSystem_, overwrite);
    } catch (const TFileChangedError& error) {
        // Another program wrote between the last look and the replace: what it wrote is
        // taken in now, and the next Save writes both.
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        RefreshModified();
        CheckFileOnDisk(TDiskCheck::Look);
        return false;
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        RefreshModified();
        return false;
    }
    const TQuietLoad quiet(*this);
    recent_.Add(path);
    RebuildRecentMenu();
    RefreshModified();          // unmarked while the confirmation is up
    StatusBar1->clearMessage(); // "not yet saved" no longer holds
    QString saved = QString::fromStdString(SavedMessage(document_.Version()));
    // Parts of Oak's lab or of the partner that another hack changed keep their bytes; say
    // which and why.
    for (const std::string& note : leftAlone)
        saved += QStringLiteral("\n\n") + QString::fromStdString(note);
    // So that the user can note the draw that the file now holds.
    if (!drawInEffect_.isEmpty())
        saved += QStringLiteral("\n\nRandomize: ") + drawInEffect_;
    dialogs_.Inform(this, QStringLiteral("Information"), saved);
    if (yellow)
        loadyellow();
    else
        loadredblue();
    SelectLocation(location);
    lstLocationClick();
    return true;
}

void TfrmMain::mnuSaveClick() {
    SaveOwnFile();
}

bool TfrmMain::SaveOwnFile() {
    if (!document_.IsOpen())
        return false;
    const QString path = document_.Path();
    if (CheckFileOnDisk(TDiskCheck::BeforeSave))
        return SaveRomTo(path, TDocument::TOverwrite::OnlyAsLastRead);
    if (document_.Lost().isEmpty())
        return false; // the user put off the question
    // The file is no longer the one opened: written again at its place only once the user
    // says so, where it is gone; otherwise wherever the user chooses.
    if (!QFileInfo::exists(path) &&
        dialogs_.AskYesNo(this, QStringLiteral("%1 is no longer there. Save the values shown "
                                               "there again?")
                                    .arg(Quoted(path))))
        return SaveRomTo(path, TDocument::TOverwrite::Anything);
    mnuSaveAsClick();
    return document_.Lost().isEmpty() && !HasUnsavedEdits();
}

void TfrmMain::mnuSaveAsClick() {
    if (!document_.IsOpen())
        return;
    const std::optional<QString> path = dialogs_.AskSaveRomPath(this, document_.Path());
    if (!path)
        return;
    if (SameFile(path->toStdString(), document_.Path().toStdString())) {
        // Chosen in the dialog, which asked before replacing whatever is there now.
        if (!document_.Lost().isEmpty())
            SaveRomTo(document_.Path(), TDocument::TOverwrite::Anything);
        else
            SaveOwnFile();
        return;
    }
    // The window goes on editing the new file, so it is held to what Open asks of a file.
    const QString refusal = ReadOnlyRefusal(*path);
    if (!refusal.isEmpty()) {
        dialogs_.Warn(this, refusal);
        return;
    }
    SaveRomTo(*path, TDocument::TOverwrite::Anything);
}

// ---- Unsaved edits ----

bool TfrmMain::MayDropEdits(const QString& before) {
    if (!HasUnsavedEdits())
        return true;
    switch (dialogs_.AskSaveEdits(this, QStringLiteral("Save the edits to %1 before %2?")
                                            .arg(Quoted(FileName(document_.Path())), before))) {
    case TUnsavedAnswer::Save:
        return SaveOwnFile();
    case TUnsavedAnswer::Discard:
        return true;
    case TUnsavedAnswer::Cancel:
        break;
    }
    return false;
}

void TfrmMain::ShowFileName() {
    QLabel* panel = StatusPanel(3);
    const QString name = FileName(document_.Path());
    const QString mark = isWindowModified() ? QStringLiteral("*") : QString();
    const int room = panel->contentsRect().width() - panel->fontMetrics().horizontalAdvance(mark);
    panel->setText(panel->fontMetrics().elidedText(name, Qt::ElideMiddle, room) + mark);
    panel->setToolTip(document_.Path().isEmpty() ? QString()
                                                 : QDir::toNativeSeparators(document_.Path()));
    panel->setAccessibleName(
        document_.Path().isEmpty()
            ? QString()
            : QStringLiteral("File %1%2")
                  .arg(name, mark.isEmpty() ? QString() : QStringLiteral(", edited")));
}

// ---- Export Patch ----

void TfrmMain::mnuExportPatchClick() {
    if (!document_.IsOpen())
        return;
    const TRomImage edited = ImageShown();
    if (!document_.DiffersFromSaved(edited)) {
        dialogs_.Inform(this, QStringLiteral("Information"),
                        QStringLiteral("There is nothing to export: the values shown are those "
                                       "of %1 as last opened or saved.")
                            .arg(Quoted(FileName(document_.Path()))));
        return;
    }
    const QFileInfo rom(document_.Path());
    const std::optional<QString> path = dialogs_.AskPatchPath(
        this, rom.dir().filePath(rom.completeBaseName() + QStringLiteral(".bps")));
    if (!path)
        return;
    const std::optional<TPatchFormat> format = PatchFormatOf(path->toStdString());
    if (!format) {
        dialogs_.ReportError(this, QStringLiteral("No patch was written to %1: a patch's name "
                                                  "must end in .ips or .bps.")
                                       .arg(Quoted(*path)));
        return;
    }
    if (SameFile(path->toStdString(), document_.Path().toStdString())) {
        dialogs_.ReportError(this, QStringLiteral("No patch was written: %1 is the ROM itself. "
                                                  "Please choose another name.")
                                       .arg(Quoted(*path)));
        return;
    }
    const TPatch patch = MakePatch(*format, document_.SavedBytes(), edited.Bytes());
    if (patch.error) {
        dialogs_.ReportError(this,
                             QStringLiteral("No %1 patch was written: %2")
                                 .arg(FormatName(*format), QString::fromStdString(*patch.error)));
        return;
    }
    try {
        SaveWholeFile(path->toStdString(), patch.bytes, *fileSystem_);
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        return;
    }
    dialogs_.Inform(
        this, QStringLiteral("Information"),
        QStringLiteral("%1 patch written to %2.").arg(FormatName(*format), Quoted(*path)));
}

// ---- Open Recent and dropped files ----

void TfrmMain::OpenGivenRom(const QString& path) {
    const QString refusal = ReadOnlyRefusal(path);
    if (!refusal.isEmpty()) {
        dialogs_.Warn(this, refusal);
        return;
    }
    try {
        // No release table: this read only asks whether the file is a game at all.
        if (OpenRom(path.toStdString(), {}).version == TGameVersion::None) {
            dialogs_.Warn(this, InvalidRom());
            return;
        }
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        return;
    }
    if (!MayDropEdits(QStringLiteral("opening another ROM")))
        return;
    // Read again: a Save just now may have written this very file.
    PageControl1->setEnabled(false);
    OpenRomFile(path);
}

void TfrmMain::OpenRecentFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        recent_.Remove(path);
        RebuildRecentMenu();
        dialogs_.Warn(this, QStringLiteral("%1 no longer exists. It has been removed from the "
                                           "recent files.")
                                .arg(Quoted(path)));
        return;
    }
    OpenGivenRom(path);
}

void TfrmMain::mnuClearRecentClick() {
    recent_.Clear();
    RebuildRecentMenu();
}

void TfrmMain::RebuildRecentMenu() {
    const QStringList paths = recent_.Paths();
    mnuOpenRecent->menuAction()->setEnabled(!paths.isEmpty());
    if (paths == recentShown_)
        return; // the same file opened again: the entries already say so
    recentShown_ = paths;
    for (QAction* action : recentActions_) {
        mnuOpenRecent->removeAction(action);
        action->deleteLater(); // it may be the one whose command is running
    }
    recentActions_.clear();
    for (int k = 0; k < paths.size(); ++k) {
        const QString path = paths[k];
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(k + 1).arg(shown), mnuOpenRecent);
        action->setObjectName(QStringLiteral("mnuRecent%1").arg(k + 1));
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
        mnuOpenRecent->insertAction(recentSeparator_, action);
        recentActions_.push_back(action);
    }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Every drop of files is taken, so that one refused can say why.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    // After the drop has returned: the program the file came from waits until then, and the
    // question and the messages below are modal.
    const QList<QUrl> urls = event->mimeData()->urls();
    QMetaObject::invokeMethod(
        this, [this, urls] { OpenDroppedUrls(urls); }, Qt::QueuedConnection);
}

void TfrmMain::OpenDroppedUrls(const QList<QUrl>& urls) {
    if (urls.size() != 1) {
        dialogs_.Warn(this, QStringLiteral("Please drop one ROM at a time."));
        return;
    }
    if (!urls.front().isLocalFile()) {
        dialogs_.Warn(this, QStringLiteral("%1 is not a file on this computer. Please drop a "
                                           "Pokémon Red, Blue or Yellow ROM file.")
                                .arg(urls.front().toDisplayString()));
        return;
    }
    const QString path = urls.front().toLocalFile();
    if (QFileInfo(path).isDir()) {
        dialogs_.Warn(this, QStringLiteral("%1 is a folder. Please drop a Pokémon Red, Blue or "
                                           "Yellow ROM file.")
                                .arg(Quoted(path)));
        return;
    }
    OpenGivenRom(path);
}

} // namespace gauntry
