// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ROM the window edits, apart from the controls that show it: the image with the edits
// taken into it so far (RomStream), the file's bytes as last opened or saved, that file's
// path, its version, the layout found when it was opened, and the history of the user's
// edits. Open replaces all of it at once and starts an empty history; nothing reaches the
// disk except through SaveTo.
//
// Other programs write the file too. The document watches it (Watch), takes in what they
// wrote (TakeDiskContent, the history kept), and knows when the file no longer stands for it
// (Lost): removed, renamed away, or another game now.

#include "FileWatch.h"

#include "core/Opening.h"
#include "model/FileSystem.h"
#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RomImage.h"

#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace gauntry {

class TDocument {
public:
    bool IsOpen() const { return RomStream.has_value(); }
    // An accepted file replaces everything, and nothing can be undone.
    void Open(TOpenedRom rom, const QString& path);
    // A refused file: nothing is open, the version is none, and nothing can be undone.
    void Close();

    // The image; only while a file is open.
    TRomImage& Image() { return *RomStream; }
    const TRomImage& Image() const { return *RomStream; }
    const std::optional<TRomImage>& Stream() const { return RomStream; }
    TGameVersion Version() const { return version_; }
    // The version's display name, empty for none.
    const QString& VersionName() const { return RomVersion; }
    const QString& Path() const { return path_; }
    const TLayoutReport& Layout() const { return layout_; }
    const std::vector<std::uint8_t>& SavedBytes() const { return savedBytes_; }

    // Whether Save would change the file, were it to write `image`.
    bool DiffersFromSaved(const TRomImage& image) const { return image.Bytes() != savedBytes_; }

    // What the file at a path may hold for a save to write over it: exactly the bytes as
    // last opened or saved (Save over the document's own file), or anything (Save As, whose
    // dialog asked before replacing a file, and a removed file written again).
    enum class TOverwrite { OnlyAsLastRead, Anything };

    // Writes the image over the file at `path`, which the document then stands for; the
    // history keeps its steps. Throws TRomError (TFileChangedError where the file no longer
    // holds what was last read), and then nothing changes.
    void SaveTo(const QString& path, TFileSystem& fileSystem, TOverwrite overwrite);

    // The file as another program left it, of this version, and the image to edit from now
    // on: its bytes are the file as last read, and the history keeps its steps.
    void TakeDiskContent(TOpenedRom now, TRomImage image);

    // Why the file no longer stands for the document (for people), or empty: until it does
    // again, Save writes only where the user says.
    const QString& Lost() const { return lost_; }
    void SetLost(const QString& why) { lost_ = why; }

    // The file's content for which the user chose to decide later which values to keep:
    // looking again at the same content asks nothing.
    const std::vector<std::uint8_t>& PutOff() const { return putOff_; }
    void SetPutOff(std::vector<std::uint8_t> bytes) { putOff_ = std::move(bytes); }

    TFileWatch& Watch() { return watch_; }

    QUndoStack& History() { return history_; }

    // Changes whenever another file is opened or none is, so that what was read from the
    // image before is read again.
    int Generation() const { return generation_; }

private:
    std::optional<TRomImage> RomStream;
    TGameVersion version_ = TGameVersion::None;
    QString RomVersion;
    QString path_;
    TLayoutReport layout_;                 // checked when the file was opened
    std::vector<std::uint8_t> savedBytes_; // the file as last opened or saved
    QUndoStack history_;
    int generation_ = 0;
    QString lost_;
    std::vector<std::uint8_t> putOff_;
    TFileWatch watch_;
};

} // namespace gauntry
