// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The copies that File, Play in Emulator writes and the emulators it starts on them, for one
// window. The copies go into a folder of this window's own, made when it first plays, inside
// a folder of Gauntry!'s own in the system's temporary folder; a lock file beside the window's
// folder says that a running Gauntry! still uses it. Nothing is ever written beside the ROM.
//
// An emulator is never waited for and never stopped. Its input and output are no pipes of
// ours (standard error goes to a file beside its copy), so that it runs on unharmed when this
// program ends. A QProcess kills its process when destroyed, so one whose emulator still runs
// is never destroyed: when the session ends, it is handed on, and removes its copy once its
// emulator ends (if this program still runs then; otherwise the next start does).

#include "Emulator.h"

#include "model/FileSystem.h"
#include "model/RomImage.h"

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

class QProcess;

namespace gauntry {

class TPlaySession : public QObject {
    Q_OBJECT
public:
    // How soon an emulator that ends with an error has failed to start rather than been
    // played: 5 s. A start that fails (an unknown option, a ROM it cannot read, no display)
    // ends well within it, a slow start under load or Wine included, and no one has started a
    // game, played and quit in it. An error after it is the emulator's own business.
    static constexpr std::chrono::milliseconds QuickExit{5000};

    // Gauntry!'s folder in the system's temporary folder (on Unix one per user).
    static QString DefaultRoot();
    // Removes what earlier runs left in `root`: each window's folder whose lock no running
    // Gauntry! holds, with the lock. Anything else there stays.
    static void RemoveLeftBehind(const QString& root);

    explicit TPlaySession(QString root, QObject* parent = nullptr);
    // Removes every copy whose emulator has ended, with what the emulator wrote beside it, and
    // the window's folder once no emulator runs; hands on those that still run.
    ~TPlaySession() override;

    void SetQuickExit(std::chrono::milliseconds span) { quickExit_ = span; }

    // Writes the image, through the model's safe save, to a new file in the window's folder
    // named after the ROM: "red (play 1).gb", then 2 and on. Throws TRomError naming the file
    // or the folder and why.
    QString WriteCopy(const TRomImage& image, const QString& romPath, TFileSystem& fileSystem);
    // Starts the emulator on the copy and returns at once: empty, or why it cannot start.
    // Failures seen later come through Failed.
    QString Start(const TEmulatorChoice& emulator, const QString& copy);

signals:
    // The emulator could not start, or ended at once with an error; reason completes "The
    // emulator ..." ("ended at once with exit code 3: ...").
    void Failed(const TEmulatorChoice& emulator, const QString& copy, const QString& reason);

private:
    struct TRun {
        QString copy;
        QPointer<QProcess> process; // until its emulator has ended
    };

    void MakeFolder();
    void Ended(QProcess* process, const TEmulatorChoice& emulator, const QString& copy,
               qint64 elapsedMs);
    void Report(const TEmulatorChoice& emulator, const QString& copy, const QString& reason);

    // The window's folder and its lock, kept by the session and by each emulator handed on:
    // the last to let go removes the folder, then its lock.
    struct TFolder {
        QString path;
        std::unique_ptr<QLockFile> lock;
        ~TFolder();
    };

    QString root_;
    std::shared_ptr<TFolder> folder_; // once made
    std::vector<TRun> runs_;
    int nextNumber_ = 1;
    std::chrono::milliseconds quickExit_ = QuickExit;
};

// The copy and what an emulator writes beside it: battery saves (.sav, .srm, .rtc) and the
// emulator's standard error.
void RemovePlayedCopy(const QString& copy);

} // namespace gauntry
