// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include "PngFile.h"
#include "RomDocument.h"
#include "core/ApplyDocument.h"
#include "core/ApplyEdits.h"
#include "core/LayOver.h"
#include "core/Messages.h"
#include "core/Opening.h"
#include "core/Patches.h"
#include "core/Randomize.h"
#include "core/Rules.h"
#include "core/json/EditDocument.h"
#include "model/FileSystem.h"
#include "model/Pictures.h"
#include "model/SameFile.h"
#include "model/Species.h"
#include "model/StarterSites.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace gauntry::cli {

namespace {

// Ends a command with its exit code and the message for the user.
struct TCommandFailure {
    int code;
    std::string message;
};

// An edits file is a few kilobytes; one larger than a whole ROM is no edits file.
constexpr TReadLimit EditsReadLimit{RomReadLimit.bytes, "any edits file this tool reads"};

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// How a message names where the edits came from.
std::string EditsName(const std::string& path) {
    return path == "-" ? std::string("the standard input") : Quoted(path);
}

// The ROM is written back where it came from, so it must be a file.
void RefuseStandardInputRom(const std::string& path) {
    if (path == "-")
        throw TCommandFailure{ExitUsageError,
                              "The ROM cannot come from the standard input: give its file "
                              "(./- for a file named -)"};
}

// The edits file, or with "-" the standard input, byte for byte.
std::vector<std::uint8_t> ReadEdits(const std::string& path) {
    if (path != "-")
        return ReadWholeFile(path, EditsReadLimit);
#ifdef _WIN32
    // As they are: no CR LF turned into LF, no Ctrl+Z taken for the end.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    // No further than one byte past the limit, as for a file.
    std::vector<std::uint8_t> bytes;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > EditsReadLimit.bytes)
            throw TCommandFailure{ExitFileError, "Cannot read the edits from the standard input: " +
                                                     TooLargeReason(std::nullopt, EditsReadLimit)};
    }
    if (std::ferror(stdin))
        throw TCommandFailure{ExitFileError, "Cannot read the edits from the standard input"};
    return bytes;
}

// A readable file of a known game; the layout is checked against `releases`.
TOpenedRom LoadRom(const std::string& path,
                   const std::vector<TKnownRelease>& releases = EnglishReleases()) {
    TOpenedRom rom = OpenRom(path, releases);
    if (rom.version == TGameVersion::None)
        throw TCommandFailure{ExitFileError,
                              "Cannot open " + Quoted(path) + ": " + NotAGameReason()};
    return rom;
}

// Runs a command body, turning every failure into its message and exit code.
template <typename TBody> int Run(std::ostream& out, std::ostream& err, TBody body) {
    int code = ExitSuccess;
    try {
        code = body();
    } catch (const TCommandFailure& failure) {
        err << "gauntry-cli: " << failure.message << "\n";
        return failure.code;
    } catch (const TRomError& error) {
        err << "gauntry-cli: " << error.what() << "\n";
        return ExitFileError;
    }
    out.flush();
    if (!out) {
        err << "gauntry-cli: Cannot write to the standard output\n";
        return ExitFileError;
    }
    return code;
}

void CheckOutputPaths(const TApplyOptions& options) {
    const auto usage = [](const std::string& message) {
        throw TCommandFailure{ExitUsageError, message};
    };
    if (options.dryRun && (!options.output.empty() || !options.ips.empty() || !options.bps.empty()))
        usage("--dry-run writes nothing, so it takes no -o, --ips or --bps");
    // A patch written over the ROM or over the edited copy would destroy what it describes.
    struct TNamed {
        const char* option;
        const std::string* path;
    };
    const TNamed patches[] = {{"--ips", &options.ips}, {"--bps", &options.bps}};
    const TNamed others[] = {
        {"ROM", &options.rom}, {"-o", &options.output}, {"--ips", &options.ips}};
    for (const TNamed& patch : patches) {
        if (patch.path->empty())
            continue;
        for (const TNamed& other : others)
            if (other.path != patch.path && !other.path->empty() &&
                SameFile(*patch.path, *other.path))
                usage(std::string(patch.option) + " and " + other.option + " name the same file " +
                      Quoted(*patch.path) + "; give each output a file of its own");
    }
}

// "Route 22 (1), case 2, member 2: Bulbasaur -> Mew"
std::string LineSlotText(const TLineSlot& slot) {
    const auto name = [](int species) {
        return species == NoSpecies ? std::string("no species") : std::string(SpeciesName(species));
    };
    return MemberName(slot.location, slot.caseNumber, slot.slot) + ": " + name(slot.before) +
           " -> " + name(slot.after);
}

// Makes the folder and any missing above it; Remove takes back the ones it made, which a
// failed save leaves empty.
class TMadeFolders {
public:
    explicit TMadeFolders(const std::string& folder) {
        namespace fs = std::filesystem;
        const fs::path path = fs::u8path(folder);
        std::error_code ec;
        if (fs::exists(path, ec) && !fs::is_directory(path, ec))
            throw TCommandFailure{ExitFileError, "Cannot make the folder " + Quoted(folder) +
                                                     ": a file of that name is in the way"};
        for (fs::path above = path; !above.empty() && !fs::exists(above, ec);
             above = above.parent_path()) {
            made_.push_back(above);
            if (above == above.parent_path())
                break;
        }
        fs::create_directories(path, ec);
        if (ec)
            throw TCommandFailure{ExitFileError,
                                  "Cannot make the folder " + Quoted(folder) + ": " +
                                      DescribeSystemError(ec.default_error_condition().value())};
    }

    void Remove() const {
        std::error_code ec;
        for (const auto& folder : made_)
            std::filesystem::remove(folder, ec);
    }

private:
    std::vector<std::filesystem::path> made_; // deepest first
};

} // namespace

int RunShow(const std::string& rom, std::ostream& out, std::ostream& err) {
    return Run(out, err, [&] {
        const TOpenedRom loaded = LoadRom(rom);
        out << ShowText(loaded.image, loaded.version, loaded.layout);
        return ExitSuccess;
    });
}

int RunExport(const std::string& rom, const std::string& output, std::ostream& out,
              std::ostream& err) {
    return Run(out, err, [&] {
        const TOpenedRom loaded = LoadRom(rom);
        const std::string json = ExportJson(loaded.image, loaded.version, loaded.layout);
        if (output.empty())
            out << json;
        else
            SaveWholeFile(output, std::vector<std::uint8_t>(json.begin(), json.end()));
        return ExitSuccess;
    });
}

int RunPictures(const std::string& rom, const std::string& folder, std::ostream& out,
                std::ostream& err) {
    return Run(out, err, [&] {
        // Only the game matters, not whether the file is a known release.
        const TOpenedRom loaded = LoadRom(rom, {});
        std::vector<std::string> names;
        std::vector<std::vector<std::uint8_t>> pngs;
        int missing = 0;
        for (int species = 1; species <= 151; ++species) {
            char name[8];
            std::snprintf(name, sizeof name, "%03d", species);
            const TPictureRead read = ReadFrontPicture(loaded.image, loaded.version, species);
            if (!read.picture) {
                err << "gauntry-cli: No. " << name << " " << SpeciesName(species)
                    << " has no picture: " << read.error << "\n";
                ++missing;
                continue;
            }
            names.push_back(
                (std::filesystem::u8path(folder) / (std::string(name) + ".png")).u8string());
            pngs.push_back(PngOfPicture(*read.picture));
        }
        if (!pngs.empty()) {
            const TMadeFolders made(folder);
            std::vector<TFileToSave> files;
            for (std::size_t i = 0; i < pngs.size(); ++i)
                files.push_back({names[i], &pngs[i]});
            try {
                SaveFiles(files);
            } catch (...) {
                made.Remove();
                throw;
            }
        }
        err << "Wrote " << pngs.size() << (pngs.size() == 1 ? " picture" : " pictures") << " into "
            << Quoted(folder);
        if (missing > 0)
            err << "; " << missing << (missing == 1 ? " species has" : " species have")
                << " none that can be decoded";
        err << "\n";
        return missing > 0 ? ExitSomePictures : ExitSuccess;
    });
}

int RunApply(const TApplyOptions& options, std::ostream& out, std::ostream& err,
             TFileSystem& fileSystem) {
    return Run(out, err, [&] {
        RefuseStandardInputRom(options.rom);
        CheckOutputPaths(options);
        // Only "unknown" matters here, and it never depends on the release table (a release
        // holds every framing byte), so the pass over the whole file for its CRC-32 is saved.
        const TOpenedRom rom = LoadRom(options.rom, {});

        const std::vector<std::uint8_t> text = ReadEdits(options.edits);
        TDocumentApplied document =
            ApplyDocument(rom, Quoted(options.rom),
                          std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                          EditsName(options.edits), options.force);
        for (const std::string& warning : document.warnings)
            err << "gauntry-cli: Warning: " << warning << "\n";
        if (document.refusal)
            throw TCommandFailure{*document.refusal == TApplyRefusal::UnknownLayout
                                      ? ExitUnknownLayout
                                      : ExitUsageError,
                                  document.error};
        const TAppliedEdits& applied = document.applied;
        const TRomImage& edited = applied.image;

        for (const std::string& note : applied.notes)
            err << "gauntry-cli: " << note << "\n";
        const std::vector<TByteChange> changes = ChangedBytes(rom.image.Bytes(), edited.Bytes());
        if (options.dryRun) {
            for (const TLineSlot& slot : applied.rivalChanges)
                err << "The rival follows the starters: " << LineSlotText(slot) << "\n";
            out << ChangesText(changes);
            err << changes.size() << (changes.size() == 1 ? " byte" : " bytes")
                << " would change; nothing was written.\n";
            return ExitSuccess;
        }

        const auto patch = [&](TPatchFormat format, const std::string& path) {
            TPatch made = MakePatch(format, rom.image.Bytes(), edited.Bytes());
            if (made.error)
                throw TCommandFailure{ExitUsageError, "Cannot make the IPS patch " + Quoted(path) +
                                                          ": " + *made.error +
                                                          "; use --bps instead"};
            return std::move(made.bytes);
        };
        std::vector<std::uint8_t> ips, bps;
        if (!options.ips.empty())
            ips = patch(TPatchFormat::Ips, options.ips);
        if (!options.bps.empty())
            bps = patch(TPatchFormat::Bps, options.bps);

        std::vector<TFileToSave> files;
        std::vector<std::string> report;
        const std::string changed = " (" + std::to_string(changes.size()) +
                                    (changes.size() == 1 ? " byte" : " bytes") + " changed)";
        if (!options.output.empty() || (options.ips.empty() && options.bps.empty())) {
            const std::string& target = options.output.empty() ? options.rom : options.output;
            // Written over the ROM itself only while it holds what was read: another
            // program's change since then is never undone.
            const bool inPlace = options.output.empty() || SameFile(target, options.rom);
            files.push_back({target, &edited.Bytes(), inPlace ? &rom.image.Bytes() : nullptr});
            report.push_back("Saved " + Quoted(target) + changed);
        }
        if (!options.ips.empty()) {
            files.push_back({options.ips, &ips});
            report.push_back("Wrote the IPS patch " + Quoted(options.ips) + changed);
        }
        if (!options.bps.empty()) {
            files.push_back({options.bps, &bps});
            report.push_back("Wrote the BPS patch " + Quoted(options.bps) + changed);
        }
        SaveFiles(files, fileSystem);
        for (const std::string& line : report)
            err << line << "\n";
        return ExitSuccess;
    });
}

int RunRandomize(const TRandomizeArguments& arguments, std::ostream& out, std::ostream& err) {
    return Run(out, err, [&] {
        RefuseStandardInputRom(arguments.rom);
        const auto seed = ParseSeed(arguments.seed);
        const auto rule = FindStarterRule(arguments.starters);
        const auto percent =
            ParseWholeNumber(arguments.rivalLevels, MinRivalLevelChange, MaxRivalLevelChange);
        const auto count = ParseWholeNumber(arguments.count, 1, MaxDrawCount);
        // The command line has checked each; a caller that did not is told which.
        if ((!arguments.seed.empty() && !seed) || !rule || !percent || !count)
            throw TCommandFailure{ExitUsageError,
                                  "Invalid --seed, --starters, --rival-levels or --count"};
        TRandomizeOptions options;
        options.seed = seed ? *seed : NewSeed();
        options.rule = *rule;
        options.rivalLevels = *percent;

        const TOpenedRom rom = LoadRom(arguments.rom, {});
        // Every draw is made before anything is written, so that a refused one leaves no
        // output at all.
        std::string documents;
        std::string lines;
        for (int k = 0; k < *count; ++k, ++options.seed) {
            const TRandomized draw = Randomize(rom.image, rom.version, options);
            if (draw.error)
                // The seed too: what the drawn lines' evolution data refuses, another seed may
                // not meet.
                throw TCommandFailure{ExitUsageError,
                                      "Cannot randomize " + Quoted(arguments.rom) + " with seed " +
                                          std::to_string(options.seed) + ": " + *draw.error};
            documents += FormatEdits(draw.edits, rom.version);
            lines += DrawSummary(options) + "\n";
        }
        if (arguments.output.empty())
            out << documents;
        else
            SaveWholeFile(arguments.output,
                          std::vector<std::uint8_t>(documents.begin(), documents.end()));
        err << lines;
        return ExitSuccess;
    });
}

} // namespace gauntry::cli
