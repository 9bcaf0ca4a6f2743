// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte string as the JSON edits of `gauntry-cli apply`, against each of the three fixture
// games. The parser must answer with edits or a reason and never throw, and the reason must be
// text a terminal can show whatever bytes of the file it quotes. Edits it accepts must
// change nothing but the version's sites, read back as they were asked for, survive export
// followed by apply without a single byte changing, and be written out as a document that
// reads back as the same edits.

#include "cli/RomDocument.h"
#include "core/ApplyEdits.h"
#include "core/json/EditDocument.h"
#include "fixtures/RomFixture.h"
#include "model/EditableSites.h"
#include "model/LayoutCheck.h"
#include "model/RivalBattles.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"
#include "model/YellowPartner.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

using namespace gauntry;
using namespace gauntry::cli;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

struct TGame {
    TGameVersion version;
    TRomImage image;
    std::vector<bool> sites; // per byte of the image: may an edit change it?
};

TGame MakeGame(TGameVersion version) {
    TGame game{version, fixtures::BuildImage(version), {}};
    game.sites.assign(game.image.Bytes().size(), false);
    for (const std::int32_t site : EditableSites(version))
        game.sites.at(static_cast<std::size_t>(site)) = true;
    // Oak's lab follows the starters written, the game Yellow's partner.
    for (const std::int32_t site : LabWritableSites(version))
        game.sites.at(static_cast<std::size_t>(site)) = true;
    for (const std::int32_t site : PartnerWritableSites(version))
        game.sites.at(static_cast<std::size_t>(site)) = true;
    return game;
}

// Building a fixture costs far more than one run, so each is built once.
const std::array<TGame, 3>& Games() {
    static const std::array<TGame, 3> games = {
        MakeGame(TGameVersion::Red), MakeGame(TGameVersion::Blue), MakeGame(TGameVersion::Yellow)};
    return games;
}

void RequireOnlySitesChanged(const TGame& game, const TRomImage& edited) {
    const auto& before = game.image.Bytes();
    const auto& after = edited.Bytes();
    Require(after.size() == before.size()); // every site lies inside a fixture
    constexpr std::size_t block = 4096;     // memcmp skips the untouched blocks quickly
    for (std::size_t start = 0; start < before.size(); start += block) {
        const std::size_t length = std::min(block, before.size() - start);
        if (std::memcmp(before.data() + start, after.data() + start, length) == 0)
            continue;
        for (std::size_t i = start; i < start + length; ++i)
            if (before[i] != after[i])
                Require(game.sites[i]);
    }
}

void RequireMember(const TMemberEdit& asked, std::uint8_t level, int species) {
    if (asked.level)
        Require(level == *asked.level);
    if (asked.species)
        Require(species == *asked.species);
}

// Whether a message can go to a terminal as it is: well-formed UTF-8 with no control
// characters (C0, DEL, C1), whatever bytes of the edits it quotes.
bool IsPrintable(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto first = static_cast<unsigned char>(text[i]);
        if (first < 0x80) {
            if (first < 0x20 || first == 0x7F)
                return false;
            ++i;
            continue;
        }
        const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
        if (length == 0 || first > 0xF4 || i + length > text.size())
            return false;
        std::uint32_t code = first & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code <= 0x9F))
            return false;
        i += length;
    }
    return true;
}

bool Untouched(const TMemberEdit& member) {
    return !member.species && !member.level;
}

// Every value the edits set is what the readers now find.
void RequireReadBack(const TRomImage& edited, TGameVersion version, const TEditSet& edits) {
    if (IsYellow(version)) {
        for (const auto& starter : edits.starters)
            Require(!starter);
        for (const TMemberEdit& member : edits.firstRivalBattle)
            Require(Untouched(member));
        const TYellowOpening opening = ReadYellowOpeningSites(edited);
        RequireMember(edits.oakCatches, opening.oakCatch.level, opening.oakCatch.species);
        if (edits.following)
            Require(opening.following == *edits.following);
        RequireMember(edits.heroStarter, opening.heroStarter.level, opening.heroStarter.species);
        RequireMember(edits.rivalStarter, opening.rivalStarter.level, opening.rivalStarter.species);
    } else {
        Require(Untouched(edits.oakCatches) && !edits.following && Untouched(edits.heroStarter) &&
                Untouched(edits.rivalStarter));
        const TRedBlueStarters starters = ReadStarterSites(edited, version);
        for (std::size_t i = 0; i < 3; ++i) {
            if (edits.starters[i])
                Require(starters.starters[i] == *edits.starters[i]);
            RequireMember(edits.firstRivalBattle[i], starters.firstBattle[i].level,
                          starters.firstBattle[i].species);
        }
        if (edits.starterLevel)
            Require(starters.starterLevel == *edits.starterLevel);
    }
    for (const TPartyEdit& edit : edits.rivalBattles) {
        Require(edit.battle.size >= 1 && edit.battle.size <= MaxPartySize);
        const TRivalParty party = ReadRivalParty(edited, edit.battle);
        for (int k = 0; k < edit.battle.size; ++k) {
            const auto i = static_cast<std::size_t>(k);
            RequireMember(edit.members[i], party.members[i].level, party.members[i].species);
        }
    }
}

// What export writes, apply takes back without changing a byte, but for Oak's lab and Yellow's
// partner: edits that kept them from following ("lab": false, "partner": false) leave them
// for the next apply to write.
void RequireStableRoundTrip(const TRomImage& edited, TGameVersion version) {
    // The layout key is ignored by apply; the empty release table saves a CRC-32 per run.
    const std::string json = ExportJson(edited, version, CheckLayout(edited, version, {}));
    const TParsedEdits back = ParseEdits(json, version);
    Require(!back.error);
    const TRomImage again = ApplyEdits(edited, version, back.edits).image;
    const auto lab = LabWritableSites(version);
    const auto partner = PartnerWritableSites(version);
    for (const std::size_t at : fixtures::Differences(edited.Bytes(), again.Bytes()))
        Require(std::binary_search(lab.begin(), lab.end(), static_cast<std::int32_t>(at)) ||
                std::binary_search(partner.begin(), partner.end(), static_cast<std::int32_t>(at)));
}

// The edits written out as a document (as randomize writes its draws) read back as the same
// edits: the same document again, and the same bytes applied.
void RequireWrittenEditsReadBack(const TGame& game, const TEditSet& edits,
                                 const TAppliedEdits& applied) {
    const std::string text = FormatEdits(edits, game.version);
    const TParsedEdits back = ParseEdits(text, game.version);
    Require(!back.error);
    Require(FormatEdits(back.edits, game.version) == text);
    const TAppliedEdits again = ApplyEdits(game.image, game.version, back.edits);
    Require(again.error == applied.error);
    Require(again.image.Bytes() == applied.image.Bytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const TGame& game : Games()) {
        const TParsedEdits parsed = ParseEdits(text, game.version);
        if (parsed.error) {
            Require(!parsed.error->reason.empty());
            Require(IsPrintable(DescribeEditError(*parsed.error)));
            continue;
        }
        const TAppliedEdits applied = ApplyEdits(game.image, game.version, parsed.edits);
        RequireWrittenEditsReadBack(game, parsed.edits, applied);
        if (applied.error) {
            // Refused whole: nothing written, and a message to show.
            Require(applied.image.Bytes() == game.image.Bytes());
            Require(IsPrintable(*applied.error));
            continue;
        }
        const TRomImage& edited = applied.image;
        RequireOnlySitesChanged(game, edited);
        RequireReadBack(edited, game.version, parsed.edits);
        RequireStableRoundTrip(edited, game.version);
    }
    return 0;
}
