// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplyEdits.h"

#include "ByteCompare.h"
#include "SpeciesLines.h"
#include "Starters.h"

#include "model/RivalBattles.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <algorithm>
#include <cstdio>

namespace gauntry {

namespace {

// The value to hand to a writer: the edit's, else the one just read for a level, and for a
// species NoSpecies, which writes nothing and so keeps the stored byte whatever it is.
TLevelSpecies Merge(const TMemberEdit& edit, const TLevelSpecies& read) {
    return {edit.level.value_or(read.level), edit.species.value_or(NoSpecies)};
}

// Whether the edits name the species of this slot themselves, which then wins over the rule.
bool SpeciesGiven(const TEditSet& edits, const TLineSlot& slot) {
    // Case numbers count from 1 and the array from 0, so case 3 is entry 2. The slot number is not
    // consulted here, since an entry of the first battle is a single member.
    if (slot.location == LabBattle)
        return edits.firstRivalBattle[static_cast<std::size_t>(slot.caseNumber - 1)]
            .species.has_value();
    // Location and case number together identify a party. The first match decides, which relies on
    // each battle appearing at most once; a battle without an entry leaves the species to the
    // rule.
    for (const TPartyEdit& edit : edits.rivalBattles)
        if (edit.battle.location == slot.location && edit.battle.caseNumber == slot.caseNumber)
            return edit.members[static_cast<std::size_t>(slot.slot - 1)].species.has_value();
    return false;
}

// The first battle's species the edits give, written again over what the rule put there.
void KeepFirstBattleSpeciesGiven(TRomImage& image, TGameVersion version, const TEditSet& edits) {
    // Read after the rule has run, so the levels and the species that the edits do not give go
    // back as the image now holds them.
    TRedBlueStarters values = ReadStarterSites(image, version);
    bool given = false;
    for (std::size_t i = 0; i < 3; ++i) {
        values.starters[i] = NoSpecies; // written already
        if (const auto species = edits.firstRivalBattle[i].species) {
            values.firstBattle[i].species = *species;
            given = true;
        }
    }
    if (given)
        WriteStarterSites(image, version, values);
}

enum class TPartyFields { Levels, All };

// The members the edits give, each merged with what the party holds.
void WriteParties(TRomImage& image, const TEditSet& edits, TPartyFields fields) {
    for (const TPartyEdit& edit : edits.rivalBattles) {
        const bool anyMember = [&] {
            for (int k = 0; k < edit.battle.size; ++k)
                if (Given(edit.members[static_cast<std::size_t>(k)]))
                    return true;
            return false;
        }();
        if (!anyMember)
            continue;
        // Read afresh on each pass: the second pass then fills the levels not given from the image
        // as the rule left it.
        const TRivalParty read = ReadRivalParty(image, edit.battle);
        TRivalParty party;
        party.size = edit.battle.size;
        for (int k = 0; k < edit.battle.size; ++k) {
            const auto i = static_cast<std::size_t>(k);
            party.members[i] = Merge(edit.members[i], read.members[i]);
            // Merge has already taken over a given species; it is dropped here, and the level
            // alone is written.
            if (fields == TPartyFields::Levels)
                party.members[i].species = NoSpecies;
        }
        WriteRivalParty(image, edit.battle, party);
    }
}

} // namespace

TAppliedEdits ApplyEdits(const TRomImage& original, TGameVersion version, const TEditSet& edits) {
    TAppliedEdits result{original, std::nullopt, {}, {}};
    TRomImage& image = result.image;
    if (IsYellow(version)) {
        if (Given(edits.oakCatches) || edits.following || Given(edits.heroStarter) ||
            Given(edits.rivalStarter)) {
            // The writer takes the whole opening, so fields not given are filled: levels with the
            // bytes just read, species with NoSpecies.
            const TYellowOpening read = ReadYellowOpeningSites(image);
            TYellowOpening values;
            values.oakCatch = Merge(edits.oakCatches, read.oakCatch);
            values.following = edits.following.value_or(NoSpecies);
            values.heroStarter = Merge(edits.heroStarter, read.heroStarter);
            values.rivalStarter = Merge(edits.rivalStarter, read.rivalStarter);
            result.notes = WriteYellowOpening(image, values, edits.partner);
        }
    } else {
        bool given = edits.starterLevel.has_value();
        for (const auto& starter : edits.starters)
            given = given || starter.has_value();
        for (const TMemberEdit& member : edits.firstRivalBattle)
            given = given || Given(member);
        if (given) {
            const TRedBlueStarters read = ReadStarterSites(image, version);
            TRedBlueStarters values;
            for (std::size_t i = 0; i < 3; ++i) {
                values.starters[i] = edits.starters[i].value_or(NoSpecies);
                values.firstBattle[i] = Merge(edits.firstRivalBattle[i], read.firstBattle[i]);
            }
            values.starterLevel = edits.starterLevel.value_or(read.starterLevel);
            result.notes = WriteRedBlueStarters(image, version, values, edits.lab);
        }
    }
    // After the starters and the parties' levels, so that the rival follows the starters as
    // edited at the levels the edits leave; before the parties' species, so that a species
    // given wins.
    if (edits.rivalFollowsStarters) {
        WriteParties(image, edits, TPartyFields::Levels);
        const TRivalFollow follow = RivalFollowsStarters(image, version);
        // By now starters and levels may have been written to the copy, so the untouched original
        // is returned in its place, and the notes gathered so far are dropped with it.
        if (follow.error)
            return {original, "The rival cannot follow the starters: " + *follow.error, {}, {}};
        // The rule may have overwritten first-battle species written with the starters above; they
        // are put back here. Later battles get theirs back from the final WriteParties, and Yellow
        // does not use firstRivalBattle.
        if (!IsYellow(version))
            KeepFirstBattleSpeciesGiven(image, version, edits);
        for (const TLineSlot& slot : ChangedSlots(follow))
            if (!SpeciesGiven(edits, slot))
                result.rivalChanges.push_back(slot);
    }
    WriteParties(image, edits, TPartyFields::All);
    // The user's choice stands, Pidgey as a starter too; they hear of it.
    if (edits.rivalFollowsStarters)
        if (auto note = RepeatedLineNote(image, version))
            result.notes.push_back(std::move(*note));
    return result;
}

std::vector<TByteChange> ChangedBytes(const std::vector<std::uint8_t>& before,
                                      const std::vector<std::uint8_t>& after) {
    std::vector<TByteChange> changes;
    const std::size_t common = std::min(before.size(), after.size());
    // Each step resumes one past the last difference, with the remaining length shortened to
    // match. For before {1, 2, 3} and after {1, 9, 3, 7} it stops at 1, then reaches common, which
    // is 3, and ends.
    for (std::size_t i = FirstDifference(before.data(), after.data(), common); i < common;
         i += 1 + FirstDifference(before.data() + i + 1, after.data() + i + 1, common - i - 1))
        changes.push_back({static_cast<std::int64_t>(i), before[i], after[i]});
    // Bytes past the end of before have no old value: in that example offset 3 is recorded as
    // nothing -> 7.
    for (std::size_t i = common; i < after.size(); ++i)
        changes.push_back({static_cast<std::int64_t>(i), std::nullopt, after[i]});
    return changes;
}

bool PutBytes(TRomImage& image, const std::vector<TByteChange>& changes, TChangeSide side) {
    const bool back = side == TChangeSide::Before;
    // The whole list is checked before the first write, so a mismatch at the last change still
    // leaves the image as it was. For 0xB1 -> 0x54, Before needs 0x54 in place and writes 0xB1;
    // After needs 0xB1 and writes 0x54.
    for (const TByteChange& change : changes) {
        // The image is addressed with 32 bits. An offset that does not survive the narrowing is
        // refused before ReadByte is called, instead of naming some other byte.
        const auto at = static_cast<std::int32_t>(change.offset);
        if (!change.before || change.offset != at ||
            image.ReadByte(at) != (back ? change.after : *change.before))
            return false;
    }
    for (const TByteChange& change : changes)
        image.WriteByte(static_cast<std::int32_t>(change.offset),
                        back ? *change.before : change.after);
    return true;
}

std::string ChangesText(const std::vector<TByteChange>& changes) {
    std::string text;
    char line[64];
    for (const TByteChange& change : changes) {
        char before[8] = "--";
        if (change.before)
            std::snprintf(before, sizeof before, "0x%02X", static_cast<unsigned>(*change.before));
        // Offsets are padded to six hex digits and grow wider when needed; even sixteen digits
        // give a line of 33 characters, which the buffer holds.
        std::snprintf(line, sizeof line, "0x%06llX: %s -> 0x%02X\n",
                      static_cast<unsigned long long>(change.offset), before,
                      static_cast<unsigned>(change.after));
        text += line;
    }
    return text;
}

} // namespace gauntry
