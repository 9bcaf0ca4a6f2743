// SPDX-License-Identifier: GPL-3.0-or-later
#include "Document.h"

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
}

void TDocument::SaveTo(const QString& path, TFileSystem& fileSystem) {
    RomStream->SaveToFile(path.toStdString(), fileSystem);
    path_ = path;
    savedBytes_ = RomStream->Bytes();
    // A change made after the save starts a step of its own, so that undoing it comes back
    // to the file as saved.
    history_.setClean();
}

} // namespace gauntry
