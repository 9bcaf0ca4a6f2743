// SPDX-License-Identifier: GPL-3.0-or-later
// The messages about bad edits quote the user's file: a key, a species name, the bytes where
// the JSON parser stopped. Whatever the file holds, the message must be text a terminal shows
// as it is: valid UTF-8 without control characters, so that no file can drive the terminal
// (a C1 CSI, U+009B, starts an escape sequence on terminals that honour C1 controls).

#include "FolderState.h"

#include "core/json/EditDocument.h"

#include <gtest/gtest.h>

using namespace gauntry;

namespace {

struct TMessageRow {
    const char* name;
    std::string text;     // the edits
    std::string expected; // the message, exactly; or its start, when `quoted` is given
    // The user's bytes as the message must quote them, inside the JSON parser's own words,
    // which are not ours to pin down.
    std::string quoted = {};
};

const TMessageRow Rows[] = {
    {"InvalidUtf8InAString", "{\"starters\": [\"Pikachu\xFF\", null, null]}",
     "the text is not valid JSON: ", "\"Pikachu\\xFF"},
    {"OverlongUtf8InAString",
     "{\"starters\": [\"Pik\xC1\xA1"
     "chu\", null, null]}",
     "the text is not valid JSON: ", "\"Pik\\xC1"},
    {"C1ControlInASpeciesName", R"({"starters": ["\u009b31mRed", null, null]})",
     "starters[0]: \"\\u009B31mRed\" is not a species name"},
    {"DeleteInASpeciesName", R"({"starters": ["A\u007fB", null, null]})",
     "starters[0]: \"A\\u007FB\" is not a species name"},
    {"C1ControlInAKey", R"({"st\u009barters": 1})",
     "\"st\\u009Barters\": is not a key of the edits (known: format, game, layout, starters, "
     "firstRivalBattle, starterLevel, lab, yellowOpening, partner, rivalBattles, "
     "rivalFollowsStarters)"},
    {"EscapeInAKey", R"({"st\u001barters": 1})",
     "\"st\\u001barters\": is not a key of the edits (known: format, game, layout, starters, "
     "firstRivalBattle, starterLevel, lab, yellowOpening, partner, rivalBattles, "
     "rivalFollowsStarters)"},
    // Text that is fine stays as it was written.
    {"AccentsAndFullwidthLetters", "{\"starters\": [\"Pok\xC3\xA9\xEF\xBC\xB0\", null, null]}",
     "starters[0]: \"Pok\xC3\xA9\xEF\xBC\xB0\" is not a species name"},
};

// ctest lists a row by its name.
void PrintTo(const TMessageRow& row, std::ostream* out) {
    *out << row.name;
}

class EditMessageTest : public testing::TestWithParam<TMessageRow> {};

TEST_P(EditMessageTest, ShowsTheFilesTextWithoutControlCharacters) {
    const TParsedEdits parsed = ParseEdits(GetParam().text, TGameVersion::Red);
    ASSERT_TRUE(parsed.error.has_value());
    const std::string message = DescribeEditError(*parsed.error);
    if (GetParam().quoted.empty()) {
        EXPECT_EQ(message, GetParam().expected);
    } else {
        EXPECT_EQ(message.rfind(GetParam().expected, 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().quoted), std::string::npos) << message;
        EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
    }
    EXPECT_TRUE(reliability::IsCleanText(message)) << message;
}

INSTANTIATE_TEST_SUITE_P(Rows, EditMessageTest, testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
