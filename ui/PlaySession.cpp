// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaySession.h"

#include "model/SafeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace gauntry {

namespace {

const QString LockSuffix = QStringLiteral(".lock");

QString StandardErrorFile(const QString& copy) {
    return copy + QStringLiteral(".stderr");
}

// A lock that no age makes stale: only the end of the program that holds it.
std::unique_ptr<QLockFile> LockFor(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(folder + LockSuffix);
    lock->setStaleLockTime(0);
    return lock;
}

// The last line with words that the emulator wrote to standard error, shortened.
QString LastLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    constexpr qint64 tail = 16 * 1024;
    if (file.size() > tail)
        file.seek(file.size() - tail);
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString text = line->trimmed();
        if (!text.isEmpty())
            return text.size() > 200 ? text.left(199) + QChar(0x2026) : text;
    }
    return QString();
}

// A folder that only this user may enter (on Windows the temporary folder is the user's own).
bool MakeOwnFolder(const QString& path) {
#ifdef Q_OS_WIN
    return QDir().mkdir(path);
#else
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

[[noreturn]] void FolderError(const QString& folder, const QString& reason) {
    throw TRomError("make a folder for played copies", folder.toStdString(), reason.toStdString());
}

// The root, made where it is missing; on Unix, where the temporary folder is everyone's, only
// a folder of this user's that no one else may write is used.
void MakeRoot(const QString& root) {
    if (!QDir().mkpath(QFileInfo(root).absolutePath()))
        FolderError(root, QStringLiteral("its parent folder cannot be made"));
    MakeOwnFolder(root);
#ifdef Q_OS_WIN
    if (!QFileInfo(root).isDir())
        FolderError(root, QStringLiteral("it cannot be made"));
#else
    struct stat info {};
    if (lstat(QFile::encodeName(root).constData(), &info) != 0)
        FolderError(root, QString::fromStdString(DescribeSystemError(errno)));
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        FolderError(root, QStringLiteral("it is not a folder of this user's"));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
        chmod(QFile::encodeName(root).constData(), S_IRWXU) != 0)
        FolderError(root, QStringLiteral("others may write in it"));
#endif
}

} // namespace

QString TPlaySession::DefaultRoot() {
#ifdef Q_OS_WIN
    return QDir(QDir::tempPath()).filePath(QStringLiteral("gauntry-play"));
#else
    return QDir(QDir::tempPath()).filePath(QStringLiteral("gauntry-play-%1").arg(geteuid()));
#endif
}

void TPlaySession::RemoveLeftBehind(const QString& root) {
    const QDir dir(root);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const std::unique_ptr<QLockFile> lock = LockFor(entry.absoluteFilePath());
        if (!lock->tryLock(0))
            continue; // a running Gauntry! plays from it
        if (!entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
    // Locks whose folder is gone: taken over from a program that has ended, then let go.
    for (const QFileInfo& entry :
         dir.entryInfoList({QStringLiteral("*") + LockSuffix}, QDir::Files | QDir::Hidden)) {
        const QString folder = entry.absoluteFilePath().chopped(LockSuffix.size());
        if (!QFileInfo::exists(folder))
            LockFor(folder)->tryLock(0);
    }
}

TPlaySession::TPlaySession(QString root, QObject* parent)
    : QObject(parent), root_(std::move(root)) {}

TPlaySession::~TPlaySession() {
    for (TRun& run : runs_) {
        QProcess* process = run.process;
        if (!process || process->state() == QProcess::NotRunning) {
            RemovePlayedCopy(run.copy);
            continue;
        }
        // Destroying it would kill the emulator: it lives on without this session until its
        // emulator ends, and keeps the folder until then.
        process->disconnect();
        process->setParent(nullptr);
        const auto ended = [process, copy = run.copy, folder = folder_] {
            (void)folder; // held until the process is gone
            RemovePlayedCopy(copy);
            process->deleteLater(); // and with it this lambda's hold on the folder
        };
        connect(process, &QProcess::finished, process, ended);
        connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                ended();
        });
    }
}

TPlaySession::TFolder::~TFolder() {
    QDir(path).removeRecursively();
}

void TPlaySession::MakeFolder() {
    if (folder_ && QFileInfo(folder_->path).isDir())
        return;
    MakeRoot(root_);
    // The lock first, then the folder: a start that cleans up never takes a folder being made.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path =
            QDir(root_).filePath(QString::number(QRandomGenerator::global()->generate64(), 36));
        std::unique_ptr<QLockFile> lock = LockFor(path);
        if (!lock->tryLock(0))
            continue;
        if (QFileInfo::exists(path) || !MakeOwnFolder(path))
            continue; // one left behind, which the next start removes
        folder_ = std::make_shared<TFolder>();
        folder_->path = path;
        folder_->lock = std::move(lock);
        return;
    }
    FolderError(root_, QStringLiteral("no folder of this window's own can be made in it"));
}

QString TPlaySession::WriteCopy(const TRomImage& image, const QString& romPath,
                                TFileSystem& fileSystem) {
    MakeFolder();
    const QFileInfo rom(romPath);
    const QString suffix = rom.suffix().isEmpty() ? QStringLiteral("gb") : rom.suffix();
    QString copy;
    do {
        copy = QDir(folder_->path)
                   .filePath(QStringLiteral("%1 (play %2).%3")
                                 .arg(rom.completeBaseName())
                                 .arg(nextNumber_++)
                                 .arg(suffix));
    } while (QFileInfo::exists(copy));
    image.SaveToFile(copy.toStdString(), fileSystem);
    runs_.push_back({copy, nullptr});
    return copy;
}

QString TPlaySession::Start(const TEmulatorChoice& emulator, const QString& copy) {
    const QString problem = ProgramProblem(emulator.program);
    if (!problem.isEmpty())
        return QStringLiteral("could not be started: ") + problem;
    auto* process = new QProcess(this);
    process->setProgram(emulator.program);
    process->setArguments(EmulatorArguments(emulator, copy));
    // Where a desktop would start it for the file; whatever it writes there is removed with
    // the folder.
    process->setWorkingDirectory(folder_->path);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(StandardErrorFile(copy));
    for (TRun& run : runs_)
        if (run.copy == copy) {
            run.process = process; // a copy played again by another emulator
            break;
        }

    auto clock = std::make_shared<QElapsedTimer>();
    connect(process, &QProcess::errorOccurred, this,
            [this, process, emulator, copy](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return; // a crash also ends it, and Ended sees that
                const QString reason =
                    QStringLiteral("could not be started: ") + process->errorString();
                process->deleteLater();
                Report(emulator, copy, reason);
            });
    connect(process, &QProcess::finished, this, [this, process, emulator, copy, clock] {
        Ended(process, emulator, copy, clock->elapsed());
    });
    clock->start();
    process->start();
    return QString();
}

void TPlaySession::Ended(QProcess* process, const TEmulatorChoice& emulator, const QString& copy,
                         qint64 elapsedMs) {
    const bool crashed = process->exitStatus() == QProcess::CrashExit;
    const int code = process->exitCode();
    process->deleteLater();
    if (elapsedMs >= quickExit_.count() || (!crashed && code == 0))
        return;
    QString reason = crashed ? QStringLiteral("crashed at once")
                             : QStringLiteral("ended at once with exit code %1").arg(code);
    const QString said = LastLine(StandardErrorFile(copy));
    if (!said.isEmpty())
        reason += QStringLiteral(": \"%1\"").arg(said);
    Report(emulator, copy, reason);
}

void TPlaySession::Report(const TEmulatorChoice& emulator, const QString& copy,
                          const QString& reason) {
    // After the signal that brought it has returned: the answer may start another emulator.
    QTimer::singleShot(0, this,
                       [this, emulator, copy, reason] { emit Failed(emulator, copy, reason); });
}

void RemovePlayedCopy(const QString& copy) {
    const QFileInfo file(copy);
    const QString stem = file.dir().filePath(file.completeBaseName());
    QFile::remove(copy);
    QFile::remove(StandardErrorFile(copy));
    for (const char* battery : {".sav", ".srm", ".rtc"}) {
        QFile::remove(stem + QLatin1String(battery));
        QFile::remove(copy + QLatin1String(battery));
    }
}

} // namespace gauntry
