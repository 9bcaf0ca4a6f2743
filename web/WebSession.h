// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The web page's editor: one ROM held in memory, what the page shows of it, and every command
// of the page, answered as JSON objects that the binding hands to JavaScript as they are. The
// page holds no rule of the game: which values, battles, cases and member slots exist, their
// limits and every message come from here, and every byte is written by the core.
//
// The image edited holds the values as the user set them. Oak's lab follows the starters, and
// the game Yellow's partner, at Save, Export Patch and Export Edits, as the window's menu items
// say then, and what those write is ApplyEdits over the file as opened of the edits between the
// two, so that a download is byte for byte what gauntry-cli apply writes for the exported edits.
// The page never writes the file it opened, so that file, not a download, is what every export
// counts from; only the unsaved mark counts from the last download.

#include "core/ApplyEdits.h"
#include "core/Opening.h"
#include "core/json/JsonText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gauntry {

// The controls the page shows for a game ("Pokémon Red"), in the window's order, as View's
// "form" has them before any ROM is open: the page makes them while it waits for one. Null for
// a name of no game.
TJson FormFor(const std::string& game);

class TWebSession {
public:
    // A result with the bytes to download, when there are any.
    struct TDownload {
        TJson json;
        std::vector<std::uint8_t> bytes;
    };

    // The whole image, by the name the user's file has. A refused file changes nothing.
    TJson Open(std::vector<std::uint8_t> bytes, const std::string& name);
    TJson View() const;

    // The view's document with values changed by the user: the values that differ from the
    // image's are written, as one step.
    TJson Change(std::string_view documentText);
    TJson FollowStarters();
    TJson Randomize(const std::string& seed, const std::string& rule, const std::string& percent);
    TJson ImportEdits(std::string_view text, const std::string& name);
    TJson Undo();
    TJson Redo();

    bool LabFollows() const { return labFollows_; }
    void SetLabFollows(bool follows) { labFollows_ = follows; }
    bool PartnerFollows() const { return partnerFollows_; }
    void SetPartnerFollows(bool follows) { partnerFollows_ = follows; }

    // The questions Save asks before it writes, each answered Yes to go on.
    TJson SaveQuestions() const;
    // The edited ROM; from then on the values shown are saved.
    TDownload Save();
    // From the file as opened to what Save downloads. Nothing to export is answered with
    // "information" set: no fault.
    TDownload ExportPatch(const std::string& format);
    TJson ExportEdits() const;

    // The species' front picture as RGBA, row by row.
    TDownload Picture(const std::string& species) const;

private:
    struct TStep {
        std::string name; // "Undo PokéBall 1" without the "Undo "
        std::vector<TByteChange> changes;
        std::string drawBefore;
        std::string drawAfter;
    };

    struct TOpen {
        std::string name;
        TGameVersion version = TGameVersion::None;
        TLayoutReport layout;
        TRomImage opened;                // the file as the user holds it
        std::vector<std::uint8_t> saved; // the last download, or the file as opened
        TRomImage image;
        std::vector<TStep> steps;
        std::size_t done = 0; // steps[0, done) are in the image
        std::string draw;     // the draw in effect, or empty
    };

    // What Save and the exports write: the edits between the file as opened and the image,
    // written over that file, with Oak's lab and the partner as the menu items say.
    TAppliedEdits Written() const;
    // Writes `edited` as one step named `name`; nothing when no byte differs.
    TJson Take(const TAppliedEdits& applied, const std::string& name, const std::string& draw);
    std::string BaseName() const;

    std::optional<TOpen> rom_;
    bool labFollows_ = true;
    bool partnerFollows_ = true;
};

} // namespace gauntry
