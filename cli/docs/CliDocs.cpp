// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliDocs.h"

#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

namespace gauntry::cli::docs {

namespace {

// Text as roff prints it: a backslash escaped, and a line never starting with a control
// character.
std::string Roff(const std::string& text) {
    // roff takes a line that begins with a full stop or an apostrophe as a request and would not
    // print it. The escape \& prints nothing but stands first, so ".gb files" goes out as "\&.gb
    // files" and reads as text.
    std::string out = text.empty() || (text[0] != '.' && text[0] != '\'') ? "" : "\\&";
    for (const char c : text)
        out += c == '\\' ? std::string("\\e") : std::string(1, c);
    return out;
}

// A name to be typed as it stands: its hyphens are minus signs, which man keeps as the ASCII
// character where a plain "-" may become a typographic hyphen.
std::string Literal(const std::string& text) {
    // "--dry-run" becomes "\-\-dry\-run". Unlike Roff, this puts no guard before a leading full
    // stop; Bold and Italic need none, since their result begins with a font escape.
    std::string out;
    for (const char c : text)
        out += c == '-' ? std::string("\\-") : c == '\\' ? std::string("\\e") : std::string(1, c);
    return out;
}

// The closing \fR goes back to roman and not to the font in use before, so text made by Bold or
// Italic can't be nested in the other.
std::string Bold(const std::string& text) {
    return "\\fB" + Literal(text) + "\\fR";
}

std::string Italic(const std::string& text) {
    return "\\fI" + Literal(text) + "\\fR";
}

// CLI11's descriptions are phrases; the page prints them as sentences.
std::string Sentence(std::string text) {
    // An empty description stays empty rather than becoming a lone full stop.
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

// A flag expects no value; every other named option expects one.
bool TakesValue(const CLI::Option& option) {
    // A positional gives false too: its own name already stands for the value, so no type name is
    // to follow it.
    return option.nonpositional() && option.get_expected_max() != 0;
}

// This filter and the one in Named are exact opposites, so each option of an app lands in one of
// the two lists and in no other.
std::vector<const CLI::Option*> Positionals(const CLI::App& app) {
    return app.get_options([](const CLI::Option* option) { return !option->nonpositional(); });
}

std::vector<const CLI::Option*> Named(const CLI::App& app) {
    return app.get_options([](const CLI::Option* option) { return option->nonpositional(); });
}

// CLI11 keeps the names without their dashes, so they are put back here. Short names come before
// long ones, and callers rely on it: front() gives "-o" and back() gives "--output". An option
// from Named has at least one name, so both calls are valid on it.
std::vector<std::string> Names(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames())
        names.push_back("-" + name);
    for (const std::string& name : option.get_lnames())
        names.push_back("--" + name);
    return names;
}

// The separator goes in only once out holds something, so an empty list gives an empty text and a
// single word stands alone.
std::string Join(const std::vector<std::string>& words, const char* separator) {
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : separator) + word;
    return out;
}

// "-o, --output FILE" in bold and italics.
std::string OptionLabel(const CLI::Option& option) {
    // Passing true asks CLI11 for the positional name, the only one such an argument has.
    if (!option.nonpositional())
        return Italic(option.get_name(true));
    std::vector<std::string> names;
    for (const std::string& name : Names(option))
        names.push_back(Bold(name));
    std::string label = Join(names, ", ");
    if (TakesValue(option))
        label += " " + Italic(option.get_type_name());
    return label;
}

// One line of the synopsis: the command, its arguments, then each option but help in
// brackets, by its shortest name.
std::string SynopsisLine(const CLI::App& app, const CLI::App& command) {
    std::string line = Bold(app.get_name()) + " " + Bold(command.get_name());
    for (const CLI::Option* option : Positionals(command))
        line += " " + Italic(option->get_name(true));
    for (const CLI::Option* option : Named(command)) {
        // Compared by address, so the help option is left out whatever names it has.
        if (option == command.get_help_ptr())
            continue;
        // Only the first name is used, so "-o, --output" with a FILE value shows as "[-o FILE]".
        std::string item = Bold(Names(*option).front());
        if (TakesValue(*option))
            item += " " + Italic(option->get_type_name());
        line += " [" + item + "]";
    }
    return line;
}

void DescribeOptions(std::ostream& page, const std::vector<const CLI::Option*>& options) {
    // .TP takes the next line as the tag and what follows as its indented text, so the label must
    // stay on one line and the description must start on the next. An empty list writes nothing.
    for (const CLI::Option* option : options)
        page << ".TP\n"
             << OptionLabel(*option) << "\n"
             << Roff(Sentence(option->get_description())) << "\n";
}

// Fits a description to the NAME section, where it follows the program's name and a dash: "Edits a
// ROM." becomes "edits a ROM". The cast to unsigned char is needed because tolower is undefined
// for negative values, which bytes outside ASCII can be where char is signed.
std::string Whatis(std::string description) {
    if (!description.empty()) {
        description[0] =
            static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
        if (description.back() == '.')
            description.pop_back();
    }
    return description;
}

std::vector<const CLI::App*> Commands(const CLI::App& app) {
    // The filter that accepts everything matters: without one, CLI11 returns just the subcommands
    // met while parsing, and the documentation is written from an App that has parsed nothing.
    return app.get_subcommands([](const CLI::App*) { return true; });
}

// Runs of the tool that a reader can copy; every option they use is one the tool takes
// (tests/cli checks that).
const char* const kExamples[][2] = {
    {"gauntry-cli show red.gb", "Print the game, the starters, the first rival battle and every "
                                "later one."},
    {"gauntry-cli export red.gb -o values.json", "Write every value as JSON into values.json."},
    {"gauntry-cli apply red.gb edits.json --dry-run",
     "List each byte that the edits would change, and change nothing."},
    {"gauntry-cli apply red.gb edits.json -o edited.gb",
     "Write the edited ROM into edited.gb; red.gb stays as it is."},
    {"gauntry-cli apply red.gb edits.json --ips starters.ips --bps starters.bps",
     "Write the edits as an IPS and a BPS patch; red.gb stays as it is."},
    {"gauntry-cli pictures red.gb pictures",
     "Write the front picture of every species into the folder pictures, as 001.png to "
     "151.png."},
    {"gauntry-cli randomize red.gb --seed 1234 --rival-levels 20 -o random.json",
     "Draw the starters for seed 1234 and raise the rival's levels by 20%, into random.json; "
     "gauntry-cli apply red.gb random.json then writes them."},
    {"gauntry-cli randomize red.gb | gauntry-cli apply red.gb - -o random.gb",
     "Draw with a new seed (standard error names it) and write the draw into random.gb at "
     "once."},
};

} // namespace

std::string ManPage(const CLI::App& app, const TPageHeading& heading) {
    // roff knows a request by the full stop at the start of a line, so every piece written below
    // ends its line before the next request begins. Text from the App or the heading goes through
    // Roff, Literal or Bold first, the date excepted.
    std::ostringstream page;
    const std::string name = app.get_name();
    std::string title;
    for (const char c : name)
        title += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    page << ".\\\" Written by gauntry_cli_docs from the command line that " << name << " parses.\n";
    // The quotes keep an argument with spaces, such as the product and its version, as one
    // argument of .TH.
    page << ".TH " << Literal(title) << " 1 \"" << heading.date << "\" \"" << Roff(heading.source)
         << "\" \"User Commands\"\n";
    // Tools that index manual pages split this line at the "\-", so it must stay between the name
    // and the description.
    page << ".SH NAME\n" << Literal(name) << " \\- " << Roff(Whatis(app.get_description())) << "\n";

    page << ".SH SYNOPSIS\n";
    bool first = true;
    for (const CLI::App* command : Commands(app)) {
        // roff fills successive lines into one paragraph, so .br before each synopsis but the
        // first keeps every command on a line of its own.
        page << (first ? "" : ".br\n") << SynopsisLine(app, *command) << "\n";
        first = false;
    }
    std::vector<std::string> general;
    // The program's own options show their last name, the long one where there is one, and help is
    // kept here, unlike in SynopsisLine.
    for (const CLI::Option* option : Named(app))
        general.push_back("[" + Bold(Names(*option).back()) + "]");
    page << ".br\n" << Bold(name) << " " << Join(general, " ") << "\n";

    page << ".SH DESCRIPTION\n" << Roff(app.get_description()) << "\n";
    page << ".PP\nEach run does one of the commands below. "
         << "Every command takes the options shown with it; " << Bold("--help")
         << " after a command describes that command.\n";

    page << ".SH COMMANDS\n";
    for (const CLI::App* command : Commands(app)) {
        page << ".SS " << Literal(command->get_name()) << "\n";
        page << SynopsisLine(app, *command) << "\n.PP\n"
             << Roff(Sentence(command->get_description())) << "\n";
        // Positionals come before the named options, the order in which the synopsis just above
        // shows them.
        DescribeOptions(page, Positionals(*command));
        DescribeOptions(page, Named(*command));
    }

    page << ".SH OPTIONS\n";
    DescribeOptions(page, Named(app));

    // The App's footer is the whole text of this section, so anything added to the footer also
    // appears under EXIT STATUS.
    page << ".SH EXIT STATUS\n" << Roff(app.get_footer()) << "\n";

    page << ".SH EXAMPLES\n";
    for (const auto& example : kExamples)
        page << ".TP\n" << Bold(example[0]) << "\n" << Roff(example[1]) << "\n";

    page << ".SH COPYRIGHT\n"
         << Roff(heading.copyright + ". Gauntry! is free software under the GNU General Public "
                                     "License, version 3 or later; it comes with no warranty. "
                                     "/usr/share/doc/gauntry/copyright gives the terms of "
                                     "everything it carries.")
         << "\n";
    // .BR sets its arguments in bold and roman by turns: the name in bold, the section number in
    // roman.
    page << ".SH SEE ALSO\n.BR gauntry (1)\n.PP\n" << Roff(heading.homepage) << "\n";
    return page.str();
}

std::string BashCompletion(const CLI::App& app) {
    const std::string name = app.get_name();
    // A hyphen or other character that is not a letter or digit becomes an underscore, so
    // "gauntry-cli" gives the function "_gauntry_cli".
    std::string function = "_";
    for (const char c : name)
        function += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';

    std::vector<std::string> commandNames;
    for (const CLI::App* command : Commands(app))
        commandNames.push_back(command->get_name());

    std::ostringstream script;
    script << "# bash completion for " << name << "                        -*- shell-script -*-\n"
           << "# Written by gauntry_cli_docs from the command line that " << name << " parses.\n\n";
    // _init_completion comes from the bash-completion package and fills cur, prev, words and
    // cword; with -s it also splits "--option=value" and reports that in split. The loop takes the
    // first word that is a command's name and stops before the word at the cursor, so a command
    // still being typed does not count as chosen.
    script << function << "()\n{\n"
           << "    local cur prev words cword split\n"
           << "    _init_completion -s || return\n\n"
           << "    local command=\"\" i\n"
           << "    for ((i = 1; i < cword; i++)); do\n"
           << "        case ${words[i]} in\n"
           << "            " << Join(commandNames, " | ") << ")\n"
           << "                command=${words[i]}\n"
           << "                break\n"
           << "                ;;\n"
           << "        esac\n"
           << "    done\n\n";

    // Each command's options, and what follows those that take a value: a file name where
    // the value is a FILE, the values where the value's name lists them ("any|basic"),
    // nothing to offer otherwise.
    script << "    local options\n    case $command in\n";
    std::vector<const CLI::App*> scopes = Commands(app);
    // The App itself must come last: its pattern is "*", and bash runs the first branch that
    // matches, so placed earlier it would hide the commands after it.
    scopes.push_back(&app);
    for (const CLI::App* scope : scopes) {
        const bool top = scope == &app;
        script << "        " << (top ? "*" : scope->get_name()) << ")\n";
        std::vector<std::string> options;
        std::vector<std::string> fileOptions;
        std::vector<std::string> otherValued;
        std::vector<std::pair<std::vector<std::string>, std::string>> listed;
        for (const CLI::Option* option : Named(*scope)) {
            const std::vector<std::string> names = Names(*option);
            // Every option is offered by all its names, flags included; just those that take a
            // value go on to the lists below.
            options.insert(options.end(), names.begin(), names.end());
            if (!TakesValue(*option))
                continue;
            std::string values = option->get_type_name();
            if (values.find('|') != std::string::npos) {
                // compgen -W splits its words at spaces, so "any|basic" has to become "any basic".
                for (char& c : values)
                    c = c == '|' ? ' ' : c;
                listed.emplace_back(names, values);
                continue;
            }
            // The comparison is exact: a type name other than "FILE", even one that means a path,
            // goes to the options that offer nothing.
            auto& list = values == "FILE" ? fileOptions : otherValued;
            list.insert(list.end(), names.begin(), names.end());
        }
        if (!fileOptions.empty() || !otherValued.empty() || !listed.empty()) {
            script << "            case $prev in\n";
            // Each branch is written only if it has names, since a case branch without a pattern
            // is a syntax error in bash.
            if (!fileOptions.empty())
                script << "                " << Join(fileOptions, " | ") << ")\n"
                       << "                    _filedir\n"
                       << "                    return\n"
                       << "                    ;;\n";
            for (const auto& [names, values] : listed)
                script << "                " << Join(names, " | ") << ")\n"
                       << "                    COMPREPLY=($(compgen -W \"" << values
                       << "\" -- \"$cur\"))\n"
                       << "                    return\n"
                       << "                    ;;\n";
            // Returning with COMPREPLY unset offers nothing; without this branch the script would
            // go on and suggest commands or files for a value that is neither.
            if (!otherValued.empty())
                script << "                " << Join(otherValued, " | ") << ")\n"
                       << "                    return\n"
                       << "                    ;;\n";
            script << "            esac\n";
        }
        // This stands after the inner case, so it is reached only when the word before the cursor
        // is not an option waiting for its value.
        script << "            options=\"" << Join(options, " ") << "\"\n"
               << "            ;;\n";
    }
    // What no branch has answered is decided in this order: nothing after a split "--option=", the
    // scope's options for a word that begins with a hyphen, the commands while none is chosen, and
    // file names for a command's arguments.
    script << "    esac\n"
           << "    $split && return\n\n"
           << "    if [[ $cur == -* ]]; then\n"
           << "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           << "    elif [[ -z $command ]]; then\n"
           << "        COMPREPLY=($(compgen -W \"" << Join(commandNames, " ")
           << "\" -- \"$cur\"))\n"
           << "    else\n"
           << "        _filedir\n"
           << "    fi\n"
           << "} &&\n"
           << "    complete -F " << function << " " << name << "\n\n"
           << "# ex: filetype=sh\n";
    return script.str();
}

} // namespace gauntry::cli::docs
