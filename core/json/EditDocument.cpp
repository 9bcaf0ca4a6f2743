// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditDocument.h"

#include "JsonText.h"
#include "core/Rules.h"
#include "model/Species.h"

#include <algorithm>
#include <unordered_set>

namespace gauntry {

namespace {

// Raised inside the checker only; ParseEdits hands it on as a value.
struct TEditFault {
    TEditError error;
};

// Ends the check at the first fault by throwing to ParseEdits. Callers rely on it not returning:
// they read or dereference a value right after the test that guards it. Call it only beneath the
// try block in ParseEdits.
[[noreturn]] void Fail(std::string key, std::string reason) {
    throw TEditFault{{std::move(key), std::move(reason)}};
}

// A key as the messages show it: as written when it is short and printable, else quoted and
// cut short, so that no key from the file can put control characters on the user's terminal.
std::string ShownKey(std::string_view key) {
    // Quotes, dots and opening brackets have a meaning in the paths, so a key holding one is
    // quoted: a key "a.b" cannot be mistaken for member b of a. An empty key is quoted too, as it
    // would otherwise leave nothing to see.
    const bool plain =
        !key.empty() && key.size() <= 40 && std::all_of(key.begin(), key.end(), [](char c) {
            // Bytes of UTF-8 letters outside ASCII fail this test whether char is signed (they are
            // negative) or unsigned (they are above 0x7E).
            return c >= 0x20 && c <= 0x7E && c != '"' && c != '.' && c != '[';
        });
    return plain ? std::string(key) : QuotedText(key);
}

// The path must already be in its shown form, since only the key goes through ShownKey. An empty
// path stands for the document itself, so a top-level key gets no leading dot.
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? ShownKey(key) : path + "." + ShownKey(key);
}

// Indexes count from 0: the second starter is "starters[1]".
std::string Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// The escapes are the UTF-8 bytes of the accented e, spelled out so that the text does not depend
// on the source file's encoding.
std::string FamilyName(TGameVersion version) {
    return IsYellow(version) ? "Pok\xC3\xA9mon Yellow" : "Pok\xC3\xA9mon Red and Blue";
}

// A key given twice would leave it to the parser which one counts; the document is refused
// instead. This pass also reports text that is not JSON, before any value is looked at.
class TDuplicateKeyFinder {
public:
    using number_integer_t = TJson::number_integer_t;
    using number_unsigned_t = TJson::number_unsigned_t;
    using number_float_t = TJson::number_float_t;
    using string_t = TJson::string_t;
    using binary_t = TJson::binary_t;

    // Set just before a callback returns false, which stops the parser; empty after a run means
    // the text was JSON with no key given twice.
    std::optional<TEditError> fault;

    // The public methods carry the names and signatures that nlohmann's sax_parse calls. A plain
    // value is complete as soon as it is reported; an object or list is complete at its end.
    bool null() { return Completed(); }
    bool boolean(bool) { return Completed(); }
    bool number_integer(number_integer_t) { return Completed(); }
    bool number_unsigned(number_unsigned_t) { return Completed(); }
    bool number_float(number_float_t, const string_t&) { return Completed(); }
    bool string(string_t&) { return Completed(); }
    bool binary(binary_t&) { return Completed(); }

    // The surrounding list's index does not move yet, so that it still points at this object while
    // its members are read.
    bool start_object(std::size_t) {
        frames_.push_back({true, {}, {}, 0});
        return true;
    }
    // Names are compared within one object, so two party members may each have a "level". The
    // frame's own key is not part of Path(), which is why the name is joined to it for the
    // message.
    bool key(string_t& name) {
        TFrame& frame = frames_.back();
        if (!frame.keys.insert(name).second) {
            fault = TEditError{Join(Path(), name), "is given twice"};
            return false;
        }
        frame.key = name;
        return true;
    }
    bool end_object() {
        // The frame goes first, so that Completed counts this object in the container around it
        // and not in itself.
        frames_.pop_back();
        return Completed();
    }
    bool start_array(std::size_t) {
        frames_.push_back({false, {}, {}, 0});
        return true;
    }
    bool end_array() {
        frames_.pop_back();
        return Completed();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        std::string_view what = error.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> the words.
        if (const auto end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
        // The parser quotes the bytes it stopped at, as they are in the file.
        fault = TEditError{"", "the text is not valid JSON: " + PrintableText(what)};
        return false;
    }

private:
    // One container that is open at the moment, the outermost first in frames_. An object uses
    // keys and key, a list uses index.
    struct TFrame {
        bool object;
        std::unordered_set<std::string> keys;
        std::string key;   // the object's member being read
        std::size_t index; // the array's element being read
    };

    // Moves a surrounding list on to its next element. Inside an object or at the top level there
    // is nothing to count. The true it returns tells the parser to go on.
    bool Completed() {
        if (!frames_.empty() && !frames_.back().object)
            ++frames_.back().index;
        return true;
    }

    // Where the innermost container sits, as the error keys spell it.
    std::string Path() const {
        std::string path;
        // Stops before the last frame, because each frame tells where the next one sits. For a key
        // in the second rival battle the frames are the document (key "rivalBattles"), the list
        // (index 1) and the battle, which gives "rivalBattles[1]".
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i)
            path = frames_[i].object ? Join(path, frames_[i].key) : Item(path, frames_[i].index);
        return path;
    }

    std::vector<TFrame> frames_;
};

// Words a refused value for the end of a message, as in "not a list". Strings go through
// QuotedText, since they come from the file as they are.
std::string TypeOf(const TJson& value) {
    if (value.is_object())
        return "an object";
    if (value.is_array())
        return "a list";
    if (value.is_string())
        return QuotedText(value.get_ref<const std::string&>());
    return value.dump(); // numbers, true, false, null: short, and as the user wrote them
}

// Turns one parsed document into an edit set. Each key has a method that checks its value and
// stores it in edits_, or leaves through Fail. edits_ and battleIndex_ grow during the run, so
// each document needs a new checker.
class TEditChecker {
public:
    explicit TEditChecker(TGameVersion version) : version_(version) {}

    TEditSet Check(const TJson& document) {
        if (!document.is_object())
            Fail("", "the edits must be one JSON object ({ ... }), not " + TypeOf(document));
        // No key is required, not even format or game: an empty object passes and leaves the edit
        // set at its defaults.
        for (const auto& [key, value] : document.items()) {
            if (key == "format")
                CheckFormat(value);
            else if (key == "game")
                CheckGame(value);
            else if (key == "layout")
                continue; // what export found; it has no bearing on what apply writes
            else if (key == "starters")
                Starters(value);
            else if (key == "firstRivalBattle")
                FirstRivalBattle(value);
            else if (key == "starterLevel")
                StarterLevel(value);
            else if (key == "lab")
                Lab(value);
            else if (key == "partner")
                Partner(value);
            else if (key == "rivalFollowsStarters")
                edits_.rivalFollowsStarters = Flag(key, value);
            else if (key == "yellowOpening")
                YellowOpening(value);
            else if (key == "rivalBattles")
                RivalBattles(value);
            else
                Fail(ShownKey(key),
                     "is not a key of the edits (known: format, game, layout, starters, "
                     "firstRivalBattle, starterLevel, lab, yellowOpening, partner, "
                     "rivalBattles, rivalFollowsStarters)");
        }
        return edits_;
    }

private:
    void CheckFormat(const TJson& value) {
        // The integer test comes first, so 1.0 and "1" are refused as well as 2.
        if (!value.is_number_integer() || value.get<std::int64_t>() != 1)
            Fail("format", "must be 1, the only format this tool knows, not " + TypeOf(value));
    }

    void CheckGame(const TJson& value) {
        if (!value.is_string())
            Fail("game",
                 "must be a game's name such as \"Pok\xC3\xA9mon Red\", not " + TypeOf(value));
        const TGameVersion named = VersionFromDisplayName(value.get_ref<const std::string&>());
        if (named == TGameVersion::None)
            Fail("game", TypeOf(value) + " is not \"Pok\xC3\xA9mon Red\", \"Pok\xC3\xA9mon Blue\" "
                                         "or \"Pok\xC3\xA9mon Yellow\"");
        // Only the family has to match: edits that name Red are accepted for a Blue ROM, but not
        // for Yellow.
        if (IsYellow(named) != IsYellow(version_))
            Fail("game", "names " + std::string(VersionDisplayName(named)) + ", but the ROM is " +
                             std::string(VersionDisplayName(version_)));
    }

    // The flag names the family the key belongs to, true for Yellow; it does not describe the ROM.
    void RequireFamily(const std::string& key, bool yellow) const {
        if (IsYellow(version_) != yellow)
            Fail(key, "belongs to " +
                          FamilyName(yellow ? TGameVersion::Yellow : TGameVersion::Red) +
                          ", but the ROM is " + std::string(VersionDisplayName(version_)));
    }

    // Nothing returned means null was given, which leaves the species as it is. An unknown name
    // never comes back as nothing; it fails.
    static std::optional<int> Species(const std::string& key, const TJson& value) {
        if (value.is_null())
            return std::nullopt;
        if (!value.is_string())
            Fail(key, "must be a species name or null, not " + TypeOf(value));
        const auto position = FindSpecies(value.get_ref<const std::string&>());
        if (!position)
            Fail(key, TypeOf(value) + " is not a species name");
        return position;
    }

    static std::uint8_t Level(const std::string& key, const TJson& value, int min = MinLevel,
                              int max = MaxLevel) {
        // The parser stores a negative number as signed and 5.0 as a float, so both fail the first
        // test. The range is compared in 64 bits before the value is narrowed: 261 cast to a byte
        // first would pass as 5.
        if (!value.is_number_unsigned() ||
            value.get<std::uint64_t>() < static_cast<std::uint64_t>(min) ||
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
            Fail(key, "must be a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max) + ", not " + TypeOf(value));
        return static_cast<std::uint8_t>(value.get<std::uint64_t>());
    }

    // Both keys may be missing, and {} changes nothing. A null species means the same as a missing
    // one, but a null level is refused, because Level takes numbers only.
    static TMemberEdit Member(const std::string& key, const TJson& value) {
        if (!value.is_object())
            Fail(key, "must be an object with species and level, not " + TypeOf(value));
        TMemberEdit member;
        for (const auto& [name, field] : value.items()) {
            if (name == "species")
                member.species = Species(Join(key, name), field);
            else if (name == "level")
                member.level = Level(Join(key, name), field);
            else
                Fail(Join(key, name), "is not a key of a Pok\xC3\xA9mon (known: species, level)");
        }
        return member;
    }

    // The exact count lets callers index the list without a further check. It also means that a
    // change to one entry needs the whole list, as in ["Eevee", null, null] for the first starter.
    static const TJson& List(const std::string& key, const TJson& value, std::size_t count,
                             const std::string& what) {
        if (!value.is_array() || value.size() != count)
            Fail(key, "must be a list of " + std::to_string(count) + " " + what + ", not " +
                          (value.is_array() ? "a list of " + std::to_string(value.size())
                                            : TypeOf(value)));
        return value;
    }

    void Starters(const TJson& value) {
        const std::string key = "starters";
        RequireFamily(key, false);
        List(key, value, 3, "species names (null leaves one as it is)");
        for (std::size_t i = 0; i < 3; ++i)
            edits_.starters[i] = Species(Item(key, i), value[i]);
    }

    void FirstRivalBattle(const TJson& value) {
        const std::string key = "firstRivalBattle";
        RequireFamily(key, false);
        List(key, value, 3, "Pok\xC3\xA9mon, one per case");
        // An entry for a case that stays as it is must be {} or have a null species; a bare null
        // is refused by Member.
        for (std::size_t i = 0; i < 3; ++i)
            edits_.firstRivalBattle[i] = Member(Item(key, i), value[i]);
    }

    void StarterLevel(const TJson& value) {
        const std::string key = "starterLevel";
        RequireFamily(key, false);
        // Null is accepted here, unlike for a member's level, and leaves the level unset. The
        // bounds are those of the starter level, not Level's defaults.
        if (!value.is_null())
            edits_.starterLevel = Level(key, value, MinStarterLevel, MaxStarterLevel);
    }

    static bool Flag(const std::string& key, const TJson& value) {
        if (!value.is_boolean())
            Fail(key, "must be true or false, not " + TypeOf(value));
        return value.get<bool>();
    }

    // true or false says whether Oak's lab follows the starters; the report that export
    // writes there has no bearing on what apply writes.
    void Lab(const TJson& value) {
        // The family is checked before the kind of value, so even an exported report is refused
        // for a ROM of the other family.
        RequireFamily("lab", false);
        if (!value.is_object())
            edits_.lab = Flag("lab", value);
    }

    // The same for whether the game follows Yellow's partner.
    void Partner(const TJson& value) {
        RequireFamily("partner", true);
        if (!value.is_object())
            edits_.partner = Flag("partner", value);
    }

    void YellowOpening(const TJson& value) {
        const std::string key = "yellowOpening";
        RequireFamily(key, true);
        if (!value.is_object())
            Fail(key, "must be an object, not " + TypeOf(value));
        for (const auto& [name, field] : value.items()) {
            // The path is made once, so that the members' own faults carry it on, as in
            // "yellowOpening.heroStarter.level".
            const std::string path = Join(key, name);
            if (name == "oakCatches")
                edits_.oakCatches = Member(path, field);
            else if (name == "following")
                edits_.following = Species(path, field);
            else if (name == "heroStarter")
                edits_.heroStarter = Member(path, field);
            else if (name == "rivalStarter")
                edits_.rivalStarter = Member(path, field);
            else
                Fail(path, "is not a key of yellowOpening (known: oakCatches, following, "
                           "heroStarter, rivalStarter)");
        }
    }

    static int Location(const std::string& key, const TJson& value) {
        // A number that is negative, fractional or too large falls past both tests to the last
        // message. A string is looked up as a name, so an index in quotes is not read as a number.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() < LocationCount)
            return static_cast<int>(value.get<std::uint64_t>());
        if (value.is_string()) {
            if (const auto location = FindLocation(value.get_ref<const std::string&>()))
                return *location;
            Fail(key, TypeOf(value) + " is not a battle location (\"Route 22 (1)\" ... "
                                      "\"Indigo Plateau\")");
        }
        Fail(key, "must be a location's name or its index 0 to 6, not " + TypeOf(value));
    }

    // Finds the table's entry for a location and the case given with it. The case is a pointer so
    // that a missing key can be told from a value; null counts as missing.
    TRivalBattle Battle(const std::string& key, int location, const TJson* caseValue) const {
        const std::string name(LocationName(location));
        if (!LocationHasCases(version_, location)) {
            if (caseValue && !caseValue->is_null())
                Fail(Join(key, "case"), "must be null: " + name + " has a single party on " +
                                            std::string(VersionDisplayName(version_)));
            // Depends on the battle table having an entry without a case for each location that
            // LocationHasCases denies, as the result is dereferenced unchecked.
            return *FindRivalBattle(version_, location, NoCase);
        }
        if (!caseValue || caseValue->is_null())
            Fail(Join(key, "case"), "is needed for " + name + ": 1, 2 or 3");
        if (!caseValue->is_number_unsigned() ||
            caseValue->get<std::uint64_t>() < static_cast<std::uint64_t>(FirstCase) ||
            caseValue->get<std::uint64_t>() > static_cast<std::uint64_t>(LastCase))
            Fail(Join(key, "case"), "must be 1, 2 or 3, not " + TypeOf(*caseValue));
        // The location and case have passed their checks by now; the lookup relies on the table
        // holding all three cases here.
        return *FindRivalBattle(version_, location,
                                static_cast<int>(caseValue->get<std::uint64_t>()));
    }

    void RivalBattles(const TJson& value) {
        const std::string key = "rivalBattles";
        if (!value.is_array())
            Fail(key, "must be a list of battles, not " + TypeOf(value));
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string entryKey = Item(key, i);
            const TJson& entry = value[i];
            if (!entry.is_object())
                Fail(entryKey,
                     "must be an object with location, case and party, not " + TypeOf(entry));
            // The members are collected first and judged afterwards, because they may come in any
            // order while the case and the party's size depend on the location. The pointers refer
            // into the document, which outlives the loop.
            const TJson* location = nullptr;
            const TJson* caseValue = nullptr;
            const TJson* party = nullptr;
            for (const auto& [name, field] : entry.items()) {
                if (name == "location")
                    location = &field;
                else if (name == "case")
                    caseValue = &field;
                else if (name == "party")
                    party = &field;
                else if (name != "offset") // the table decides where a party lives
                    Fail(Join(entryKey, name),
                         "is not a key of a rival battle (known: location, case, offset, party)");
            }
            if (!location)
                Fail(entryKey, "needs a location: its name, such as \"Route 22 (1)\", or its "
                               "index 0 to 6");

            TPartyEdit edit{
                Battle(entryKey, Location(Join(entryKey, "location"), *location), caseValue), {}};
            // Compares the battles found, not the text, so a location given once by name and once
            // by index is still seen as the same battle.
            for (std::size_t j = 0; j < edits_.rivalBattles.size(); ++j) {
                const TRivalBattle& earlier = edits_.rivalBattles[j].battle;
                if (earlier.location == edit.battle.location &&
                    earlier.caseNumber == edit.battle.caseNumber)
                    Fail(entryKey, "names the same battle as " + Item(key, battleIndex_[j]));
            }
            // A battle without a party is kept, with no change to its members.
            if (party) {
                const std::string partyKey = Join(entryKey, "party");
                // The size comes from the battle table, so edits can neither lengthen nor shorten
                // a party. Members beyond it keep their defaults, and FormatEdits does not read
                // them.
                const auto size = static_cast<std::size_t>(edit.battle.size);
                if (!party->is_array() || party->size() != size)
                    Fail(partyKey,
                         std::string(LocationName(edit.battle.location)) + " has " +
                             std::to_string(size) +
                             " Pok\xC3\xA9mon, so party must be a "
                             "list of " +
                             std::to_string(size) + ", not " +
                             (party->is_array() ? "a list of " + std::to_string(party->size())
                                                : TypeOf(*party)));
                for (std::size_t k = 0; k < size; ++k)
                    edit.members[k] = Member(Item(partyKey, k), (*party)[k]);
            }
            // The two lists grow together: battleIndex_[j] belongs to rivalBattles[j], which the
            // message about a repeated battle depends on.
            edits_.rivalBattles.push_back(edit);
            battleIndex_.push_back(i);
        }
    }

    TGameVersion version_;
    TEditSet edits_;
    std::vector<std::size_t> battleIndex_; // where in the list each kept battle was given
};

} // namespace

// Reads the text twice: first for broken JSON and repeated keys, then into a tree for the checker.
// The edits are assigned only once Check has returned, so after an error they are still the
// defaults and not a half-filled set.
TParsedEdits ParseEdits(std::string_view text, TGameVersion version) {
    TParsedEdits result;
    if (version == TGameVersion::None) {
        result.error = TEditError{"", "the ROM names no game this tool knows"};
        return result;
    }
    try {
        TDuplicateKeyFinder finder;
        TJson::sax_parse(text.begin(), text.end(), &finder);
        // The finder's fault tells why the parser stopped, so the result of sax_parse is not
        // needed. Returning here keeps the second pass from seeing a text that has already been
        // refused.
        if (finder.fault) {
            result.error = finder.fault;
            return result;
        }
        result.edits = TEditChecker(version).Check(TJson::parse(text.begin(), text.end()));
    } catch (const TEditFault& fault) {
        result.error = fault.error;
    } catch (const TJson::exception& error) {
        // Catches what the library itself throws while the tree is built or its values are read,
        // so that this too reaches the caller as an error value.
        result.error = TEditError{"", "the text is not valid JSON: " + PrintableText(error.what())};
    }
    return result;
}

namespace {

// Writes null for no species, which Species reads back as no change.
TJson SpeciesJson(std::optional<int> species) {
    return species ? TJson(std::string(SpeciesName(*species))) : TJson(nullptr);
}

// The species is written even when it is null, but an unset level is left out, since Level would
// refuse a null on the way back.
TJson MemberJson(const TMemberEdit& member) {
    TJson json{{"species", SpeciesJson(member.species)}};
    if (member.level)
        json["level"] = *member.level;
    return json;
}

} // namespace

std::string FormatEdits(const TEditSet& edits, TGameVersion version) {
    TJson document;
    document["format"] = 1;
    document["game"] = std::string(VersionDisplayName(version));
    if (IsYellow(version)) {
        TJson opening = TJson::object();
        if (Given(edits.oakCatches))
            opening["oakCatches"] = MemberJson(edits.oakCatches);
        if (edits.following)
            opening["following"] = SpeciesJson(edits.following);
        if (Given(edits.heroStarter))
            opening["heroStarter"] = MemberJson(edits.heroStarter);
        if (Given(edits.rivalStarter))
            opening["rivalStarter"] = MemberJson(edits.rivalStarter);
        if (!opening.empty())
            document["yellowOpening"] = opening;
        // Written only when switched off; a missing key leaves the edit set's default when read
        // back. The lab follows the same rule below.
        if (!edits.partner)
            document["partner"] = false;
    } else {
        // One starter is enough to write all three, as the checker takes no shorter list. A change
        // to the second alone becomes null, its name, null.
        if (std::any_of(edits.starters.begin(), edits.starters.end(),
                        [](const auto& starter) { return starter.has_value(); })) {
            TJson starters = TJson::array();
            for (const auto& starter : edits.starters)
                starters.push_back(SpeciesJson(starter));
            document["starters"] = starters;
        }
        // Cases without a change are written as members with a null species, which keeps the
        // others at their positions.
        if (std::any_of(edits.firstRivalBattle.begin(), edits.firstRivalBattle.end(), Given)) {
            TJson members = TJson::array();
            for (const TMemberEdit& member : edits.firstRivalBattle)
                members.push_back(MemberJson(member));
            document["firstRivalBattle"] = members;
        }
        if (edits.starterLevel)
            document["starterLevel"] = *edits.starterLevel;
        if (!edits.lab)
            document["lab"] = false;
    }
    // The reverse of lab and partner: here the key is written when the flag is on.
    if (edits.rivalFollowsStarters)
        document["rivalFollowsStarters"] = true;
    if (!edits.rivalBattles.empty()) {
        TJson battles = TJson::array();
        for (const TPartyEdit& edit : edits.rivalBattles) {
            TJson party = TJson::array();
            // Runs over the battle's own size and not the length of members, so that the list has
            // the length RivalBattles demands.
            for (int k = 0; k < edit.battle.size; ++k)
                party.push_back(MemberJson(edit.members[static_cast<std::size_t>(k)]));
            // The library makes an object of a braced list when each item is a pair that starts
            // with a string, so every item here must keep that shape or the battle becomes a list.
            battles.push_back(TJson{
                {"location", std::string(LocationName(edit.battle.location))},
                {"case",
                 edit.battle.caseNumber == NoCase ? TJson(nullptr) : TJson(edit.battle.caseNumber)},
                {"party", party},
            });
        }
        document["rivalBattles"] = battles;
    }
    return FormatJson(document);
}

std::string DescribeEditError(const TEditError& error) {
    return error.key.empty() ? error.reason : error.key + ": " + error.reason;
}

} // namespace gauntry
