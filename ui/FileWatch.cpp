// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace gauntry {

namespace {

// Long enough for a build or a patcher to finish a file written in parts, short enough to
// feel at once.
constexpr int PauseMs = 300;

} // namespace

TFileWatch::TFileWatch() {
    pause_.setSingleShot(true);
    pause_.setInterval(PauseMs);
    connect(&pause_, &QTimer::timeout, this, [this] {
        Arm();
        emit Changed();
    });
}

void TFileWatch::Follow(const QString& path) {
    if (path == path_)
        return Arm();
    if (watcher_) {
        const QStringList watched = watcher_->files() + watcher_->directories();
        if (!watched.isEmpty())
            watcher_->removePaths(watched);
    }
    path_ = path;
    pause_.stop();
    if (path_.isEmpty())
        return;
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &TFileWatch::Noticed);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::Noticed);
    }
    Arm();
}

void TFileWatch::Later() {
    if (!path_.isEmpty())
        pause_.start();
}

void TFileWatch::Noticed() {
    pause_.start();
}

void TFileWatch::Arm() {
    if (!watcher_ || path_.isEmpty())
        return;
    const QFileInfo file(path_);
#ifndef Q_OS_WIN
    // Windows keeps a watched folder from being removed or renamed, so there the file alone
    // is watched (which the system does through its folder only while the file is there).
    const QString folder = file.absolutePath();
    if (!watcher_->directories().contains(folder) && QFileInfo(folder).isDir())
        watcher_->addPath(folder);
#endif
    // Replaced by a rename, the file the watcher followed is no longer the one at the path,
    // even where the watcher still lists it (another program holds the old one open): the
    // path is taken again, for whatever file it now names.
    if (watcher_->files().contains(path_))
        watcher_->removePath(path_);
    if (file.exists())
        watcher_->addPath(path_);
}

} // namespace gauntry
