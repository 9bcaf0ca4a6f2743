// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace gauntry {

namespace {

// Keeps a short list of file paths, newest first, in memory and, when settings are given, in a
// QSettings store shared between windows. Add and Remove follow one cycle: load the stored list,
// change it, store it at once. Skipping the load would overwrite what another window has added.
const QString Key = QStringLiteral("RecentFiles");

// Two spellings of one file's path are one entry.
QString Absolute(const QString& path) {
    // Symbolic links are not resolved, so a link and its target remain two entries.
    return QFileInfo(path).absoluteFilePath();
}

Qt::CaseSensitivity PathCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

} // namespace

void TRecentFiles::UseSettings(QSettings* settings) {
    settings_ = settings;
    Load();
}

const QStringList& TRecentFiles::Paths() {
    Load();
    return paths_;
}

void TRecentFiles::Add(const QString& path) {
    Load();
    const QString entry = Absolute(path);
    // Removing first makes a known path move to the front instead of appearing twice. With 8
    // entries, a known path goes 8, 7, 8; a new one makes 9 and the oldest drops off.
    paths_.removeIf([&](const QString& known) { return known.compare(entry, PathCase()) == 0; });
    paths_.prepend(entry);
    while (paths_.size() > MaxCount)
        paths_.removeLast();
    Store();
}

void TRecentFiles::Remove(const QString& path) {
    Load();
    const QString entry = Absolute(path);
    paths_.removeIf([&](const QString& known) { return known.compare(entry, PathCase()) == 0; });
    Store();
}

void TRecentFiles::Clear() {
    // No load is needed, as whatever is stored is to go.
    paths_.clear();
    Store();
}

void TRecentFiles::Load() {
    if (!settings_)
        return;
    // Fetches what other windows or processes have written since the last read.
    settings_->sync();
    // A list edited by hand may hold blanks or more than fit the menu.
    paths_ = settings_->value(Key).toStringList();
    paths_.removeAll(QString());
    paths_ = paths_.mid(0, MaxCount);
}

void TRecentFiles::Store() {
    if (!settings_)
        return;
    settings_->setValue(Key, paths_);
    settings_->sync();
}

} // namespace gauntry
