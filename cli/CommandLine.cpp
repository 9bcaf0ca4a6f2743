// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "RunCommandLine.h"

#include "GauntryConfig.h"
#include "core/Randomize.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace gauntry::cli {

// Maps a gauntry-cli argument list to one subcommand's work and an exit code. The constructor
// declares the subcommands and binds each option to a field of the object, and AddRandomize does
// the same for the one whose values are checked while parsing. RunCommandLine parses first, which
// fills those fields, then tests which subcommand was seen and hands its fields to the matching
// Run function. The parser keeps references to the fields, so the object has to stay in place from
// construction until the work is done.
TCommandLine::TCommandLine()
    : app("Shows, exports and applies the starters, the Yellow opening and the rival's battles "
          "of an English Pok\xC3\xA9mon Red, Blue or Yellow ROM, draws random starters, and "
          "writes its species' pictures.",
          "gauntry-cli") {
    // The parser reports this flag by throwing, as it does for help, so RunCommandLine ends in its
    // catch with success before any subcommand runs.
    app.set_version_flag("--version", std::string("gauntry-cli (") + GAUNTRY_PRODUCT_NAME + ") " +
                                          GAUNTRY_VERSION + "\n" + GAUNTRY_LICENCE_LINE);
    // Exactly one subcommand must be given. The last else in RunCommandLine relies on this when it
    // takes randomize without testing for it.
    app.require_subcommand(1);
    // These numbers are plain text, separate from the Exit constants that the code returns, so a
    // changed or added code has to be written here too.
    app.footer("Exit codes: 0 success, 1 a file cannot be read or written, 2 bad usage, invalid "
               "edits, equal starters, evolution data the rival cannot follow or a starter rule "
               "that leaves too few species, 3 apply refused an image of unknown layout, 4 "
               "pictures wrote every picture it could decode but some species have none.");

    // The returned pointer is kept because RunCommandLine asks it afterwards whether this
    // subcommand was parsed. The parser owns the object behind it.
    show = app.add_subcommand("show", "Print every editable value for people to read");
    show->add_option("ROM", showRom, "The ROM file")->required()->type_name("FILE");

    exportCommand = app.add_subcommand(
        "export", "Write every editable value as JSON (standard output by default)");
    exportCommand->add_option("ROM", exportRom, "The ROM file")->required()->type_name("FILE");
    exportCommand->add_option("-o,--output", exportOutput, "Write the JSON into FILE instead")
        ->type_name("FILE");

    applyCommand = app.add_subcommand(
        "apply", "Check every edit of a JSON file, then write them all: into ROM itself, a new "
                 "file or a patch");
    applyCommand->add_option("ROM", apply.rom, "The ROM file")->required()->type_name("FILE");
    // A lone - counts as a positional value, not as an option, so it arrives here as text. The
    // type name only changes the help: whether a file exists is not checked during parsing.
    applyCommand
        ->add_option("EDITS", apply.edits,
                     "JSON edits: any part of what export or randomize writes; - reads them from "
                     "the standard input")
        ->required()
        ->type_name("FILE");
    // The parser sets no exclusions between the output options, the dry run and the force flag, so
    // any combination reaches RunApply, which gets them all in one structure.
    applyCommand
        ->add_option("-o,--output", apply.output,
                     "Write the edited ROM into FILE; ROM stays as it is")
        ->type_name("FILE");
    applyCommand->add_option("--ips", apply.ips, "Write an IPS patch from ROM to the edited ROM")
        ->type_name("FILE");
    applyCommand->add_option("--bps", apply.bps, "Write a BPS patch from ROM to the edited ROM")
        ->type_name("FILE");
    applyCommand->add_flag("--dry-run", apply.dryRun,
                           "List every byte that would change (offset, old, new); write nothing");
    applyCommand->add_flag(
        "--force", apply.force,
        "Write even into an image of unknown layout, or with two equal starters");

    pictures = app.add_subcommand(
        "pictures", "Write each species' front picture as the game draws it, in its colours, "
                    "as DIR/001.png to DIR/151.png");
    pictures->add_option("ROM", picturesRom, "The ROM file")->required()->type_name("FILE");
    pictures
        ->add_option("DIR", picturesFolder,
                     "The folder, made if needed; only the NNN.png files written change")
        ->required()
        ->type_name("DIR");

    AddRandomize();
}

void TCommandLine::AddRandomize() {
    // The values are checked here, so that a mistyped one is a usage error like any other; a
    // validator with no description keeps the help's value names as they are written.
    const auto check = [](auto valid, std::string need) {
        // The parser reads an empty result as accepted and any other text as the error. A count of
        // 0, for example, gives: must be a whole number from 1 to 10000, not "0". Both captures
        // are copies because the validator is called during parsing, long after this method has
        // returned.
        return CLI::Validator(
            [valid, need](std::string& value) {
                return valid(value) ? std::string() : need + ", not \"" + value + "\"";
            },
            "");
    };
    // Both texts are built from the same list of rules, one for the value name and one for the
    // description. A new rule must join the list to show up in the help, since the check itself
    // goes through FindStarterRule.
    std::string rules;
    std::string meanings;
    for (const TStarterRule rule :
         {TStarterRule::ThreeStage, TStarterRule::Basic, TStarterRule::Any}) {
        const std::string name(StarterRuleName(rule));
        rules += (rules.empty() ? "" : "|") + name;
        meanings += (meanings.empty() ? "" : "; ") + name +
                    (rule == TStarterRule::ThreeStage ? " (the default), " : ", ") +
                    std::string(StarterRuleMeaning(rule));
    }

    randomizeCommand = app.add_subcommand(
        "randomize", "Draw random starters and change the rival's levels, as JSON edits for "
                     "apply (standard output by default); a seed gives the same draw on every "
                     "system");
    randomizeCommand->add_option("ROM", randomize.rom, "The ROM file")
        ->required()
        ->type_name("FILE");
    randomizeCommand
        ->add_option("--seed", randomize.seed,
                     "The seed, 0 to 18446744073709551615; without it a new one is drawn. "
                     "Standard error names the seed, the rule and the change")
        ->type_name("N")
        ->check(check([](const std::string& value) { return ParseSeed(value).has_value(); },
                      "must be a whole number from 0 to 18446744073709551615"));
    // The description adds a full stop after the meanings only if the last one does not end with
    // its own. Looking at the last character is valid because the loop above has always added
    // three rules.
    randomizeCommand
        ->add_option("--starters", randomize.starters,
                     "Red and Blue get three starters of three different lines; on Yellow the "
                     "hero's starter, Oak's catch and the following Pok\xC3\xA9mon become one "
                     "species, the rival's starter one of another line. The rival follows the "
                     "starters. Which species may be drawn, their lines read from the ROM's own "
                     "evolution data: " +
                         meanings + (meanings.back() == '.' ? " " : ". ") +
                         std::string(RivalLinesLeftOut()))
        ->type_name(rules)
        ->check(check([](const std::string& value) { return FindStarterRule(value).has_value(); },
                      "must be one of " + rules));
    // The check takes its limits from constants, while the help and the error message spell out
    // -50 and 100. Change them together.
    randomizeCommand
        ->add_option("--rival-levels", randomize.rivalLevels,
                     "Change every level of the rival's battles, the first included (and on "
                     "Yellow his starter's), by PERCENT, -50 to 100: rounded half up and kept "
                     "within 2 to 100; his line follows at the new levels. 0, the default, "
                     "changes no level and writes no rivalBattles")
        ->type_name("PERCENT")
        ->check(check(
            [](const std::string& value) {
                return ParseWholeNumber(value, MinRivalLevelChange, MaxRivalLevelChange)
                    .has_value();
            },
            "must be a whole number from -50 to 100"));
    // The upper limit is likewise a constant in the check and a written 10000 in both texts.
    randomizeCommand
        ->add_option("--count", randomize.count,
                     "Draw COUNT times, 1 (the default) to 10000, for the seeds N, N + 1 and "
                     "on (0 after 18446744073709551615): the documents one after another, "
                     "each with its line on standard error. For comparing draws; apply takes "
                     "one document")
        ->type_name("COUNT")
        ->check(check(
            [](const std::string& value) {
                return ParseWholeNumber(value, 1, MaxDrawCount).has_value();
            },
            "must be a whole number from 1 to 10000"));
    randomizeCommand
        ->add_option("-o,--output", randomize.output, "Write the JSON into FILE instead")
        ->type_name("FILE");
}

// The first argument must be the program's name, as in argv, because the parser skips it.
int RunCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    try {
        // The pointers borrow the text of the caller's strings, which outlive the parse.
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments)
            pointers.push_back(argument.c_str());
        line.app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::ParseError& error) {
        // Prints the help, the version or the error. The parser has codes of its own, such as 105
        // for a failed validation, so anything but 0 becomes the usage error.
        return line.app.exit(error) == 0 ? ExitSuccess : ExitUsageError;
    }

    int code = ExitFileError;
    try {
        // A subcommand converts to true once it has been parsed.
        if (*line.show)
            code = RunShow(line.showRom, std::cout, std::cerr);
        else if (*line.exportCommand)
            code = RunExport(line.exportRom, line.exportOutput, std::cout, std::cerr);
        else if (*line.applyCommand)
            code = RunApply(line.apply, std::cout, std::cerr);
        else if (*line.pictures)
            code = RunPictures(line.picturesRom, line.picturesFolder, std::cout, std::cerr);
        else
            code = RunRandomize(line.randomize, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // Out of memory, mostly; nothing has been written when it happens.
        std::cerr << "gauntry-cli: " << error.what() << "\n";
        return ExitFileError;
    }
    // The C library may swallow a failed write into its buffer; only its error flag tells.
    std::cout.flush();
    // Only a success is overruled, so a more telling code, such as the one for missing pictures,
    // survives. An export to a full disk may return success from RunExport and fail here, ending
    // with 1. The error flag is tested as well because it stays set after an earlier failed write,
    // even when this last flush has nothing left to do.
    if (code == ExitSuccess && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::cerr << "gauntry-cli: Cannot write to the standard output\n";
        return ExitFileError;
    }
    return code;
}

} // namespace gauntry::cli
