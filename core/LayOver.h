// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Edits laid over a file that another program changed meanwhile. What a front end has not yet
// written is the difference between the file as last read or saved and the image it would
// write now; taken as values, that difference can be written again over the file as it now
// is, so that the other program's changes and these edits both survive. Only a value that
// both changed needs a choice.

#include "EditSet.h"
#include "Opening.h"

#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RomImage.h"

#include <optional>
#include <string>
#include <vector>

namespace gauntry {

// Every value both front ends edit that differs between two images of one game, as an edit
// set: Red and Blue's starters, first rival battle and starter level, Yellow's opening, and
// the species and level of every member of every rival battle. Oak's lab follows the starters
// as `lab` says, and the game Yellow's partner as `partner` does; the parties are taken as
// they are, so the rival does not follow again. A species byte that names no species in
// `edited` is left out: no front end writes one.
TEditSet EditsBetween(const TRomImage& base, const TRomImage& edited, TGameVersion version,
                      bool lab, bool partner);

// A value that both changed, for people: "PokéBall 3", "Mew", "Pikachu" (UTF-8).
struct TBothChanged {
    std::string value;  // the value's name (MemberName below)
    std::string mine;   // what the edits write
    std::string theirs; // what the file now holds
};

// What becomes of a value that both changed: the edits' value, or the file's.
enum class TBothChangedChoice { KeepMine, TakeTheirs };

struct TLaidOver {
    TRomImage image; // the file as it now is, with the edits written over it
    std::vector<TBothChanged> bothChanged;
    std::optional<std::string> error; // ApplyEdits refused; `image` is the file as it now is
};

// Writes `edits` over `theirs` (the file as it now is), as ApplyEdits does, so that Oak's lab
// follows the starters as they come out and a lab region another hack changed is left alone.
// `base` is the file as last read or saved. A value is changed by both when a byte at one of
// its own sites that the edits write was changed in `theirs` and does not already hold what
// the edits write there. KeepMine writes every edit; TakeTheirs leaves out the edits of the
// values changed by both. Either way `bothChanged` names them.
TLaidOver LayOver(const TRomImage& base, const TRomImage& theirs, TGameVersion version,
                  const TEditSet& edits, TBothChangedChoice choice);

// Why the file as it now is cannot take edits made on `version` with `layout`: it is another
// game or none, or the English sites are no longer where they were. Nothing when it can.
// "it is now a Pokémon Blue ROM, no longer Pokémon Red".
std::optional<std::string> BecameSomethingElse(TGameVersion version, const TLayoutReport& layout,
                                               const TOpenedRom& now);

// A member of the rival's party, for people: "First rival battle, case 2", "Route 22 (1),
// case 1, member 2", "Route 22 (1), member 2" (a location 0 to 6 or LabBattle, whose one member
// needs no number; a case 1 to 3 or NoCase). A value's name is its place, and for a level
// the place followed by ", level"; besides these, "PokéBall 1", "Starter level", "Oak's
// catch", "Following Pokémon", "Hero's starter" and "Rival's starter".
std::string MemberName(int location, int caseNumber, int slot);

} // namespace gauntry
