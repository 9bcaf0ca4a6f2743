// SPDX-License-Identifier: GPL-3.0-or-later
// gauntry-cli: every editable value of a Pokémon Red, Blue or Yellow ROM as text or JSON,
// and JSON edits applied all at once, into the ROM, a new file or an IPS or BPS patch.
// This file only hands the arguments, as UTF-8, to the command line (CommandLine.cpp), which
// runs the commands (Commands.cpp).

#include "RunCommandLine.h"
#include "model/FileSystem.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

using namespace gauntry::cli;

#ifdef _WIN32

namespace {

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

} // namespace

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
    return RunCommandLine(arguments);
}

#else

int main(int argc, char** argv) {
    gauntry::IgnoreFileSizeLimitSignal();
    return RunCommandLine(std::vector<std::string>(argv, argv + argc));
}

#endif
