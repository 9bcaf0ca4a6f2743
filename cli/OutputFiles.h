#pragma once

// Writes the files of one command as a set: each goes through the core's safe save into a
// temporary file beside its target, and only when every one of them has been written and
// flushed are they renamed over their targets. A failure before that leaves every target
// as it was, created or not.

#include "model/RomImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gauntry::cli {

class TOutputFiles {
public:
    void Add(std::string path, TRomImage content);
    void Add(std::string path, std::vector<std::uint8_t> bytes) {
        Add(std::move(path), TRomImage(std::move(bytes)));
    }

    // Throws TRomError naming the file that could not be written and why. Nothing has been
    // created or changed then, unless a rename fails after others succeeded: the message then
    // says which files were already replaced.
    void WriteAll();

private:
    struct TFile {
        std::string path;
        TRomImage content;
    };
    std::vector<TFile> files_;
};

} // namespace gauntry::cli
