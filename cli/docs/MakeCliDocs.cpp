// SPDX-License-Identifier: GPL-3.0-or-later
// gauntry_cli_docs PAGE COMPLETION: writes gauntry-cli's manual page and bash completion
// from the command line the tool parses. The build runs it; the package installs the files.

#include "CliDocs.h"
#include "cli/CommandLine.h"

#include "GauntryConfig.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool WriteText(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "gauntry_cli_docs: Cannot write \"" << path << "\": " << std::strerror(errno)
                  << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: gauntry_cli_docs PAGE COMPLETION\n";
        return 2;
    }
    const gauntry::cli::TCommandLine line;
    namespace docs = gauntry::cli::docs;
    const docs::TPageHeading heading{GAUNTRY_RELEASE_DATE,
                                     std::string(GAUNTRY_PRODUCT_NAME) + " " + GAUNTRY_VERSION,
                                     GAUNTRY_HOMEPAGE_URL, GAUNTRY_COPYRIGHT_PLAIN};
    const bool written = WriteText(argv[1], docs::ManPage(line.app, heading)) &&
                         WriteText(argv[2], docs::BashCompletion(line.app));
    return written ? 0 : 1;
}
