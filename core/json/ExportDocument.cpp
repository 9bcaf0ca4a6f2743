// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportDocument.h"

#include "JsonText.h"
#include "model/RivalBattles.h"
#include "model/Species.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"
#include "model/YellowPartner.h"

namespace gauntry {

namespace {

// NoSpecies is tested before SpeciesName is called, so the name lookup never gets it. Both
// branches are wrapped in TJson because a conditional needs one common type for null and string.
TJson SpeciesValue(int position) {
    return position == NoSpecies ? TJson(nullptr) : TJson(std::string(SpeciesName(position)));
}

// An unknown species does not drop the member: with level 9 it gives {"species": null, "level":
// 9}. The level, though a byte, becomes a JSON number.
TJson MemberValue(int species, std::uint8_t level) {
    return TJson{{"species", SpeciesValue(species)}, {"level", level}};
}

} // namespace

std::string ExportJson(const TRomImage& image, TGameVersion version, const TLayoutReport& layout) {
    return FormatJson(ExportDocument(image, version, layout));
}

// The layout report is copied in as the caller made it, so it has to come from the same image and
// version; CheckLayout is not called here.
TJson ExportDocument(const TRomImage& image, TGameVersion version, const TLayoutReport& layout) {
    // Null until the first assignment makes it an object. TJson keeps insertion order, so moving
    // an assignment moves its key in the printed text.
    TJson document;
    document["format"] = 1;
    document["game"] = std::string(VersionDisplayName(version));
    document["layout"] = TJson{{"status", std::string(LayoutStatusName(layout.status))},
                               {"differing", layout.differing},
                               {"checked", layout.checked}};
    if (IsYellow(version)) {
        const TYellowOpening opening = ReadYellowOpeningSites(image);
        document["yellowOpening"] = TJson{
            {"oakCatches", MemberValue(opening.oakCatch.species, opening.oakCatch.level)},
            {"following", SpeciesValue(opening.following)},
            {"heroStarter", MemberValue(opening.heroStarter.species, opening.heroStarter.level)},
            {"rivalStarter", MemberValue(opening.rivalStarter.species, opening.rivalStarter.level)},
        };
        // Made an object up front so that an empty list of parts would give {} and not null; the
        // arrays below are typed early likewise.
        TJson partner = TJson::object();
        for (const TPartnerPartState& part : ReadYellowPartner(image, version))
            partner[std::string(PartnerPartKey(part.part))] =
                std::string(PartnerStatusName(part.status));
        document["partner"] = partner;
    } else {
        const TRedBlueStarters starters = ReadStarterSites(image, version);
        TJson names = TJson::array();
        // An unknown starter is pushed as null, so the later ones keep their positions.
        for (const int starter : starters.starters)
            names.push_back(SpeciesValue(starter));
        document["starters"] = names;
        TJson firstBattle = TJson::array();
        for (const TLevelSpecies& member : starters.firstBattle)
            firstBattle.push_back(MemberValue(member.species, member.level));
        document["firstRivalBattle"] = firstBattle;
        document["starterLevel"] = starters.starterLevel;
        TJson lab = TJson::object();
        for (const TLabRegionState& region : ReadStarterLab(image, version))
            lab[std::string(LabRegionKey(region.region))] =
                std::string(LabStatusName(region.status));
        document["lab"] = lab;
    }
    TJson battles = TJson::array();
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        const TRivalParty party = ReadRivalParty(image, battle);
        TJson members = TJson::array();
        for (int k = 0; k < party.size; ++k) {
            const TLevelSpecies& member = party.members[static_cast<std::size_t>(k)];
            members.push_back(MemberValue(member.species, member.level));
        }
        // Location, case and offset come from the version's table; only the party depends on the
        // image's bytes. NoCase becomes null so that it does not read as a real case number.
        battles.push_back(TJson{
            {"location", std::string(LocationName(battle.location))},
            {"case", battle.caseNumber == NoCase ? TJson(nullptr) : TJson(battle.caseNumber)},
            {"offset", battle.offset},
            {"party", members},
        });
    }
    document["rivalBattles"] = battles;
    return document;
}

} // namespace gauntry
