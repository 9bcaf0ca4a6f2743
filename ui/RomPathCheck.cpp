// SPDX-License-Identifier: GPL-3.0-or-later
#include "RomPathCheck.h"

#include "model/SafeFile.h"

#include <QDir>

namespace gauntry {

// Turns the result of CheckWritable into a sentence for the user, or empty text if neither
// obstacle is found. The file's own state is tested first, so a read-only file in a protected
// folder is reported as read-only.
QString ReadOnlyRefusal(const QString& path) {
    const TWriteCheck check = CheckWritable(path.toStdString());
    if (check.readOnlyFile)
        return QStringLiteral("\"%1\" is read-only. Please choose a file you can change.")
            .arg(QDir::toNativeSeparators(path));
    if (check.protectedFolder)
        return QStringLiteral("\"%1\" lies in a write-protected folder. Please choose a file "
                              "in a folder you can change.")
            .arg(QDir::toNativeSeparators(path));
    return {};
}

} // namespace gauntry
