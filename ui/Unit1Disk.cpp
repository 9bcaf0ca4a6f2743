// SPDX-License-Identifier: GPL-3.0-or-later
// What another program wrote into the open file: a build, a patcher, a hex editor, gauntry-cli,
// another window. It is compared, not guessed from the file's time and size; what changed is
// read again, and the window's unsaved edits are laid over it, so that nothing either wrote is
// lost. The rule is the core's (core/LayOver.h); here are the moments, the questions and the
// messages.

#include "Unit1.h"

#include "PathText.h"
#include "UserDialogs.h"

#include "core/LayOver.h"
#include "core/Opening.h"
#include "model/SafeFile.h"

#include <QApplication>
#include <QEvent>
#include <QStatusBar>

namespace gauntry {

namespace {

QString FromCore(const std::string& text) {
    return QString::fromStdString(text);
}

// How long the status bar says that the file was read again.
constexpr int ReadAgainMessageMs = 8000;

} // namespace

void TfrmMain::ConnectFileWatch() {
    connect(&document_.Watch(), &TFileWatch::Changed, this, &TfrmMain::FileNoticed);
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Watchers miss changes on some file systems (and under Wine): coming back to the window
    // looks again. After the activation has been handled, so that a question comes on top.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && document_.IsOpen())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isActiveWindow())
                    CheckFileOnDisk(TDiskCheck::Look);
            },
            Qt::QueuedConnection);
}

void TfrmMain::FileNoticed() {
    // Never a question on top of a dialog, nor in the middle of another look: once it closes.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || checkingDisk_ ||
        loading_ > 0) {
        document_.Watch().Later();
        return;
    }
    CheckFileOnDisk(TDiskCheck::Notice);
}

bool TfrmMain::CheckFileOnDisk(TDiskCheck why) {
    if (!document_.IsOpen() || checkingDisk_)
        return why != TDiskCheck::BeforeSave;
    checkingDisk_ = true;
    const struct TDone {
        bool& checking;
        ~TDone() { checking = false; }
    } done{checkingDisk_};

    const QString path = document_.Path();
    TOnDisk found = TOnDisk::Same;
    try {
        found = CompareWithFile(path.toStdString(), document_.SavedBytes());
    } catch (const TRomError& error) {
        return FileBecameOther(why, FromCore(error.Reason()));
    }
    if (found == TOnDisk::Missing)
        return FileBecameOther(why, QString());
    if (found == TOnDisk::Same) {
        // Back as it was, after a rename away and back, say.
        if (!document_.Lost().isEmpty()) {
            document_.SetLost(QString());
            RefreshModified();
        }
        return true;
    }

    TOpenedRom now;
    try {
        now = OpenRom(path.toStdString(), knownReleases_);
    } catch (const TRomError& error) {
        return FileBecameOther(why, QFileInfo::exists(path) ? FromCore(error.Reason()) : QString());
    }
    if (const auto other = BecameSomethingElse(document_.Version(), document_.Layout(), now))
        return FileBecameOther(why, FromCore(*other));
    // The user put off choosing for this very content: only Save asks again.
    if (why != TDiskCheck::BeforeSave && now.image.Bytes() == document_.PutOff())
        return false;
    return TakeInDiskContent(std::move(now), why);
}

bool TfrmMain::FileBecameOther(TDiskCheck why, const QString& reason) {
    // Said once, where the user is looking; Save then asks where to write.
    if (why == TDiskCheck::Notice && !isActiveWindow())
        return false;
    const QString lost = reason.isEmpty() ? QStringLiteral("it is no longer there") : reason;
    if (document_.Lost() == lost)
        return false;
    document_.SetLost(lost);
    RefreshModified();
    const QString file = Quoted(document_.Path());
    dialogs_.Warn(this,
                  reason.isEmpty()
                      ? QStringLiteral("%1 is no longer there: another program removed or "
                                       "renamed it. The window keeps every value it shows; "
                                       "Save asks before it writes the file again.")
                            .arg(file)
                      : QStringLiteral("%1 changed on disk: %2. The window keeps every value it "
                                       "shows and will not write over that file; Save asks "
                                       "where to save them.")
                            .arg(file, reason));
    return false;
}

bool TfrmMain::TakeInDiskContent(TOpenedRom now, TDiskCheck why) {
    const TRomImage mine = ImageShown();
    if (!document_.DiffersFromSaved(mine)) {
        TRomImage image = now.image;
        ShowDiskContent(std::move(now), std::move(image), false);
        return true;
    }
    const TRomImage base(document_.SavedBytes());
    const TGameVersion version = document_.Version();
    const TEditSet edits = EditsBetween(base, mine, version, mnuLabFollows->isChecked(),
                                        mnuPartnerFollows->isChecked());
    TLaidOver laid = LayOver(base, now.image, version, edits, TBothChangedChoice::KeepMine);
    if (laid.error) {
        dialogs_.ReportError(this, QStringLiteral("%1 changed on disk, and the edits cannot be "
                                                  "laid over it: %2")
                                       .arg(Quoted(document_.Path()), FromCore(*laid.error)));
        return false;
    }
    if (!laid.bothChanged.empty()) {
        if (why == TDiskCheck::Notice && !isActiveWindow())
            return false; // asked when the user comes back
        QString text = QStringLiteral("%1 changed on disk. These values were changed both there "
                                      "and in this window:\n")
                           .arg(Quoted(document_.Path()));
        for (const TBothChanged& value : laid.bothChanged)
            text += QStringLiteral("\n%1: %2 here, %3 in the file")
                        .arg(FromCore(value.value), FromCore(value.mine), FromCore(value.theirs));
        switch (dialogs_.AskBothChanged(this, text)) {
        case TBothChangedAnswer::KeepMine:
            break;
        case TBothChangedAnswer::TakeTheirs:
            laid = LayOver(base, now.image, version, edits, TBothChangedChoice::TakeTheirs);
            break;
        case TBothChangedAnswer::Cancel:
            document_.SetPutOff(now.image.Bytes());
            return false;
        }
    }
    ShowDiskContent(std::move(now), std::move(laid.image), true);
    return true;
}

void TfrmMain::ShowDiskContent(TOpenedRom now, TRomImage image, bool edited) {
    const int location = lstLocation->currentRow();
    {
        const TQuietLoad quiet(*this);
        document_.TakeDiskContent(std::move(now), std::move(image));
        // The controls show the values as they were, which must not be written back.
        partyShown_ = false;
        if (IsYellowOpen())
            loadyellow();
        else
            loadredblue();
        SelectLocation(location);
        lstLocationClick();
    }
    const QString name = FileName(document_.Path());
    StatusBar1->showMessage(
        edited ? QStringLiteral("%1 changed on disk and was read again; your edits are laid over "
                                "it, not yet saved")
                     .arg(name)
               : QStringLiteral("%1 changed on disk and was read again").arg(name),
        ReadAgainMessageMs);
}

} // namespace gauntry
