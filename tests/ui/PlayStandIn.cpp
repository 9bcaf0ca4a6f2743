// SPDX-License-Identifier: GPL-3.0-or-later
// An emulator as the window tests need one, chosen by its first argument (the ROM's path is
// always the last):
//   record FOLDER ROM        writes FOLDER/<ROM's name>.args (one argument a line) and
//                            FOLDER/<ROM's name>.bytes (the ROM's bytes), and a battery save
//                            beside the ROM, as an emulator does; exits 0
//   hold FOLDER RELEASE ROM  records as above, waits until the file RELEASE exists, then writes
//                            FOLDER/<ROM's name>.ended and exits 0
//   fail CODE TEXT ROM       writes a line and then TEXT to standard error and exits CODE
// The records are complete once .args is there: it is written last, by a rename.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

void WriteWhole(const fs::path& path, const std::string& bytes) {
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << bytes;
    }
    fs::rename(temporary, path);
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Record(const std::vector<fs::path>& args, const fs::path& folder) {
    const fs::path rom = args.back();
    const std::string name = rom.filename().u8string();
    std::string lines;
    for (const fs::path& arg : args)
        lines += arg.u8string() + "\n";
    WriteWhole(folder / fs::u8path(name + ".bytes"), ReadWhole(rom));
    WriteWhole(fs::path(rom).replace_extension(".sav"), "battery");
    WriteWhole(folder / fs::u8path(name + ".args"), lines);
}

int Run(const std::vector<fs::path>& args) {
    const std::string mode = args.empty() ? std::string() : args[0].u8string();
    if (mode == "record" && args.size() == 3) {
        Record(args, args[1]);
        return 0;
    }
    if (mode == "hold" && args.size() == 4) {
        Record(args, args[1]);
        // The test lets it end; it gives up after two minutes rather than linger.
        for (int waited = 0; !fs::exists(args[2]) && waited < 12000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        WriteWhole(args[1] / fs::u8path(args.back().filename().u8string() + ".ended"), "");
        return 0;
    }
    if (mode == "fail" && args.size() == 4) {
        std::cerr << "starting\n" << args[2].u8string() << "\n";
        return std::stoi(args[1].u8string());
    }
    std::cerr << "unknown call\n";
    return 99;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
    std::vector<fs::path> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return Run(args);
}
