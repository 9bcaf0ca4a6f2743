// gauntry-cli: every editable value of a Pokémon Red, Blue or Yellow ROM as text or JSON,
// and JSON edits applied all at once, into the ROM, a new file or an IPS or BPS patch.
// This file only reads the command line; the commands live in Commands.cpp.

#include "Commands.h"
#include "GauntryConfig.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#endif

using namespace gauntry::cli;

namespace {

#ifdef _WIN32

// UTF-8 on the console while the tool runs; the console's own code page again afterwards,
// since the console outlives the tool.
class TUtf8Console {
public:
    TUtf8Console() : old_(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~TUtf8Console() {
        if (old_ != 0)
            SetConsoleOutputCP(old_);
    }
    TUtf8Console(const TUtf8Console&) = delete;
    TUtf8Console& operator=(const TUtf8Console&) = delete;

private:
    UINT old_;
};

#endif

int Main(const std::vector<std::string>& arguments) {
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
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments)
            pointers.push_back(argument.c_str());
        app.parse(static_cast<int>(pointers.size()), pointers.data());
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

} // namespace

#ifdef _WIN32

// The arguments as typed, in UTF-8: the narrow argv holds them in the ANSI code page, where a
// name like "Pokémon Röt.gb" or "Покемон Синий.gb" is lost, while the model reads UTF-8.
// wmain rather than CommandLineToArgvW: shell32 alone would double the start-up time.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, argument.data(), size, nullptr, nullptr);
        argument.resize(argument.size() - 1);
        arguments.push_back(argument);
    }
    const TUtf8Console console;
    // What export writes to standard output is byte for byte what it writes with -o: no
    // line ends turned into CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    return Main(arguments);
}

#else

int main(int argc, char** argv) {
    return Main(std::vector<std::string>(argv, argv + argc));
}

#endif
