// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebSession.h"

#include "Answers.h"

#include "core/LayOver.h"
#include "core/Messages.h"
#include "core/Patches.h"
#include "core/Randomize.h"
#include "core/Rules.h"
#include "core/Starters.h"
#include "core/json/EditDocument.h"
#include "core/json/ExportDocument.h"
#include "model/Pictures.h"
#include "model/RivalBattles.h"
#include "model/RivalFollow.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

namespace gauntry {

namespace {

using web::Failure;
using web::Quoted;
using web::Success;

// ---- What the user changed ----

template <typename T>
std::optional<T> IfChanged(const std::optional<T>& wanted, const std::optional<T>& now) {
    // An unset `wanted` means "leave alone" and stays unset. Wanted 7 with 7 now gives nothing;
    // wanted 7 with 5 now, or with no value now, gives 7.
    return wanted && wanted != now ? wanted : std::nullopt;
}

// Species and level are compared apart, so a new level for the same species leaves the species
// unset. FirstValueName relies on that to tell the two kinds of change apart.
TMemberEdit IfChanged(const TMemberEdit& wanted, const TMemberEdit& now) {
    return {IfChanged(wanted.species, now.species), IfChanged(wanted.level, now.level)};
}

// The values of `wanted` that differ from `now`, so that a document sent back whole writes
// the user's change and no byte besides (a level past the end of a short file would grow it).
TEditSet OnlyChanged(const TEditSet& wanted, const TEditSet& now) {
    TEditSet changed;
    // These three flags ask for further writes and are not values to compare. They are turned off
    // so that the result holds nothing but the differences found below.
    changed.lab = false;
    changed.partner = false;
    changed.rivalFollowsStarters = false;
    for (std::size_t i = 0; i < 3; ++i) {
        changed.starters[i] = IfChanged(wanted.starters[i], now.starters[i]);
        changed.firstRivalBattle[i] =
            IfChanged(wanted.firstRivalBattle[i], now.firstRivalBattle[i]);
    }
    changed.starterLevel = IfChanged(wanted.starterLevel, now.starterLevel);
    changed.oakCatches = IfChanged(wanted.oakCatches, now.oakCatches);
    changed.following = IfChanged(wanted.following, now.following);
    changed.heroStarter = IfChanged(wanted.heroStarter, now.heroStarter);
    changed.rivalStarter = IfChanged(wanted.rivalStarter, now.rivalStarter);
    for (const TPartyEdit& party : wanted.rivalBattles) {
        // Battles are paired by their offset, not by their place in the list, so the two sets may
        // list them in a different order or leave some out.
        const TPartyEdit* before = nullptr;
        for (const TPartyEdit& other : now.rivalBattles)
            if (other.battle.offset == party.battle.offset)
                before = &other;
        // The members start out unset, and the loop fills only the first `size` slots, so slots
        // past the end of the team never carry an edit.
        TPartyEdit edit{party.battle, {}};
        bool any = false;
        for (int k = 0; k < party.battle.size; ++k) {
            const auto slot = static_cast<std::size_t>(k);
            // A battle that `now` does not have keeps every wanted member, as there is nothing to
            // compare it with.
            edit.members[slot] = before ? IfChanged(party.members[slot], before->members[slot])
                                        : party.members[slot];
            any = any || Given(edit.members[slot]);
        }
        // A battle in which no member differs is left out altogether, so the list holds only teams
        // with something to write.
        if (any)
            changed.rivalBattles.push_back(edit);
    }
    return changed;
}

// Whether every level an edit set changes is one the page's level controls offer, as the
// window's spin boxes offer no other. The starter level's own range is ParseEdits's.
bool WithinShownLevels(const TEditSet& edits) {
    // Once false, `within` stays false through the later checks. A member without a level passes,
    // and only the upper limit is tested here.
    bool within = true;
    const auto check = [&](const TMemberEdit& member) {
        within = within && (!member.level || *member.level <= MaxShownLevel);
    };
    for (const TMemberEdit& member : edits.firstRivalBattle)
        check(member);
    for (const TMemberEdit* member : {&edits.oakCatches, &edits.heroStarter, &edits.rivalStarter})
        check(*member);
    // Slots past a team's size can be walked as well, since OnlyChanged leaves them unset.
    for (const TPartyEdit& party : edits.rivalBattles)
        for (const TMemberEdit& member : party.members)
            check(member);
    return within;
}

// The first value an edit set changes, for people, as the window names its undo steps.
std::string FirstValueName(const TEditSet& edits) {
    // The suffix is added only when the level alone changes: "Oak's catch" for a new species, with
    // or without a new level, and "Oak's catch, level" for a level by itself.
    const auto level = [](std::string name, const TMemberEdit& member) {
        return member.species ? name : name + ", level";
    };
    // The order of these tests decides the name when several values change: a new second ball
    // together with a new starter level is called "PokéBall 2". The literal is split before "Ball"
    // because the hex escape would otherwise swallow the letters B and a as further digits.
    for (std::size_t i = 0; i < 3; ++i)
        if (edits.starters[i])
            return "Pok\xC3\xA9"
                   "Ball " +
                   std::to_string(i + 1);
    if (edits.starterLevel)
        return "Starter level";
    for (std::size_t i = 0; i < 3; ++i)
        if (Given(edits.firstRivalBattle[i]))
            return level(MemberName(LabBattle, static_cast<int>(i) + 1, 1),
                         edits.firstRivalBattle[i]);
    if (Given(edits.oakCatches))
        return level("Oak's catch", edits.oakCatches);
    if (edits.following)
        return "Following Pok\xC3\xA9mon";
    if (Given(edits.heroStarter))
        return level("Hero's starter", edits.heroStarter);
    if (Given(edits.rivalStarter))
        return level("Rival's starter", edits.rivalStarter);
    for (const TPartyEdit& party : edits.rivalBattles)
        for (int k = 0; k < party.battle.size; ++k)
            if (Given(party.members[static_cast<std::size_t>(k)]))
                return level(MemberName(party.battle.location, party.battle.caseNumber, k + 1),
                             party.members[static_cast<std::size_t>(k)]);
    // Reached when nothing in the set is given, as when a document comes back unchanged; Take then
    // records no step under this name.
    return "Edits";
}

// ---- The form: which controls the page shows, in the window's order ----

TJson Control(const std::string& name, const char* kind, TJson path, int min = 0, int max = 0,
              const std::string& description = "") {
    // `path` lists the keys and indexes that lead to the value in the edit document, such as
    // ["firstRivalBattle", 1, "level"] for the second case's level. The page can read and write
    // any control by walking it, so a path has to match the document's own shape.
    TJson control{{"name", name}, {"kind", kind}, {"path", std::move(path)}};
    // Compared as a std::string, since == on two char pointers would compare addresses. Only a
    // level has a range; the limits passed for other kinds are dropped.
    if (std::string(kind) == "level") {
        control["min"] = min;
        control["max"] = max;
    }
    control["description"] = description.empty() ? name : description;
    return control;
}

TJson Group(const std::string& title, TJson controls) {
    return TJson{{"title", title}, {"controls", std::move(controls)}};
}

TJson StarterTab(TGameVersion version) {
    TJson groups = TJson::array();
    if (IsYellow(version)) {
        // The title names both controls and the key places both in the document: "Oak Catches" and
        // "oakCatches" give the species, and "Oak Catches level" the level beside it.
        const auto pair = [](const std::string& title, const char* key) {
            return Group(title,
                         TJson::array({
                             Control(title, "species", {"yellowOpening", key, "species"}),
                             Control(title + " level", "level", {"yellowOpening", key, "level"},
                                     MinLevel, MaxShownLevel),
                         }));
        };
        groups.push_back(pair("Oak Catches", "oakCatches"));
        groups.push_back(Group("Following Pok\xC3\xA9mon",
                               TJson::array({Control("Following Pok\xC3\xA9mon", "species",
                                                     {"yellowOpening", "following"})})));
        groups.push_back(pair("Hero's Starter", "heroStarter"));
        groups.push_back(pair("Rival's Starter", "rivalStarter"));
        return groups;
    }
    TJson balls = TJson::array();
    // Labels count from 1 and paths from 0: i = 0 gives "PokéBall 1" at ["starters", 0].
    for (int i = 0; i < 3; ++i)
        balls.push_back(Control("Pok\xC3\xA9"
                                "Ball " +
                                    std::to_string(i + 1),
                                "species", {"starters", i}));
    groups.push_back(Group("Your Choice", std::move(balls)));
    // The starter level has limits of its own, not those of the rival's levels, and its group has
    // no title.
    groups.push_back(
        Group("", TJson::array({Control(
                      "Starter level", "level", {"starterLevel"}, MinStarterLevel, MaxStarterLevel,
                      "The level of the Pok\xC3\xA9mon the player receives in the lab")})));
    TJson cases = TJson::array();
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Case " + std::to_string(i + 1);
        // The two controls of a case share a short label, so the description carries the battle's
        // name to tell them apart from others out of context.
        cases.push_back(Control(name, "species", {"firstRivalBattle", i, "species"}, 0, 0,
                                "First Rival Battle, case " + std::to_string(i + 1)));
        cases.push_back(Control(name + " level", "level", {"firstRivalBattle", i, "level"},
                                MinLevel, MaxShownLevel,
                                "First Rival Battle, case " + std::to_string(i + 1) + " level"));
    }
    groups.push_back(Group("First Rival Battle", std::move(cases)));
    return groups;
}

TJson RivalTab(TGameVersion version, const TRomImage& image) {
    const bool yellow = IsYellow(version);
    TJson labels = TJson::array();
    TJson descriptions = TJson::array();
    const char* const yellowLines[3] = {"Jolteon", "Flareon", "Vaporeon"};
    // Yellow has no starter sites to read here. The zeros that stand in for them are never used as
    // species, because the label below tests `yellow` first.
    const auto starters = yellow ? std::array<int, 3>{} : ReadStarterSites(image, version).starters;
    for (int k = 0; k < 3; ++k) {
        const int species = starters[static_cast<std::size_t>(k)];
        // Red and Blue's buttons name the PokéBalls' species, as the window's do.
        labels.push_back(yellow || species == NoSpecies ? "Case " + std::to_string(k + 1)
                                                        : std::string(SpeciesName(species)));
        descriptions.push_back(
            yellow ? "Case " + std::to_string(k + 1) +
                         ": the rival's teams in which the English game has his Eevee evolve "
                         "into " +
                         yellowLines[k]
                   : "The rival's teams when the player chose Pok\xC3\xA9"
                     "Ball " +
                         std::to_string(k + 1));
    }
    TJson locations = TJson::array();
    for (int location = 0; location < LocationCount; ++location) {
        TJson battles = TJson::array();
        // Counts every battle in the table, not only those of this location, so it must advance
        // outside the test. If the table's first three battles were at locations 0, 1 and 0,
        // location 0 would get [0, 2] and location 1 would get [1]. The numbers are therefore
        // positions in RivalBattleTable.
        std::size_t index = 0;
        for (const TRivalBattle& battle : RivalBattleTable(version)) {
            if (battle.location == location)
                battles.push_back(index);
            ++index;
        }
        locations.push_back(
            TJson{{"name", std::string(LocationName(location))}, {"battles", battles}});
    }
    TJson members = TJson::array();
    for (int k = 1; k <= MaxPartySize; ++k)
        members.push_back(TJson{{"species", "Member " + std::to_string(k) + " species"},
                                {"level", "Member " + std::to_string(k) + " level"}});
    return TJson{
        {"caseTitle", yellow ? "" : "Your Starter Pok\xC3\xA9mon"},
        {"caseGroupName", yellow ? "Rival's team by case" : ""},
        {"caseLabels", labels},
        {"caseDescriptions", descriptions},
        {"locationName", "Battle Location"},
        {"teamTitle", "Rival's Team"},
        {"locations", locations},
        {"members", members},
        {"levelMin", MinLevel},
        {"levelMax", MaxShownLevel},
    };
}

TJson RandomizeForm() {
    TJson rules = TJson::array();
    for (const TStarterRule rule :
         {TStarterRule::ThreeStage, TStarterRule::Basic, TStarterRule::Any})
        rules.push_back(TJson{{"name", std::string(StarterRuleName(rule))},
                              {"meaning", std::string(StarterRuleMeaning(rule))}});
    // The limits are the same constants that Randomize parses the percentage against, so the form
    // offers no value that is then refused for its range.
    return TJson{
        {"rules", rules},
        {"leftOut", std::string(RivalLinesLeftOut())},
        {"minPercent", MinRivalLevelChange},
        {"maxPercent", MaxRivalLevelChange},
        {"seedDescription", "A whole number from 0 to 18446744073709551615. The same ROM, seed, "
                            "starters and level change give the same draw."},
        {"percentDescription",
         "Every level of every rival battle changes by this percentage, rounded half up and "
         "kept within 2 to 100; his line follows at the new levels. 0 changes no level."},
    };
}

// Depends on the ROM as well as the game, because RivalTab labels the cases with the species now
// in the balls. View therefore builds it anew each time.
TJson Form(TGameVersion version, const TRomImage& image) {
    TJson species = TJson::array();
    for (int position = 0; position < SpeciesCount; ++position)
        species.push_back(std::string(SpeciesName(position)));
    return TJson{{"species", species},
                 {"starterTab", StarterTab(version)},
                 {"rivalTab", RivalTab(version, image)},
                 {"randomize", RandomizeForm()}};
}

} // namespace

TJson FormFor(const std::string& game) {
    const TGameVersion version = VersionFromDisplayName(game);
    // With no ROM at hand the form is built over an empty image. An unknown game name gives JSON
    // null.
    return version == TGameVersion::None ? TJson(nullptr) : Form(version, TRomImage());
}

// ---- Opening and showing ----

TJson TWebSession::Open(std::vector<std::uint8_t> bytes, const std::string& name) {
    // Both refusals return before rom_ is touched, so a file that cannot be opened leaves the
    // earlier ROM and its history in place.
    if (const auto refusal = RomSizeRefusal(name, bytes.size()))
        return Failure(*refusal);
    TOpenedRom opened = OpenRomImage(TRomImage(std::move(bytes)));
    if (opened.version == TGameVersion::None)
        return Failure(InvalidRomMessage());
    TOpen rom;
    rom.name = name;
    rom.version = opened.version;
    rom.layout = opened.layout;
    // Three states are kept: `opened` is the file as it came, from which saves and patches are
    // worked out; `saved` is what "modified" compares with; `image` is what edits change. The move
    // into `image` has to come last, since the other two are copied from the same source.
    rom.opened = opened.image;
    rom.saved = opened.image.Bytes();
    rom.image = std::move(opened.image);
    // Replacing the whole record drops the previous ROM's steps and draw. The lab and partner
    // settings belong to the session and carry over.
    rom_ = std::move(rom);
    TJson result = Success();
    result["warning"] = rom_->layout.status == TLayoutStatus::Unknown
                            ? UnknownLayoutWarning(rom_->version, rom_->layout)
                            : std::string();
    return result;
}

TJson TWebSession::View() const {
    // Without a ROM the answer has only these three members, so the page must test "open" before
    // it reads the rest.
    if (!rom_)
        return TJson{
            {"open", false}, {"labFollows", labFollows_}, {"partnerFollows", partnerFollows_}};
    const TOpen& rom = *rom_;
    const bool yellow = IsYellow(rom.version);
    // Both notes stay null for Red and Blue, and where there is nothing to say.
    TJson note = nullptr;
    TJson look = nullptr;
    if (yellow) {
        const TYellowOpening opening = ReadYellowOpeningSites(rom.image);
        if (const auto text = FollowingNote(rom.image, opening, partnerFollows_))
            note = text->full;
        // Save writes over the file as opened: what it draws the follower as, when the
        // partner is not written, is that file's.
        look = FollowerLookNote(rom.opened, opening.following, partnerFollows_);
    }
    // `done` counts the steps in force: steps[done - 1] is the next to undo and steps[done] the
    // next to redo. With three steps and done = 2, Undo names steps[1] and Redo steps[2].
    // "modified" compares bytes, not steps, so undoing back to the saved bytes clears it.
    return TJson{
        {"open", true},
        {"name", rom.name},
        {"game", std::string(VersionDisplayName(rom.version))},
        {"family", yellow ? "yellow" : "redblue"},
        {"modified", rom.image.Bytes() != rom.saved},
        {"canUndo", rom.done > 0},
        {"canRedo", rom.done < rom.steps.size()},
        {"undoText", rom.done > 0 ? "Undo " + rom.steps[rom.done - 1].name : "Undo"},
        {"redoText", rom.done < rom.steps.size() ? "Redo " + rom.steps[rom.done].name : "Redo"},
        {"draw", rom.draw},
        {"followingNote", note},
        {"followerLook", look},
        {"labFollows", labFollows_},
        {"partnerFollows", partnerFollows_},
        {"document", ExportDocument(rom.image, rom.version, rom.layout)},
        {"form", Form(rom.version, rom.image)},
    };
}

// ---- Edits ----

TJson TWebSession::Take(const TAppliedEdits& applied, const std::string& name,
                        const std::string& draw) {
    // Callers must have checked that a ROM is open and that `applied` has no error, and must have
    // made it from the current image, since the step records the difference between the two.
    TOpen& rom = *rom_;
    TJson result = Success();
    result["notes"] = applied.notes;
    TStep step{name, ChangedBytes(rom.image.Bytes(), applied.image.Bytes()), rom.draw, draw};
    // An edit that changes neither a byte nor the draw adds no step, and so leaves the undone
    // steps available to Redo. A draw that happens to give the same bytes under another summary is
    // still recorded.
    if (step.changes.empty() && draw == rom.draw)
        return result;
    // A new edit discards the steps that were undone, and this must happen before the new one is
    // added. With five steps and done = 3, two are dropped, the new one becomes the fourth, and
    // done is 4.
    rom.steps.resize(rom.done);
    rom.steps.push_back(std::move(step));
    rom.done = rom.steps.size();
    rom.image = applied.image;
    rom.draw = draw;
    return result;
}

TJson TWebSession::Change(std::string_view documentText) {
    if (!rom_)
        return Failure("No ROM is open.");
    const TParsedEdits wanted = ParseEdits(documentText, rom_->version);
    if (wanted.error)
        return Failure("Invalid edits: " + DescribeEditError(*wanted.error));
    // The current values take the same way through a document and ParseEdits as the page's, so
    // that OnlyChanged compares like with like.
    const TParsedEdits now =
        ParseEdits(ExportDocument(rom_->image, rom_->version, rom_->layout).dump(), rom_->version);
    const TEditSet changed = OnlyChanged(wanted.edits, now.edits);
    // Only changed levels are held to the limit. A higher level already in the ROM comes back
    // unchanged in the document and does not block other edits.
    if (!WithinShownLevels(changed))
        return Failure("A level is a whole number from " + std::to_string(MinLevel) + " to " +
                       std::to_string(MaxShownLevel) + ".");
    const TAppliedEdits applied = ApplyEdits(rom_->image, rom_->version, changed);
    if (applied.error)
        return Failure(*applied.error);
    return Take(applied, FirstValueName(changed), rom_->draw);
}

TJson TWebSession::FollowStarters() {
    if (!rom_)
        return Failure("No ROM is open.");
    TEditSet edits;
    // With the lab and the partner off, this step writes the rival's teams alone, and the other
    // two are left to Save.
    edits.lab = false;
    edits.partner = false;
    edits.rivalFollowsStarters = true;
    const TAppliedEdits applied = ApplyEdits(rom_->image, rom_->version, edits);
    if (applied.error)
        return Failure(*applied.error);
    return Take(applied, "The Rival Follows the Starters", rom_->draw);
}

TJson TWebSession::Randomize(const std::string& seed, const std::string& rule,
                             const std::string& percent) {
    if (!rom_)
        return Failure("No ROM is open.");
    TRandomizeOptions options;
    const auto parsedSeed = ParseSeed(seed);
    // Unlike RandomizeBytes, each field is refused with its own message, since the person at the
    // form has to know which one to correct.
    if (!parsedSeed)
        return Failure("The seed must be a whole number from 0 to 18446744073709551615.");
    const auto parsedRule = FindStarterRule(rule);
    if (!parsedRule)
        return Failure("\"" + rule + "\" is not a rule for the starters.");
    const auto parsedPercent = ParseWholeNumber(percent, MinRivalLevelChange, MaxRivalLevelChange);
    if (!parsedPercent)
        return Failure("The rival's level change must be a whole number from " +
                       std::to_string(MinRivalLevelChange) + " to " +
                       std::to_string(MaxRivalLevelChange) + ".");
    options.seed = *parsedSeed;
    options.rule = *parsedRule;
    options.rivalLevels = *parsedPercent;
    // The lab and the partner follow at Save, as the menu items then say.
    options.lab = false;
    options.partner = false;
    // The qualifier is needed: inside this method the plain name finds the member function and
    // hides the core's.
    const TRandomized draw = gauntry::Randomize(rom_->image, rom_->version, options);
    if (draw.error)
        return Failure(*draw.error + ". Nothing was changed.");
    // The edits are already applied to a copy of the current image, so the whole draw goes in as
    // one step and a single Undo takes it back.
    TJson result = Take(draw.applied, "Randomize", DrawSummary(options));
    result["draw"] = rom_->draw;
    return result;
}

TJson TWebSession::ImportEdits(std::string_view text, const std::string& name) {
    if (!rom_)
        return Failure("No ROM is open.");
    TParsedEdits parsed = ParseEdits(text, rom_->version);
    if (parsed.error)
        return Failure("Invalid edits in " + Quoted(name) + ": " +
                       DescribeEditError(*parsed.error));
    // A document that says whether Oak's lab or the partner follows sets the menu item, so
    // that the edits write at Save what gauntry-cli apply writes for them.
    const TJson document = TJson::parse(text, nullptr, false);
    // The parse above returns a discarded value instead of throwing on bad text, and that is not
    // an object. A key that is absent or not a boolean also counts as not given and leaves the
    // setting as it is.
    const auto given = [&](const char* key) {
        return document.is_object() && document.contains(key) && document[key].is_boolean();
    };
    // The lab and the partner follow at Save, as the menu items then say.
    parsed.edits.lab = false;
    parsed.edits.partner = false;
    const TAppliedEdits applied = ApplyEdits(rom_->image, rom_->version, parsed.edits);
    if (applied.error)
        return Failure("Refusing the edits in " + Quoted(name) + ": " + *applied.error);
    // Set only after ApplyEdits has succeeded, so refused edits change neither setting. The
    // settings are not part of the step either: Undo brings back the bytes but not these.
    if (given("lab"))
        labFollows_ = document["lab"].get<bool>();
    if (given("partner"))
        partnerFollows_ = document["partner"].get<bool>();
    return Take(applied, "Import Edits", rom_->draw);
}

TJson TWebSession::Undo() {
    if (!rom_ || rom_->done == 0)
        return Failure("There is nothing to undo.");
    // The last step in force; the test above keeps done - 1 from wrapping below zero.
    TStep& step = rom_->steps[rom_->done - 1];
    // The position and the draw move only after the bytes are back, so a refusal leaves the
    // history as it was. Bytes can differ from what a step recorded because Save replaces the
    // image without adding a step.
    if (!PutBytes(rom_->image, step.changes, TChangeSide::Before))
        return Failure("The values have changed since: nothing was undone.");
    --rom_->done;
    rom_->draw = step.drawBefore;
    return Success();
}

TJson TWebSession::Redo() {
    if (!rom_ || rom_->done == rom_->steps.size())
        return Failure("There is nothing to redo.");
    TStep& step = rom_->steps[rom_->done];
    // The mirror of Undo: the step at `done` is written forward, and only then is it counted as in
    // force.
    if (!PutBytes(rom_->image, step.changes, TChangeSide::After))
        return Failure("The values have changed since: nothing was redone.");
    ++rom_->done;
    rom_->draw = step.drawAfter;
    return Success();
}

// ---- Saving ----

TAppliedEdits TWebSession::Written() const {
    // The edits are worked out as a difference and applied to the file as opened, so each save
    // starts from the same bytes instead of building on the last one. Here the lab and partner
    // settings take effect. The caller must have checked that a ROM is open.
    const TRomImage& opened = rom_->opened;
    return ApplyEdits(
        opened, rom_->version,
        EditsBetween(opened, rom_->image, rom_->version, labFollows_, partnerFollows_));
}

std::string TWebSession::BaseName() const {
    // Only the last extension goes: "red.v2.gb" gives "red.v2". A name with no dot, or whose only
    // dot comes first, as in ".gb", is kept whole so that the result is never empty for it.
    const std::string& name = rom_->name;
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

TJson TWebSession::SaveQuestions() const {
    TJson questions = TJson::array();
    // An empty list means there is nothing to ask; Save itself reports that no ROM is open.
    if (!rom_)
        return questions;
    // Writing at the English sites of a game laid out otherwise overwrites its code.
    if (rom_->layout.status == TLayoutStatus::Unknown)
        questions.push_back(UnknownLayoutWarning(rom_->version, rom_->layout) + "\n\n" +
                            SaveAnywayQuestion);
    // The game tells the player's choice apart by species.
    if (!IsYellow(rom_->version)) {
        const auto starters = ReadStarterSites(rom_->image, rom_->version).starters;
        // The numbers of the equal pair count from 1, hence the - 1 when the shared species is
        // looked up.
        if (const auto equal = EqualStarters(starters))
            questions.push_back(
                EqualStartersWarning(*equal, starters[static_cast<std::size_t>(equal->first - 1)]) +
                " " + SaveAnywayQuestion);
    }
    return questions;
}

TWebSession::TDownload TWebSession::Save() {
    if (!rom_)
        return {Failure("No ROM is open."), {}};
    // An error returns before anything is stored, so a failed save leaves the current image and
    // "modified" as they were.
    TAppliedEdits written = Written();
    if (written.error)
        return {Failure(*written.error), {}};
    std::string message = SavedMessage(rom_->version);
    // Parts of Oak's lab or of the partner that another hack changed keep their bytes; say which
    // and why.
    for (const std::string& note : written.notes)
        message += "\n\n" + note;
    if (!rom_->draw.empty())
        message += "\n\nRandomize: " + rom_->draw;
    // `saved` has to be copied before the image is moved from. Afterwards the shown image and the
    // saved bytes agree, including what the lab and partner settings wrote, so View reports no
    // modification. The steps are kept.
    rom_->saved = written.image.Bytes();
    rom_->image = std::move(written.image);
    TJson result = Success();
    result["name"] = rom_->name;
    result["message"] = message;
    return {result, rom_->saved};
}

TWebSession::TDownload TWebSession::ExportPatch(const std::string& format) {
    if (!rom_)
        return {Failure("No ROM is open."), {}};
    // PatchFormatOf is asked with a file extension, so "ips" is looked up as ".ips".
    const std::optional<TPatchFormat> kind = PatchFormatOf("." + format);
    if (!kind)
        return {Failure("A patch is IPS or BPS, not " + Quoted(format) + "."), {}};
    const TAppliedEdits written = Written();
    if (written.error)
        return {Failure(*written.error), {}};
    // What Save would write is compared, not the shown image, so a change that comes only from the
    // lab or partner settings still counts as something to export.
    if (written.image.Bytes() == rom_->opened.Bytes()) {
        // No fault: the window says so as information.
        TJson nothing = Failure("There is nothing to export: the values shown are those of " +
                                Quoted(rom_->name) + " as you opened it.");
        nothing["information"] = true;
        return {nothing, {}};
    }
    const char* const formatName = *kind == TPatchFormat::Ips ? "IPS" : "BPS";
    // The patch runs from the file as opened to the full result, so it does not fit a copy saved
    // in between. Nothing in the session changes, and "modified" stays as it was.
    TPatch patch = MakePatch(*kind, rom_->opened.Bytes(), written.image.Bytes());
    if (patch.error)
        return {Failure(std::string("No ") + formatName + " patch was written: " + *patch.error),
                {}};
    const std::string name = BaseName() + (*kind == TPatchFormat::Ips ? ".ips" : ".bps");
    TJson result = Success();
    result["name"] = name;
    result["message"] = std::string(formatName) + " patch written to " + Quoted(name) +
                        ": apply it to the ROM as you opened it, " + Quoted(rom_->name) + ".";
    return {result, std::move(patch.bytes)};
}

TJson TWebSession::ExportEdits() const {
    if (!rom_)
        return Failure("No ROM is open.");
    const TRomImage& opened = rom_->opened;
    TJson result = Success();
    // The same difference that Written applies, with the same settings, so the document holds the
    // edits that a save or a patch would write.
    result["text"] =
        FormatEdits(EditsBetween(opened, rom_->image, rom_->version, labFollows_, partnerFollows_),
                    rom_->version);
    result["name"] = BaseName() + ".json";
    return result;
}

// ---- Pictures ----

TWebSession::TDownload TWebSession::Picture(const std::string& species) const {
    if (!rom_)
        return {Failure("No ROM is open."), {}};
    const auto position = FindSpecies(species);
    if (!position)
        return {Failure(Quoted(species) + " is not a species name"), {}};
    // Read from the image as edited, not from the file as opened.
    const TPictureRead read = ReadFrontPicture(rom_->image, rom_->version, *position);
    if (!read.picture)
        return {Failure(read.error), {}};
    const TShadePicture& shades = read.picture->picture;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(shades.shades.size() * 4);
    for (const std::uint8_t shade : shades.shades) {
        // The mask keeps the index within the four colours, whatever the byte holds: a shade of 6
        // would use colour 2.
        const TColour& colour = read.picture->colours[shade & 3];
        // Four bytes for each pixel, in the order red, green, blue, alpha, with alpha always
        // opaque. The array does not tell its own shape, which is why the width and height go with
        // it.
        rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, 0xFF});
    }
    TJson result = Success();
    result["width"] = shades.PixelWidth();
    result["height"] = shades.PixelHeight();
    return {result, std::move(rgba)};
}

} // namespace gauntry
