// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the window's messages name files.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace gauntry {

// "red.gb": the file's own name, for the status bar and short questions.
inline QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// "\"/home/me/red.gb\"": quoted, with the system's separators.
inline QString Quoted(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

} // namespace gauntry
