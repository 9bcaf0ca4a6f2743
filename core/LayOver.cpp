// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayOver.h"

#include "ApplyEdits.h"

#include "model/RivalBattles.h"
#include "model/RivalFollow.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <algorithm>
#include <functional>

namespace gauntry {

namespace {

// Sets `edit` to the edited value where it differs; a species byte of no species cannot be
// written, so it is never an edit.
void Species(std::optional<int>& edit, int base, int edited) {
    if (edited != NoSpecies && edited != base)
        edit = edited;
}

// Unlike a species, a level has no value that is left out: any byte that differs becomes an edit.
void Level(std::optional<std::uint8_t>& edit, std::uint8_t base, std::uint8_t edited) {
    if (edited != base)
        edit = edited;
}

// The two fields are compared separately, so a member whose level alone changed gets no species
// edit.
void Member(TMemberEdit& edit, const TLevelSpecies& base, const TLevelSpecies& edited) {
    Species(edit.species, base.species, edited.species);
    Level(edit.level, base.level, edited.level);
}

enum class TKind { Species, Level };

// One value an edit set gives: its name, the sites it is written at, and how to read it.
struct TValue {
    std::string name;
    // A value can be stored in more than one place; LayOver looks for a clash at each of them.
    std::vector<std::int32_t> sites;
    TKind kind;
    // Takes the image as an argument, so that LayOver can read the same value from the edited
    // image and from theirs.
    std::function<int(const TRomImage&)> read;
};

const char* const LevelSuffix = ", level";

// Calls visit(value, leaveOut) for every value the edits give, in the order of the edit set;
// leaveOut() takes that value out of `edits`.
template <typename TVisit>
void ForEachValue(TEditSet& edits, TGameVersion version, const TVisit& visit) {
    // An empty field is passed over without a visit. leaveOut holds a reference into the edit set
    // and empties that field, which is why ForEachValue takes the edits by non-const reference; it
    // must be called while that set is alive.
    const auto species = [&](std::optional<int>& edit, std::string name,
                             std::vector<std::int32_t> sites,
                             std::function<int(const TRomImage&)> read) {
        if (edit)
            visit(TValue{std::move(name), std::move(sites), TKind::Species, std::move(read)},
                  [&edit] { edit.reset(); });
    };
    const auto level = [&](std::optional<std::uint8_t>& edit, std::string name, std::int32_t site,
                           std::function<int(const TRomImage&)> read) {
        if (edit)
            visit(TValue{std::move(name), {site}, TKind::Level, std::move(read)},
                  [&edit] { edit.reset(); });
    };
    // Species and level are visited as two values, each with its own leaveOut, so one can be left
    // out while the other stays.
    const auto member = [&](TMemberEdit& edit, const std::string& name,
                            std::vector<std::int32_t> speciesSites, std::int32_t levelSite,
                            const std::function<TLevelSpecies(const TRomImage&)>& read) {
        species(edit.species, name, std::move(speciesSites),
                [read](const TRomImage& image) { return read(image).species; });
        level(edit.level, name + LevelSuffix, levelSite,
              [read](const TRomImage& image) { return read(image).level; });
    };

    if (IsYellow(version)) {
        const TYellowOpeningSites& at = YellowSites;
        const auto opening = [](const TRomImage& image) { return ReadYellowOpeningSites(image); };
        member(edits.oakCatches, "Oak's catch", {at.oakSpecies.offset}, at.oakLevel.offset,
               [opening](const TRomImage& image) { return opening(image).oakCatch; });
        species(edits.following, "Following Pok\xC3\xA9mon", {at.following.offset},
                [opening](const TRomImage& image) { return opening(image).following; });
        // The hero's species is stored at two sites, and a clash at either one counts for the
        // value.
        member(edits.heroStarter, "Hero's starter", {at.heroSpecies.offset, at.heroSpecies2.offset},
               at.heroLevel.offset,
               [opening](const TRomImage& image) { return opening(image).heroStarter; });
        member(edits.rivalStarter, "Rival's starter", {at.rivalSpecies}, at.rivalLevel.offset,
               [opening](const TRomImage& image) { return opening(image).rivalStarter; });
    } else {
        const auto starters = [version](const TRomImage& image) {
            return ReadStarterSites(image, version);
        };
        for (std::size_t i = 0; i < 3; ++i) {
            std::vector<std::int32_t> sites;
            for (const TSite& site : StarterSitesFor(version)[i])
                sites.push_back(site.offset);
            // The literal is split because a hex escape takes in every hex digit that follows:
            // unsplit, the B of Ball would become part of the escape before it.
            species(edits.starters[i],
                    "Pok\xC3\xA9"
                    "Ball " +
                        std::to_string(i + 1),
                    sites,
                    [starters, i](const TRomImage& image) { return starters(image).starters[i]; });
        }
        for (std::size_t i = 0; i < 3; ++i) {
            const TLevelSpeciesSites& sites = FirstRivalBattleSites[i];
            member(edits.firstRivalBattle[i], MemberName(LabBattle, static_cast<int>(i) + 1, 1),
                   {sites.species}, sites.level.offset, [starters, i](const TRomImage& image) {
                       return starters(image).firstBattle[i];
                   });
        }
        level(edits.starterLevel, "Starter level", StarterLevelSite.offset,
              [starters](const TRomImage& image) { return starters(image).starterLevel; });
    }

    for (TPartyEdit& party : edits.rivalBattles) {
        const TRivalBattle battle = party.battle;
        for (int k = 0; k < battle.size; ++k) {
            // A party is stored as pairs of level and species from battle.offset on: the third
            // member, k = 2, has its level at offset + 4 and its species at offset + 5.
            const std::int32_t levelSite = battle.offset + 2 * k;
            member(party.members[static_cast<std::size_t>(k)],
                   MemberName(battle.location, battle.caseNumber, k + 1), {levelSite + 1},
                   levelSite, [battle, k](const TRomImage& image) {
                       return ReadRivalParty(image, battle).members[static_cast<std::size_t>(k)];
                   });
        }
    }
}

std::string ValueText(TKind kind, int value) {
    if (kind == TKind::Level)
        return std::to_string(value);
    return value == NoSpecies ? std::string("no species") : std::string(SpeciesName(value));
}

} // namespace

std::string MemberName(int location, int caseNumber, int slot) {
    // The first battle gets no member number, whatever slot is: its case 2 reads "First rival
    // battle, case 2". A later battle without a case reads as its location followed by, say, ",
    // member 3".
    std::string name = location == LabBattle ? std::string("First rival battle")
                                             : std::string(LocationName(location));
    if (caseNumber != NoCase)
        name += ", case " + std::to_string(caseNumber);
    if (location != LabBattle)
        name += ", member " + std::to_string(slot);
    return name;
}

TEditSet EditsBetween(const TRomImage& base, const TRomImage& edited, TGameVersion version,
                      bool lab, bool partner) {
    // rivalFollowsStarters stays false in the result: a species that the rule wrote into the
    // edited image comes out as a plain species edit, and applying the set does not run the rule
    // again.
    TEditSet edits;
    edits.lab = lab;
    edits.partner = partner;
    if (IsYellow(version)) {
        const TYellowOpening before = ReadYellowOpeningSites(base);
        const TYellowOpening after = ReadYellowOpeningSites(edited);
        Member(edits.oakCatches, before.oakCatch, after.oakCatch);
        Species(edits.following, before.following, after.following);
        Member(edits.heroStarter, before.heroStarter, after.heroStarter);
        Member(edits.rivalStarter, before.rivalStarter, after.rivalStarter);
    } else {
        const TRedBlueStarters before = ReadStarterSites(base, version);
        const TRedBlueStarters after = ReadStarterSites(edited, version);
        for (std::size_t i = 0; i < 3; ++i) {
            Species(edits.starters[i], before.starters[i], after.starters[i]);
            Member(edits.firstRivalBattle[i], before.firstBattle[i], after.firstBattle[i]);
        }
        Level(edits.starterLevel, before.starterLevel, after.starterLevel);
    }
    // Parties follow the order of the version's table, and one without a difference gets no entry,
    // so ApplyEdits does not write it.
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        const TRivalParty before = ReadRivalParty(base, battle);
        const TRivalParty after = ReadRivalParty(edited, battle);
        TPartyEdit party{battle, {}};
        bool given = false;
        for (std::size_t k = 0; k < static_cast<std::size_t>(battle.size); ++k) {
            Member(party.members[k], before.members[k], after.members[k]);
            given = given || Given(party.members[k]);
        }
        if (given)
            edits.rivalBattles.push_back(party);
    }
    return edits;
}

TLaidOver LayOver(const TRomImage& base, const TRomImage& theirs, TGameVersion version,
                  const TEditSet& edits, TBothChangedChoice choice) {
    // The edits go over their file, not over base, so that their changes elsewhere are kept. If
    // that fails, their file is returned as it is, with the reason.
    TAppliedEdits applied = ApplyEdits(theirs, version, edits);
    if (applied.error)
        return {theirs, {}, applied.error};
    TLaidOver result{std::move(applied.image), {}, std::nullopt};
    // ForEachValue takes values out of this copy, so the caller's edits stay whole.
    TEditSet kept = edits;
    ForEachValue(kept, version, [&](const TValue& value, const auto& leaveOut) {
        // A value clashes when, at some site, their byte is not the base's and the edited image
        // holds something else again. With base 5 and theirs 7, an edit of 9 clashes and an edit
        // of 7 does not. With theirs still 5, an edit of 9 is no clash.
        const bool both = std::any_of(value.sites.begin(), value.sites.end(), [&](auto site) {
            const auto now = theirs.ReadByte(site);
            return now != base.ReadByte(site) && result.image.ReadByte(site) != now;
        });
        if (!both)
            return;
        // Reported whatever the choice is: first the value as the edits left it, then theirs.
        result.bothChanged.push_back({value.name, ValueText(value.kind, value.read(result.image)),
                                      ValueText(value.kind, value.read(theirs))});
        leaveOut();
    });
    // Applying starts from theirs again, since result.image already holds the clashing values. A
    // set rivalFollowsStarters is still in kept, so the rule then runs over the starters that
    // remain.
    if (choice == TBothChangedChoice::TakeTheirs && !result.bothChanged.empty()) {
        // Fewer edits over the same file: what was written before is written again.
        result.image = ApplyEdits(theirs, version, kept).image;
    }
    return result;
}

std::optional<std::string> BecameSomethingElse(TGameVersion version, const TLayoutReport& layout,
                                               const TOpenedRom& now) {
    const std::string was(VersionDisplayName(version));
    // Tested before the general version check, which could otherwise catch this case too and name
    // a game that was not recognised.
    if (now.version == TGameVersion::None)
        return "it is no longer a Pok\xC3\xA9mon Red, Blue or Yellow ROM (the byte at 0x13C "
               "names no known game)";
    if (now.version != version)
        return "it is now a " + std::string(VersionDisplayName(now.version)) + " ROM, no longer " +
               was;
    // A file whose layout was already Unknown before is not reported here, for it has lost nothing
    // in that respect.
    if (now.layout.status == TLayoutStatus::Unknown && layout.status != TLayoutStatus::Unknown)
        return "it no longer has the layout of the English " + was + " (" +
               std::to_string(now.layout.differing) + " of " + std::to_string(now.layout.checked) +
               " checked places differ)";
    return std::nullopt;
}

} // namespace gauntry
