// gauntry-cli: every editable value of a Pokémon Red, Blue or Yellow ROM as text or JSON,
// and JSON edits applied all at once, into the ROM, a new file or an IPS or BPS patch.
// This file only runs the command line (CommandLine.cpp) into the commands (Commands.cpp).

#include "CommandLine.h"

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
