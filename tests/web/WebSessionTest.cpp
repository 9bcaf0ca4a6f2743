// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's editor, natively: what it writes is what gauntry-cli apply writes for the
// edits it exports, a change writes that value alone, undo gives back the bytes, and every
// refusal leaves the page's ROM as it was.

#include "web/WebSession.h"
#include "core/ApplyEdits.h"
#include "core/Messages.h"
#include "core/json/EditDocument.h"
#include "fixtures/LayoutFixture.h"
#include "fixtures/PatchAppliers.h"
#include "fixtures/PictureFixture.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

namespace gauntry {
namespace {

// Drives the web editor's session directly and checks the JSON and the bytes it hands back. A
// typical test opens a built ROM, sets one value in the view's document, sends the whole document
// to Change and then reads the view, the download or the exports. The yardstick for the bytes is a
// second route that does not use the session: the exported edits are parsed and applied to the ROM
// as first opened. Refusals come back as "ok" false with an "error" text. A session keeps its ROM,
// undo steps and follow settings from call to call, so the order of steps within a test matters.
constexpr TGameVersion AllVersions[] = {TGameVersion::Red, TGameVersion::Blue,
                                        TGameVersion::Yellow};

// Empty `bytes` means "build a fresh ROM of this version", so an empty file cannot be opened
// through here. The name "game.gb" is what later download names and messages are checked against.
// EXPECT is used because gtest's ASSERT macros need a function that returns void.
TWebSession Opened(TGameVersion version, std::vector<std::uint8_t> bytes = {}) {
    TWebSession session;
    const TJson opened =
        session.Open(bytes.empty() ? fixtures::BuildRom(version) : std::move(bytes), "game.gb");
    EXPECT_TRUE(opened["ok"].get<bool>()) << opened.dump();
    return session;
}

// The view's document with one value set, as the page sends it back.
std::string WithValue(const TWebSession& session, const TJson::json_pointer& where, TJson value) {
    TJson document = session.View()["document"];
    // The pointer must name a value that is already there: on an object, operator[] adds a missing
    // key instead of failing, and the document would then carry an extra entry.
    document[where] = std::move(value);
    return document.dump();
}

// What gauntry-cli apply writes: the exported document, read back, over the file as opened.
std::vector<std::uint8_t> AppliedAsTheToolWould(const std::vector<std::uint8_t>& rom,
                                                TGameVersion version, const std::string& edits) {
    const TParsedEdits parsed = ParseEdits(edits, version);
    // The message is built only when the check fails, so the empty optional is not dereferenced
    // for good edits.
    EXPECT_FALSE(parsed.error) << DescribeEditError(*parsed.error);
    // Applied to the ROM the caller passes, not to the session's current one, so edits that left
    // out an earlier change would give different bytes.
    const TAppliedEdits applied = ApplyEdits(TRomImage(rom), version, parsed.edits);
    EXPECT_FALSE(applied.error);
    return applied.image.Bytes();
}

TEST(WebSession, OpenRefusesWhatTheWindowRefusesAndKeepsTheRomOpen) {
    TWebSession session = Opened(TGameVersion::Red);
    // A change is made first so that a refused file has something to lose: the name, the edited
    // value and the undo step are each checked below.
    ASSERT_TRUE(
        session.Change(WithValue(session, "/starters/0"_json_pointer, "Mew"))["ok"].get<bool>());
    // A file of plausible size (32768 bytes) that holds only spaces, an empty one, and one a
    // single byte over the limit: 8 MiB is 8388608 bytes, so the message counts 8388609 and still
    // rounds to 8.0 MiB.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;
    } refused[] = {
        {"notes.txt", std::vector<std::uint8_t>(0x8000, 0x20), InvalidRomMessage()},
        {"empty.gb", {}, InvalidRomMessage()},
        {"huge.gb", std::vector<std::uint8_t>(RomReadLimit.bytes + 1),
         "Cannot open \"huge.gb\": it is 8.0 MiB (8388609 bytes), larger than any Game Boy ROM "
         "(at most 8 MiB)"},
    };
    // One session takes the refusals in a row, so the state has to survive each of them and not
    // just the first.
    for (const auto& file : refused) {
        const TJson result = session.Open(file.bytes, file.name);
        EXPECT_FALSE(result["ok"].get<bool>()) << file.name;
        EXPECT_EQ(result["error"], file.error) << file.name;
        const TJson view = session.View();
        EXPECT_EQ(view["name"], "game.gb");
        EXPECT_EQ(view["document"]["starters"][0], "Mew");
        EXPECT_TRUE(view["canUndo"].get<bool>());
    }
    // The size alone gives the same text as Open does with the bytes in hand. The limit itself is
    // still accepted, as the next check shows.
    EXPECT_EQ(*RomSizeRefusal("huge.gb", RomReadLimit.bytes + 1), refused[2].error);
    EXPECT_FALSE(RomSizeRefusal("red.gb", RomReadLimit.bytes));
}

TEST(WebSession, AnotherLayoutOpensWithTheWindowsWarningAndAsksAtSave) {
    for (const TGameVersion version : AllVersions) {
        const std::vector<std::uint8_t> shifted = fixtures::BuildShiftedRom(version);
        TWebSession session;
        const TJson opened = session.Open(shifted, "hack.gb");
        // An unfamiliar layout is a warning and not a refusal: "ok" is true, and the same text
        // comes back as the question at Save.
        ASSERT_TRUE(opened["ok"].get<bool>());
        const std::string warning = opened["warning"];
        EXPECT_NE(warning.find("does not have the layout of the English"), std::string::npos);
        const TJson questions = session.SaveQuestions();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], warning + "\n\nSave anyway?");
    }
    // This opens a second ROM over the first, and for the expected layout "warning" is present but
    // empty.
    EXPECT_EQ(
        Opened(TGameVersion::Red).Open(fixtures::BuildRom(TGameVersion::Red), "red.gb")["warning"],
        "");
}

TEST(WebSession, AChangeWritesThatValueAloneAndUndoGivesTheBytesBack) {
    // Paths count from 0 and undo texts from 1, so "/firstRivalBattle/2" is case 3 and "party/3"
    // is member 4. Yellow's first three locations have one battle each, so its battle 4 is the
    // second of the group 3 to 5: Pokémon Tower, case 2. Blue has three battles at each location,
    // so 20 = 6 * 3 + 2 is case 3 of the seventh, Indigo Plateau.
    const struct {
        TGameVersion version;
        const char* where;
        TJson value;
        const char* step;
    } changes[] = {
        {TGameVersion::Red, "/starters/0", "Mew", "PokéBall 1"},
        {TGameVersion::Blue, "/starterLevel", 42, "Starter level"},
        {TGameVersion::Red, "/firstRivalBattle/2/level", 9, "First rival battle, case 3, level"},
        {TGameVersion::Yellow, "/yellowOpening/following", "Mew", "Following Pokémon"},
        {TGameVersion::Yellow, "/rivalBattles/4/party/3/species", "Mewtwo",
         "Pokémon Tower, case 2, member 4"},
        {TGameVersion::Blue, "/rivalBattles/20/party/5/level", 77,
         "Indigo Plateau, case 3, member 6, level"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.where);
        const std::vector<std::uint8_t> original = fixtures::BuildRom(change.version);
        TWebSession session = Opened(change.version);
        const TJson::json_pointer where(change.where);
        const TJson result = session.Change(WithValue(session, where, change.value));
        ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();

        TJson view = session.View();
        EXPECT_EQ(view["document"][where], change.value);
        EXPECT_EQ(view["undoText"], std::string("Undo ") + change.step);
        EXPECT_TRUE(view["modified"].get<bool>());
        // Only the value's own sites: the document sent back whole rewrites nothing else.
        const TJson exported = TJson::parse(session.ExportEdits()["text"].get<std::string>());
        // size() counts the export's top-level keys, so this bounds how many parts of the document
        // are named, not how many bytes change.
        EXPECT_LE(exported.size(), 4u) << exported.dump();

        // Undo back to the opened state clears "modified" as well, and the download is then
        // compared with the original byte for byte.
        ASSERT_TRUE(session.Undo()["ok"].get<bool>());
        view = session.View();
        EXPECT_FALSE(view["modified"].get<bool>());
        EXPECT_TRUE(view["canRedo"].get<bool>());
        ASSERT_TRUE(session.Save().json["ok"].get<bool>());
        EXPECT_EQ(session.Save().bytes, original);
        // Redo still works after the two Saves above, so saving must not drop the steps that were
        // undone.
        ASSERT_TRUE(session.Redo()["ok"].get<bool>());
        EXPECT_EQ(session.View()["document"][where], change.value);
    }
}

// The edge a whole document sent back would meet: a short file's values past its end read as
// level 0, and writing them would make the file longer.
TEST(WebSession, AChangeToAShortFileWritesNothingPastItsEnd) {
    // The cut at 0x3A300 leaves 238336 bytes. Battle 0 lies before it and can be edited, while the
    // document sent back still lists the battles beyond it.
    std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Red);
    rom.resize(0x3A300); // Route 22 (1) and Cerulean City within it, the later battles past it
    TWebSession session = Opened(TGameVersion::Red, rom);
    ASSERT_TRUE(
        session.Change(WithValue(session, "/rivalBattles/0/party/1/level"_json_pointer, 12))["ok"]
            .get<bool>());
    const std::vector<std::uint8_t> saved = session.Save().bytes;
    // The length is checked first because growth is the failure looked for here; after that the
    // new level must account for the one differing byte.
    ASSERT_EQ(saved.size(), rom.size());
    EXPECT_EQ(fixtures::Differences(saved, rom).size(), 1u);
}

// Save, Export Patch and Export Edits agree with gauntry-cli apply of the exported edits,
// whatever made them: values, the rival following, a draw, an import, with and without the lab.
TEST(WebSession, SaveWritesWhatTheToolWritesForTheExportedEdits) {
    for (const TGameVersion version : AllVersions) {
        // Oak's lab and Yellow's partner follow, or neither does.
        for (const bool lab : {true, false}) {
            SCOPED_TRACE(std::string(VersionDisplayName(version)) + (lab ? ", lab" : ""));
            const std::vector<std::uint8_t> original = fixtures::BuildRom(version);
            TWebSession session = Opened(version);
            // The settings are made before the first edit, so the whole run, from the starter to
            // the download, happens under them.
            session.SetLabFollows(lab);
            session.SetPartnerFollows(lab);
            const bool yellow = IsYellow(version);
            ASSERT_TRUE(
                session
                    .Change(WithValue(session,
                                      yellow ? "/yellowOpening/heroStarter/species"_json_pointer
                                             : "/starters/2"_json_pointer,
                                      "Dratini"))["ok"]
                    .get<bool>());
            // The steps build on one another: the rival follows the starter just set, the draw
            // then goes over those values, and the level 61 is set last so that a value entered by
            // hand lies on top of the draw.
            ASSERT_TRUE(session.FollowStarters()["ok"].get<bool>());
            // The seed, the rule and the percentage are passed as text, as the fields of a page
            // hold them; "20" reads back as +20%.
            const TJson draw = session.Randomize("1234", "basic", "20");
            ASSERT_TRUE(draw["ok"].get<bool>()) << draw.dump();
            EXPECT_EQ(draw["draw"], "Seed 1234, starters basic, rival levels +20%");
            ASSERT_TRUE(session
                            .Change(WithValue(session, "/rivalBattles/3/party/0/level"_json_pointer,
                                              61))["ok"]
                            .get<bool>());

            const std::string edits = session.ExportEdits()["text"];
            const std::vector<std::uint8_t> expected =
                AppliedAsTheToolWould(original, version, edits);
            // Guards the comparisons below: if the edits came to nothing, the outputs could agree
            // simply by being the untouched ROM.
            ASSERT_NE(expected, original);
            for (const char* format : {"ips", "bps"}) {
                const TWebSession::TDownload patch = session.ExportPatch(format);
                ASSERT_TRUE(patch.json["ok"].get<bool>()) << patch.json.dump();
                EXPECT_EQ(patch.json["name"], std::string("game.") + format);
                std::string problem;
                // The patches are applied by the test fixtures to the original file, so the check
                // does not rest on the session reading its own patches.
                const auto patched = std::string(format) == "ips"
                                         ? fixtures::ApplyIps(original, patch.bytes, problem)
                                         : fixtures::ApplyBps(original, patch.bytes, problem);
                EXPECT_EQ(patched, expected) << problem;
            }

            // The same edits imported into a new page give the same download.
            TWebSession other = Opened(version);
            // A setting that a document does not name stays as the page has it, so the second page
            // is given the same ones before the import.
            other.SetLabFollows(lab);
            other.SetPartnerFollows(lab);
            ASSERT_TRUE(other.ImportEdits(edits, "game.json")["ok"].get<bool>());
            EXPECT_EQ(other.Save().bytes, expected);

            const TWebSession::TDownload saved = session.Save();
            ASSERT_TRUE(saved.json["ok"].get<bool>());
            EXPECT_EQ(saved.bytes, expected);
            EXPECT_EQ(saved.json["name"], "game.gb");
            const std::string message = saved.json["message"];
            // rfind with position 0 looks at the start alone, so this asks whether the message
            // begins with the saved text; the draw may be named anywhere after it.
            EXPECT_EQ(message.rfind(SavedMessage(version), 0), 0u);
            EXPECT_NE(message.find("Randomize: Seed 1234"), std::string::npos);
            EXPECT_FALSE(session.View()["modified"].get<bool>());
        }
    }
}

// The page never writes the file it opened: after a Save the user still holds that file, so
// the exports count from it, and applied to it they give what Save downloads. Red turns Oak's
// lab off between two Saves, where counting from the first download would differ.
TEST(WebSession, ExportsAfterASaveCountFromTheFileAsOpened) {
    for (const TGameVersion version : AllVersions) {
        SCOPED_TRACE(VersionDisplayName(version));
        const bool yellow = IsYellow(version);
        const std::vector<std::uint8_t> original = fixtures::BuildRom(version);
        TWebSession session = Opened(version);
        const auto nothing = session.ExportPatch("bps").json;
        EXPECT_EQ(nothing["error"], "There is nothing to export: the values shown are those of "
                                    "\"game.gb\" as you opened it.");
        // The refusal is flagged as information, which sets it apart from an error. value()
        // supplies false if the key is absent, where operator[] on a const object must not be used
        // with a missing key.
        EXPECT_TRUE(nothing.value("information", false));

        const auto first =
            yellow ? "/yellowOpening/following"_json_pointer : "/starters/0"_json_pointer;
        const auto second = "/rivalBattles/1/party/0/level"_json_pointer;
        std::vector<std::uint8_t> saved;
        // Two rounds of change, save and export. In the second round the exports must still hold
        // the first round's edit, or applying them to the original would not give the second
        // download.
        for (const auto& [where, value] : {std::pair{first, TJson("Mew")}, {second, TJson(33)}}) {
            ASSERT_TRUE(session.Change(WithValue(session, where, value))["ok"].get<bool>());
            if (where == second && !yellow) {
                // Oak's lab followed Mew at the first Save; now it is left as the file has it.
                session.SetLabFollows(false);
            }
            const TWebSession::TDownload download = session.Save();
            ASSERT_TRUE(download.json["ok"].get<bool>()) << download.json.dump();
            saved = download.bytes;
            EXPECT_FALSE(session.View()["modified"].get<bool>());

            const std::string edits = session.ExportEdits()["text"];
            // The yardstick starts from `original` in both rounds, so edits counted from the first
            // download would lack Mew and fail here in the second.
            EXPECT_EQ(AppliedAsTheToolWould(original, version, edits), saved) << edits;
            for (const char* format : {"ips", "bps"}) {
                const TWebSession::TDownload patch = session.ExportPatch(format);
                ASSERT_TRUE(patch.json["ok"].get<bool>()) << patch.json.dump();
                EXPECT_EQ(patch.json["message"],
                          std::string(format[0] == 'i' ? "IPS" : "BPS") +
                              " patch written to \"game." + format +
                              "\": apply it to the ROM as you opened it, \"game.gb\".");
                std::string problem;
                const auto patched = format[0] == 'i'
                                         ? fixtures::ApplyIps(original, patch.bytes, problem)
                                         : fixtures::ApplyBps(original, patch.bytes, problem);
                EXPECT_EQ(patched, saved) << format << ": " << problem;
            }
        }
        // The second Save's exports hold both edits.
        const TJson both = TJson::parse(session.ExportEdits()["text"].get<std::string>());
        EXPECT_EQ(both[first], "Mew") << both.dump();
        // The export lists just the battles that were changed, so battle 1 of the document is
        // entry 0 here and the pointer `second` would not find it.
        EXPECT_EQ(both["rivalBattles"][0]["party"][0]["level"], 33) << both.dump();
        if (!yellow) {
            EXPECT_EQ(both["lab"], false);
            // The lab as the menu item said at the last Save, not as it was at the first.
            TJson labFollowing = both;
            // Taking the key out shows that it matters: without "lab": false the tool lets the lab
            // follow Mew, and the bytes no longer match the download.
            labFollowing.erase("lab");
            EXPECT_NE(AppliedAsTheToolWould(original, version, labFollowing.dump()), saved);
        }
    }
}

// The page says what the partner walks as under its setting, an imported document that names
// the setting sets it, and a part another hack changed is named when the ROM is saved.
TEST(WebSession, TheGameFollowsThePartnerAsItsSettingSays) {
    std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Yellow);
    // Bank 0x3F starts at 0x3F * 0x4000 = 0xFC000, so this byte is in it, 0x30 past the 0xFF270
    // that the message names. One foreign byte is enough for the routine to be left out.
    rom[0xFF2A0] = 0x01; // another hack's bytes where the talk routine goes
    TWebSession session = Opened(TGameVersion::Yellow, rom);
    EXPECT_TRUE(session.View()["partnerFollows"].get<bool>());
    ASSERT_TRUE(
        session
            .Change(WithValue(session, "/yellowOpening/following"_json_pointer, "Bulbasaur"))["ok"]
            .get<bool>());
    EXPECT_EQ(session.View()["followerLook"], "Walks as Bulbasaur");
    EXPECT_EQ(session.View()["followingNote"],
              "Bulbasaur is not the hero's starter: nothing follows until the player owns one, "
              "and every Bulbasaur the player catches then counts as the partner.");
    // The setting alone changes the look, with no value edited: the follower is still Bulbasaur.
    session.SetPartnerFollows(false);
    EXPECT_EQ(session.View()["followerLook"], "Drawn as Pikachu");

    const std::string on = R"js({"yellowOpening": {"following": "Bulbasaur"}})js";
    // The edit in this document is already in place; what is tested is that importing it leaves
    // the setting off, as it has no "partner" key.
    ASSERT_TRUE(session.ImportEdits(on, "on.json")["ok"].get<bool>());
    EXPECT_FALSE(session.PartnerFollows()); // the document does not say
    ASSERT_TRUE(session.ImportEdits(R"js({"partner": true})js", "on.json")["ok"].get<bool>());
    EXPECT_TRUE(session.PartnerFollows());
    const TWebSession::TDownload saved = session.Save();
    // `on` has no "partner" key while the page's setting is on, so the two agree only if the tool
    // lets the game follow the partner when the document is silent. Both routes start from the ROM
    // with the foreign byte.
    EXPECT_EQ(saved.bytes, AppliedAsTheToolWould(rom, TGameVersion::Yellow, on));
    EXPECT_NE(saved.json["message"].get<std::string>().find(
                  "\n\nTalking to the partner was left as it is: bank 0x3F's free space at "
                  "0xFF270 holds bytes this editor did not write."),
              std::string::npos)
        << saved.json.dump();
    ASSERT_TRUE(session.ImportEdits(R"js({"partner": false})js", "off.json")["ok"].get<bool>());
    EXPECT_FALSE(session.PartnerFollows());
    // The next download is the file as opened with the follower alone, which draws Pikachu.
    EXPECT_EQ(session.View()["followerLook"], "Drawn as Pikachu");
}

TEST(WebSession, ABadDocumentOrDrawChangesNothing) {
    TWebSession session = Opened(TGameVersion::Red);
    // The attempts run in the order listed while the table is built, on one session, before the
    // first check. An empty `error` means that just the refusal is checked and not its wording.
    const struct {
        TJson result;
        std::string error;
    } refused[] = {
        {session.ImportEdits("{\"starters\": [\"Mew\"]}", "mine.json"),
         "Invalid edits in \"mine.json\": starters: must be a list of 3 species names (null "
         "leaves one as it is), not a list of 1"},
        {session.ImportEdits("{\"yellowOpening\": {}}", "mine.json"),
         "Invalid edits in \"mine.json\": yellowOpening: belongs to Pokémon Yellow, but the ROM "
         "is Pokémon Red"},
        {session.ImportEdits("not json", "mine.json"), ""},
        {session.Change("{\"starters\": [\"Mewthree\", null, null]}"), ""},
        {session.Change(WithValue(session, "/rivalBattles/2/party/0/level"_json_pointer, 101)),
         "A level is a whole number from 0 to 100."},
        {session.Change(WithValue(session, "/starterLevel"_json_pointer, 0)),
         "Invalid edits: starterLevel: must be a whole number from 1 to 100, not 0"},
        {session.Randomize("12x", "basic", "0"),
         "The seed must be a whole number from 0 to 18446744073709551615."},
        {session.Randomize("1", "legendary", "0"), "\"legendary\" is not a rule for the starters."},
        {session.Randomize("1", "basic", "101"),
         "The rival's level change must be a whole number from -50 to 100."},
    };
    for (const auto& attempt : refused) {
        EXPECT_FALSE(attempt.result["ok"].get<bool>()) << attempt.result.dump();
        if (!attempt.error.empty()) {
            EXPECT_EQ(attempt.result["error"], attempt.error);
        }
    }
    const TJson view = session.View();
    // A refused attempt must not leave an empty undo step behind, and Undo with no step to take
    // back answers "ok" false.
    EXPECT_FALSE(view["canUndo"].get<bool>());
    EXPECT_FALSE(view["modified"].get<bool>());
    EXPECT_FALSE(session.Undo()["ok"].get<bool>());
}

TEST(WebSession, EqualStartersAreAskedAboutAtSave) {
    TWebSession session = Opened(TGameVersion::Blue);
    EXPECT_TRUE(session.SaveQuestions().empty());
    // Ball 1's own species is put into ball 3, so the duplicate does not depend on which starters
    // the built ROM holds.
    const std::string starter = session.View()["document"]["starters"][0];
    // Change accepts the duplicate; the question comes at Save, so a user can pass through such a
    // state while swapping two starters.
    ASSERT_TRUE(
        session.Change(WithValue(session, "/starters/2"_json_pointer, starter))["ok"].get<bool>());
    const TJson questions = session.SaveQuestions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "PokéBalls 1 and 3 both hold " + starter +
                                ": the rival's teams will not follow the player's choice. Save "
                                "anyway?");
    // Yellow has one starter: nothing to ask.
    EXPECT_TRUE(Opened(TGameVersion::Yellow).SaveQuestions().empty());
}

// The page learns every control from here: each path names a value of the document, and each
// location's battles are the document's battles of that location.
TEST(WebSession, TheFormNamesEveryValueOfTheDocument) {
    for (const TGameVersion version : AllVersions) {
        SCOPED_TRACE(VersionDisplayName(version));
        const TJson view = Opened(version).View();
        const TJson& document = view["document"];
        const TJson& form = view["form"];
        EXPECT_EQ(form["species"].size(), 152u);
        std::size_t controls = 0;
        for (const TJson& group : form["starterTab"])
            for (const TJson& control : group["controls"]) {
                // The path arrives as a list of names and indices and is joined step by step:
                // "starters" and 0 become "/starters/0".
                TJson::json_pointer where;
                for (const TJson& step : control["path"])
                    where /= step.is_string() ? step.get<std::string>()
                                              : std::to_string(step.get<int>());
                EXPECT_TRUE(document.contains(where)) << control.dump();
                ++controls;
            }
        // The exact count catches a control that is dropped, which the loop above would not
        // notice, as it checks just those present.
        EXPECT_EQ(controls, IsYellow(version) ? 7u : 10u);
        const TJson& rival = form["rivalTab"];
        std::size_t battles = 0;
        for (const TJson& location : rival["locations"]) {
            // `battles` is the running total before this location, not the location's index. In
            // Yellow it stands at 0, 1 and 2 for the first three locations, which have one battle
            // each; from 3 on there are three per location.
            EXPECT_EQ(location["battles"].size(), IsYellow(version) && battles < 3 ? 1u : 3u)
                << location.dump();
            for (const TJson& index : location["battles"])
                EXPECT_EQ(document["rivalBattles"][index.get<std::size_t>()]["location"],
                          location["name"]);
            battles += location["battles"].size();
        }
        // Together with the names checked in the loop, the equal totals tell that no battle of the
        // document was left out of the form.
        EXPECT_EQ(battles, document["rivalBattles"].size());
        EXPECT_EQ(rival["members"][5]["level"], "Member 6 level");
        // What the page makes before a ROM is open is what it shows once one is.
        const TJson before = FormFor(std::string(VersionDisplayName(version)));
        for (const char* part : {"species", "starterTab", "randomize"})
            EXPECT_EQ(before[part], form[part]) << part;
        EXPECT_EQ(before["rivalTab"]["locations"], rival["locations"]);
        // Red and Blue label the cases with the starters held in the ROM, which is why the labels
        // are not compared with the form made beforehand.
        EXPECT_EQ(rival["caseLabels"][0],
                  IsYellow(version) ? TJson("Case 1") : document["starters"][0]);
    }
}

TEST(WebSession, NoFormForANameOfNoGame) {
    // An unknown name gives a null value instead of an exception, so a caller has to test for it
    // before reading the parts.
    EXPECT_TRUE(FormFor("Pokémon Green").is_null());
}

TEST(WebSession, APictureComesInItsColoursAsRgba) {
    const TWebSession session = Opened(TGameVersion::Red);
    const int mew = *FindSpecies("Mew");
    const TWebSession::TDownload picture = session.Picture("Mew");
    ASSERT_TRUE(picture.json["ok"].get<bool>()) << picture.json.dump();
    const TShadePicture shades = fixtures::FixturePicture(mew);
    const auto colours = fixtures::FixtureColours(mew);
    ASSERT_EQ(picture.json["width"], shades.PixelWidth());
    // Four bytes per pixel: red, green, blue and opacity.
    ASSERT_EQ(picture.bytes.size(), shades.shades.size() * 4);
    // Every 37th pixel is sampled to keep the test short. Each shade is an index into the species'
    // colours; pixel 37, for example, is found at bytes 148 to 151.
    for (std::size_t k = 0; k < shades.shades.size(); k += 37) {
        const TColour& colour = colours[shades.shades[k]];
        EXPECT_EQ(picture.bytes[k * 4], colour.red);
        EXPECT_EQ(picture.bytes[k * 4 + 1], colour.green);
        EXPECT_EQ(picture.bytes[k * 4 + 2], colour.blue);
        EXPECT_EQ(picture.bytes[k * 4 + 3], 0xFF);
    }
    // A name with no picture to give is answered with "ok" false, as other refusals are, and not
    // with an empty picture that claims success.
    EXPECT_FALSE(session.Picture("Missingno.").json["ok"].get<bool>());
    EXPECT_FALSE(session.Picture("Mewthree").json["ok"].get<bool>());
}

} // namespace
} // namespace gauntry
