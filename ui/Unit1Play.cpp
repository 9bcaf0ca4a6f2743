// SPDX-License-Identifier: GPL-3.0-or-later
// File, Play in Emulator and Play Settings...: what Save would write now, played in the user's
// emulator from a copy, and the emulator remembered between runs.

#include "Unit1.h"

#include "PathText.h"
#include "PlaySession.h"
#include "UserDialogs.h"

#include "model/SafeFile.h"

#include <QDir>
#include <QSettings>

namespace gauntry {

namespace {

// The emulator, kept between runs.
const QString PlayProgramKey = QStringLiteral("playProgram");
const QString PlayArgumentsKey = QStringLiteral("playArguments");

} // namespace

// The emulator is settled before any copy is written, so cancelling the dialog leaves this method
// without writing a copy.
void TfrmMain::mnuPlayClick() {
    if (!document_.IsOpen() || !ConfirmSave(QStringLiteral("Play anyway?")))
        return;
    std::optional<TEmulatorChoice> emulator = RememberedEmulator();
    if (!emulator)
        emulator = AskEmulator();
    if (!emulator)
        return;
    // Save would first take in what another program wrote since: so does the copy.
    CheckFileOnDisk(TDiskCheck::Look);
    // WriteCopy reports failure by throwing TRomError. The handler shows the message and returns,
    // so StartEmulator never runs with an empty path.
    QString copy;
    try {
        copy = PlaySession().WriteCopy(ImageShown(), document_.Path(), *fileSystem_);
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        return;
    }
    StartEmulator(*emulator, copy);
}

void TfrmMain::mnuPlaySettingsClick() {
    AskEmulator();
}

// With no settings_, the choice lasts only as long as this window, in emulator_. With settings_,
// an empty or absent program counts as no choice, whatever the arguments say.
std::optional<TEmulatorChoice> TfrmMain::RememberedEmulator() const {
    if (!settings_)
        return emulator_;
    const QString program = settings_->value(PlayProgramKey).toString();
    if (program.isEmpty())
        return std::nullopt;
    return TEmulatorChoice{program, settings_->value(PlayArgumentsKey).toString()};
}

std::optional<TEmulatorChoice> TfrmMain::AskEmulator() {
    std::optional<TEmulatorChoice> shown = RememberedEmulator();
    if (!shown)
        shown = FindEmulator();
    std::optional<TEmulatorChoice> chosen =
        dialogs_.AskEmulator(this, shown.value_or(TEmulatorChoice{}),
                             playRoot_.isEmpty() ? TPlaySession::DefaultRoot() : playRoot_);
    if (!chosen)
        return std::nullopt;
    // Reached only after the user accepts, so cancelling keeps the earlier choice. Program and
    // arguments are stored together, so one emulator's arguments never stay with another's
    // program.
    emulator_ = chosen;
    if (settings_) {
        settings_->setValue(PlayProgramKey, chosen->program);
        settings_->setValue(PlayArgumentsKey, chosen->arguments);
    }
    return chosen;
}

// The session is made on first use and then shared by WriteCopy and Start. Connecting inside this
// branch gives each session one connection, so a failure is reported once.
TPlaySession& TfrmMain::PlaySession() {
    if (!play_) {
        play_ =
            new TPlaySession(playRoot_.isEmpty() ? TPlaySession::DefaultRoot() : playRoot_, this);
        if (playQuickExit_.count() > 0)
            play_->SetQuickExit(playQuickExit_);
        connect(play_, &TPlaySession::Failed, this, &TfrmMain::EmulatorFailed);
    }
    return *play_;
}

// An empty string from Start means no problem. A problem returned here and one signalled later
// through Failed both end in EmulatorFailed.
void TfrmMain::StartEmulator(const TEmulatorChoice& emulator, const QString& copy) {
    const QString problem = PlaySession().Start(emulator, copy);
    if (!problem.isEmpty())
        EmulatorFailed(emulator, copy, problem);
}

void TfrmMain::EmulatorFailed(const TEmulatorChoice& emulator, const QString& copy,
                              const QString& reason) {
    // Both arguments go into one arg() call, so a "%2" inside the program's path is not taken for
    // a placeholder.
    if (!dialogs_.AskYesNo(this, QStringLiteral("The emulator %1 %2.\n\nChoose another emulator?")
                                     .arg(Quoted(emulator.program), reason)))
        return;
    // The same copy is tried again, without writing a new one. This repeats through StartEmulator
    // until an emulator starts or the user declines or cancels.
    if (const std::optional<TEmulatorChoice> other = AskEmulator())
        StartEmulator(*other, copy);
}

// Clearing the pointer lets PlaySession() make a new session later. Deleting a null pointer does
// nothing, so this may run when nothing was played.
void TfrmMain::EndPlaying() {
    delete play_;
    play_ = nullptr;
}

} // namespace gauntry
