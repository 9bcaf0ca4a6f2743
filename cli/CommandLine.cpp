// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "RunCommandLine.h"

#include "GauntryConfig.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace gauntry::cli {

TCommandLine::TCommandLine()
    : app("Shows, exports and applies the starters, the Yellow opening and the rival's battles "
          "of an English Pok\xC3\xA9mon Red, Blue or Yellow ROM, and writes its species' "
          "pictures.",
          "gauntry-cli") {
    app.set_version_flag("--version", std::string("gauntry-cli (") + GAUNTRY_PRODUCT_NAME + ") " +
                                          GAUNTRY_VERSION);
    app.require_subcommand(1);
    app.footer("Exit codes: 0 success, 1 a file cannot be read or written, 2 bad usage, invalid "
               "edits, equal starters or evolution data the rival cannot follow, 3 apply refused "
               "an image of unknown layout, 4 pictures wrote every picture it could decode but "
               "some species have none.");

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

    pictures = app.add_subcommand(
        "pictures", "Write each species' front picture as the game draws it, in its colours, "
                    "as DIR/001.png to DIR/151.png");
    pictures->add_option("ROM", picturesRom, "The ROM file")->required()->type_name("FILE");
    pictures
        ->add_option("DIR", picturesFolder,
                     "The folder, made if needed; only the NNN.png files written change")
        ->required()
        ->type_name("DIR");
}

int RunCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    try {
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments)
            pointers.push_back(argument.c_str());
        line.app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::ParseError& error) {
        return line.app.exit(error) == 0 ? ExitSuccess : ExitUsageError;
    }

    int code = ExitFileError;
    try {
        if (*line.show)
            code = RunShow(line.showRom, std::cout, std::cerr);
        else if (*line.exportCommand)
            code = RunExport(line.exportRom, line.exportOutput, std::cout, std::cerr);
        else if (*line.pictures)
            code = RunPictures(line.picturesRom, line.picturesFolder, std::cout, std::cerr);
        else
            code = RunApply(line.apply, std::cout, std::cerr);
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

} // namespace gauntry::cli
