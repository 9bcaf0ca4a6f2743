#include "RomPathCheck.h"

#include <QDir>
#include <QFileInfo>

namespace gauntry {

namespace {

// The file's own write bits; WriteUser would only repeat what isWritable() says.
constexpr auto AnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

bool IsReadOnly(const QFileInfo& info) {
    return !info.isWritable() || !(info.permissions() & AnyWrite);
}

} // namespace

QString ReadOnlyRefusal(const QString& path) {
    const QFileInfo file(path);
    if (file.exists() && !file.isDir() && IsReadOnly(file))
        return QStringLiteral("\"%1\" is read-only. Please choose a file you can change.")
            .arg(QDir::toNativeSeparators(path));
    const QFileInfo folder(file.absolutePath());
    if (folder.exists() && IsReadOnly(folder))
        return QStringLiteral("\"%1\" lies in a write-protected folder. Please choose a file "
                              "in a folder you can change.")
            .arg(QDir::toNativeSeparators(path));
    return {};
}

} // namespace gauntry
