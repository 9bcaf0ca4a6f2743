// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonText.h"

#include <cstdio>

namespace gauntry {

namespace {

constexpr std::size_t LineWidth = 100;
constexpr int IndentStep = 2;

std::string Scalar(const TJson& value) {
    return value.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

// One line, with a space after every comma and colon. Gives up (false) once the line would
// pass `limit` bytes: a document is mostly containers too wide for one line, and writing
// each of them out whole only to throw it away made formatting quadratic in the depth.
bool AppendCompact(const TJson& value, std::string& out, std::size_t limit) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            out += first ? "" : ", ";
            first = false;
            out += Scalar(TJson(key));
            out += ": ";
            if (out.size() > limit || !AppendCompact(member, out, limit))
                return false;
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += i ? ", " : "";
            if (!AppendCompact(value[i], out, limit))
                return false;
        }
        out += ']';
    } else {
        out += Scalar(value);
    }
    return out.size() <= limit;
}

// `column` is where the value starts on its line; `indent` is the line's own indent.
void AppendValue(const TJson& value, int indent, std::size_t column, std::string& out) {
    const bool container = value.is_object() || value.is_array();
    std::string compact;
    // A scalar or an empty container is written as it is, however long.
    const std::size_t limit = !container || value.empty() ? std::string::npos
                              : column >= LineWidth       ? 0
                                                          : LineWidth - column;
    if (AppendCompact(value, compact, limit)) {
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
    if (text.size() > MaxShown)
        quoted.insert(quoted.size() - 1, "...");
    return PrintableText(quoted);
}

std::string PrintableText(std::string_view text) {
    std::string out;
    char escape[8];
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        const unsigned first = byte(0);
        // The length of a well-formed character here (no overlong form, no surrogate,
        // nothing past U+10FFFF), or 0.
        std::size_t length = first < 0x80                     ? 1
                             : first >= 0xC2 && first <= 0xDF ? 2
                             : first >= 0xE0 && first <= 0xEF ? 3
                             : first >= 0xF0 && first <= 0xF4 ? 4
                                                              : 0;
        for (std::size_t k = 1; k < length; ++k)
            if ((byte(k) & 0xC0) != 0x80)
                length = 0;
        if ((first == 0xE0 && byte(1) < 0xA0) || (first == 0xED && byte(1) >= 0xA0) ||
            (first == 0xF0 && byte(1) < 0x90) || (first == 0xF4 && byte(1) >= 0x90))
            length = 0;
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02X", first);
            out += escape;
            ++i;
        } else if (first < 0x20 || first == 0x7F || (first == 0xC2 && byte(1) < 0xA0)) {
            std::snprintf(escape, sizeof escape, "\\u%04X", length == 1 ? first : byte(1));
            out += escape;
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace gauntry
