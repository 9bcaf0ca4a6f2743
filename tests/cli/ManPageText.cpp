// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManPageText.h"

#include <regex>

namespace gauntry::clitest {

namespace {

// Each piece keeps its newline, so "a\nb" is visited as "a\n" and then "b"; empty text is not
// visited at all.
template <typename Visit> void ForEachLine(const std::string& text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        visit(text.substr(start, end - start));
        start = end;
    }
}

// Needs a line that starts with a four-character macro such as ".SH ". Newlines and quotes go from
// the end, then one quote from the front: .SH "SEE ALSO" gives SEE ALSO.
std::string Heading(const std::string& line) {
    std::string heading = line.substr(4);
    while (!heading.empty() && (heading.back() == '\n' || heading.back() == '"'))
        heading.pop_back();
    return heading.empty() || heading.front() != '"' ? heading : heading.substr(1);
}

} // namespace

std::map<std::string, std::string> ManSections(const std::string& page) {
    std::map<std::string, std::string> sections;
    std::string section, subsection;
    ForEachLine(page, [&](const std::string& line) {
        if (line.rfind(".SH ", 0) == 0) {
            section = Heading(line);
            // Otherwise text after a new .SH would be filed under the previous section's
            // subsection.
            subsection.clear();
        } else if (line.rfind(".SS ", 0) == 0) {
            subsection = Heading(line);
        } else {
            // Lines before the first heading go under the empty key; a repeated heading adds to
            // its earlier text.
            sections[subsection.empty() ? section : section + "/" + subsection] += line;
        }
    });
    return sections;
}

std::string EntryLabels(const std::string& roff) {
    std::string labels;
    bool next = false;
    ForEachLine(roff, [&](const std::string& line) {
        if (next)
            labels += line;
        // Set after the test above, so the label is the line following .TP, not .TP itself.
        next = line.rfind(".TP", 0) == 0;
    });
    return labels;
}

std::set<std::string> OptionsNamedIn(const std::string& text) {
    std::string plain = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    plain = std::regex_replace(plain, std::regex(R"(\\-)"), "-");
    // A dash counts only at the start or after white space or "[", so "dry-run" names no option.
    static const std::regex option(R"((?:^|[\s\[])(--?[a-z][a-z-]*))");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(plain.begin(), plain.end(), option);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

} // namespace gauntry::clitest
