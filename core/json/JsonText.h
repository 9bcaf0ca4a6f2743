// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The JSON type of the command-line tool and the way it prints documents: keys in the order
// written, and every object or list that fits on one line kept on one line, so that a party
// member reads as {"species": "Pidgey", "level": 9}.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace gauntry {

using TJson = nlohmann::ordered_json;

// The document as text: two spaces of indent, lines of at most 100 columns where a value
// allows it, a newline at the end.
std::string FormatJson(const TJson& document);

// A text as a JSON string literal (quotes and escapes), cut short after 40 bytes: for
// showing a value from the user's file in a message.
std::string QuotedText(std::string_view text);

// Text that may hold bytes of the user's file, made safe to print: bytes that are not UTF-8 as
// \xNN, control characters (C0, DEL and C1, which the JSON writer leaves as they are) as
// \u00NN, so that nothing in a file can drive the user's terminal.
std::string PrintableText(std::string_view text);

} // namespace gauntry
