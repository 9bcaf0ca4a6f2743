// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace gauntry {

// The ROMs last opened or saved, newest first, each once. With settings the list outlives the
// window and is shared with every other window that uses them: each change reads the stored
// list first, so that a second window's files are kept; without settings it lasts as long as
// the window.
class TRecentFiles {
public:
    static constexpr int MaxCount = 8;

    void UseSettings(QSettings* settings);
    const QStringList& Paths();

    void Add(const QString& path);
    void Remove(const QString& path);
    void Clear();

private:
    void Load();
    void Store();

    QSettings* settings_ = nullptr;
    QStringList paths_;
};

} // namespace gauntry
