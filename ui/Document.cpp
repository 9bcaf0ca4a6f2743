// SPDX-License-Identifier: GPL-3.0-or-later
#include "Document.h"

#include "model/SafeFile.h"

namespace gauntry {

void TDocument::Open(TOpenedRom rom, const QString& path) {
    RomStream = std::move(rom.image);
    version_ = rom.version;
    const std::string_view name = VersionDisplayName(version_);
    RomVersion = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    path_ = path;
    layout_ = rom.layout;
    savedBytes_ = RomStream->Bytes();
    history_.clear();
    ++generation_;
    lost_.clear();
    putOff_.clear();
    watch_.Follow(path_);
}

void TDocument::Close() {
    RomStream.reset();
    version_ = TGameVersion::None;
    RomVersion.clear();
    path_.clear();
    layout_ = {};
    savedBytes_.clear();
    history_.clear();
    ++generation_;
    lost_.clear();
    putOff_.clear();
    watch_.Follow(path_);
}

void TDocument::SaveTo(const QString& path, TFileSystem& fileSystem, TOverwrite overwrite) {
    if (overwrite == TOverwrite::OnlyAsLastRead)
        SaveWholeFile(path.toStdString(), RomStream->Bytes(), savedBytes_, fileSystem);
    else
        SaveWholeFile(path.toStdString(), RomStream->Bytes(), fileSystem);
    path_ = path;
    savedBytes_ = RomStream->Bytes();
    lost_.clear();
    putOff_.clear();
    // The save replaced the file by a rename, which the watcher does not follow by itself.
    watch_.Follow(path_);
    // A change made after the save starts a step of its own, so that undoing it comes back
    // to the file as saved.
    history_.setClean();
}

void TDocument::TakeDiskContent(TOpenedRom now, TRomImage image) {
    savedBytes_ = now.image.Bytes();
    RomStream = std::move(image);
    layout_ = now.layout;
    lost_.clear();
    putOff_.clear();
    // Pictures and anything else read from the image before are read again.
    ++generation_;
}

} // namespace gauntry
