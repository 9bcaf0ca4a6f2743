// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Notices that another program may have changed the open file. The system's watcher only
// hints: it misses changes on some file systems and drops a file that is replaced by a rename
// (as builds and safe saves replace it), so it is armed again after every notice, and (but on
// Windows) its folder is watched too, to see the file come back. What changed is for the
// document's owner to find out, by comparing the file's content.

#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

namespace gauntry {

class TFileWatch : public QObject {
    Q_OBJECT
public:
    TFileWatch();

    // Watches this file from now on; empty: none. The system's watcher is made for the first
    // file, so that a start without one costs nothing.
    void Follow(const QString& path);
    // Raises Changed again after the pause: now was no time to look.
    void Later();

signals:
    // A short pause after the last notice, so that a program still writing can finish.
    void Changed();

private:
    void Noticed();
    void Arm();

    QString path_;
    QFileSystemWatcher* watcher_ = nullptr; // a child
    QTimer pause_;
};

} // namespace gauntry
