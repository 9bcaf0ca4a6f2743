/*
 * Turns JSON values into text that keeps an object or array on one line while it fits and
 * otherwise gives each member its own line, deciding afresh for every nested value. FormatJson
 * starts the recursion at column 0; AppendValue builds the one-line form first and breaks the
 * value only when that is too long. Keys, scalars and the excerpts of QuotedText all pass through
 * Scalar, so they are escaped alike.
 */
#include "JsonText.h"

namespace gauntry::cli {

namespace {

constexpr std::size_t LineWidth = 100;
constexpr int IndentStep = 2;

// Invalid UTF-8 becomes U+FFFD instead of making dump throw; QuotedText relies on this, as its cut
// can split a character.
std::string Scalar(const TJson& value) {
    return value.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

// One line, with a space after every comma and colon.
void AppendCompact(const TJson& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            out += first ? "" : ", ";
            first = false;
            out += Scalar(TJson(key));
            out += ": ";
            AppendCompact(member, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += i ? ", " : "";
            AppendCompact(value[i], out);
        }
        out += ']';
    } else {
        out += Scalar(value);
    }
}

// `column` is where the value starts on its line; `indent` is the line's own indent.
void AppendValue(const TJson& value, int indent, std::size_t column, std::string& out) {
    std::string compact;
    AppendCompact(value, compact);
    const bool container = value.is_object() || value.is_array();
    // Scalars and empty containers cannot be broken, so they may overrun the width, which counts
    // bytes. An array element at indent 2 arrives with column 3, so 97 bytes still fit: 2 + 97 + a
    // comma is 100.
    if (!container || value.empty() || column + compact.size() <= LineWidth) {
        out += compact;
        return;
    }
    const std::string inner(static_cast<std::size_t>(indent + IndentStep), ' ');
    out += value.is_object() ? "{\n" : "[\n";
    std::size_t i = 0;
    for (const auto& [key, member] : value.items()) {
        out += inner;
        std::size_t at = inner.size();
        if (value.is_object()) {
            const std::string name = Scalar(TJson(key)) + ": ";
            out += name;
            at += name.size();
        }
        // A trailing comma takes a column too.
        AppendValue(member, indent + IndentStep, at + 1, out);
        out += ++i < value.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ');
    out += value.is_object() ? '}' : ']';
}

} // namespace

std::string FormatJson(const TJson& document) {
    std::string out;
    AppendValue(document, 0, 0, out);
    out += '\n';
    return out;
}

std::string QuotedText(std::string_view text) {
    constexpr std::size_t MaxShown = 40;
    std::string quoted = Scalar(TJson(std::string(text.substr(0, MaxShown))));
    // The dots go before the closing quote: 41 plain letters show as 40 and the dots, all quoted.
    if (text.size() > MaxShown)
        quoted.insert(quoted.size() - 1, "...");
    return quoted;
}

} // namespace gauntry::cli
