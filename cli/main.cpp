// gauntry-cli: every editable value of a Pokémon Red, Blue or Yellow ROM as text or JSON,
// and JSON edits applied all at once, into the ROM, a new file or an IPS or BPS patch.
// This file only reads the command line; the commands live in Commands.cpp.

#include "Commands.h"
#include "GauntryConfig.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>

using namespace gauntry::cli;

int main(int argc, char** argv) {
    CLI::App app{"Shows, exports and applies the starters, the Yellow opening and the rival's "
                 "battles of an English Pok\xC3\xA9mon Red, Blue or Yellow ROM.",
                 "gauntry-cli"};
    app.set_version_flag("--version", std::string("gauntry-cli (") + GAUNTRY_PRODUCT_NAME + ") " +
                                          GAUNTRY_VERSION);
    app.require_subcommand(1);
    app.footer("Exit codes: 0 success, 1 a file cannot be read or written, 2 bad usage, invalid "
               "edits or equal starters, 3 apply refused an image of unknown layout.");

    std::string showRom;
    CLI::App* show = app.add_subcommand("show", "Print every editable value for people to read");
    show->add_option("ROM", showRom, "The ROM file")->required()->type_name("FILE");

    std::string exportRom;
    std::string exportOutput;
    CLI::App* exportCommand = app.add_subcommand(
        "export", "Write every editable value as JSON (standard output by default)");
    exportCommand->add_option("ROM", exportRom, "The ROM file")->required()->type_name("FILE");
    exportCommand->add_option("-o,--output", exportOutput, "Write the JSON into FILE instead")
        ->type_name("FILE");

    TApplyOptions apply;
    CLI::App* applyCommand = app.add_subcommand(
        "apply", "Check every edit of a JSON file, then write them all: into ROM itself, a new "
                 "file or a patch");
    applyCommand->add_option("ROM", apply.rom, "The ROM file")->required()->type_name("FILE");
    applyCommand->add_option("EDITS", apply.edits, "JSON edits: any part of what export writes")
        ->required()
        ->type_name("FILE");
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? ExitSuccess : ExitUsageError;
    }

    int code = ExitFileError;
    try {
        if (*show)
            code = RunShow(showRom, std::cout, std::cerr);
        else if (*exportCommand)
            code = RunExport(exportRom, exportOutput, std::cout, std::cerr);
        else
            code = RunApply(apply, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // Out of memory, mostly; nothing has been written when it happens.
        std::cerr << "gauntry-cli: " << error.what() << "\n";
        return ExitFileError;
    }
    // The C library may swallow a failed write into its buffer; only its error flag tells.
    std::cout.flush();
    if (code == ExitSuccess && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::cerr << "gauntry-cli: Cannot write to the standard output\n";
        return ExitFileError;
    }
    return code;
}
