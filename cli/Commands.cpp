#include "Commands.h"

#include "ApplyEdits.h"
#include "BpsPatch.h"
#include "EditDocument.h"
#include "IpsPatch.h"
#include "OutputFiles.h"
#include "RomDocument.h"
#include "model/LayoutCheck.h"
#include "model/SameFile.h"
#include "model/Species.h"
#include "model/StarterSites.h"

#include <optional>
#include <ostream>

namespace gauntry::cli {

namespace {

// Ends a command with its exit code and the message for the user.
struct TCommandFailure {
    int code;
    std::string message;
};

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

struct TLoadedRom {
    TRomImage image;
    TGameVersion version = TGameVersion::None;
};

TLoadedRom LoadRom(const std::string& path) {
    TLoadedRom rom;
    rom.image.LoadFromFile(path);
    rom.version = DetectVersion(rom.image);
    if (rom.version == TGameVersion::None)
        throw TCommandFailure{ExitFileError, "Cannot open " + Quoted(path) +
                                                 ": it is not a Pok\xC3\xA9mon Red, Blue or Yellow "
                                                 "ROM (the byte at 0x13C names no known game)"};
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

} // namespace

int RunShow(const std::string& rom, std::ostream& out, std::ostream& err) {
    return Run(out, err, [&] {
        const TLoadedRom loaded = LoadRom(rom);
        out << ShowText(loaded.image, loaded.version, CheckLayout(loaded.image, loaded.version));
        return ExitSuccess;
    });
}

int RunExport(const std::string& rom, const std::string& output, std::ostream& out,
              std::ostream& err) {
    return Run(out, err, [&] {
        const TLoadedRom loaded = LoadRom(rom);
        const std::string json =
            ExportJson(loaded.image, loaded.version, CheckLayout(loaded.image, loaded.version));
        if (output.empty()) {
            out << json;
        } else {
            TOutputFiles files;
            files.Add(output, std::vector<std::uint8_t>(json.begin(), json.end()));
            files.WriteAll();
        }
        return ExitSuccess;
    });
}

int RunApply(const TApplyOptions& options, std::ostream& out, std::ostream& err) {
    return Run(out, err, [&] {
        CheckOutputPaths(options);
        const TLoadedRom rom = LoadRom(options.rom);

        TRomImage editsFile;
        editsFile.LoadFromFile(options.edits);
        const auto& text = editsFile.Bytes();
        const TParsedEdits parsed = ParseEdits(
            std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), rom.version);
        if (parsed.error)
            throw TCommandFailure{ExitUsageError, "Invalid edits in " + Quoted(options.edits) +
                                                      ": " + DescribeEditError(*parsed.error)};

        // Only "unknown" matters here, and it never depends on the release table (a release
        // holds every framing byte), so the pass over the whole file for its CRC-32 is saved.
        const TLayoutReport layout = CheckLayout(rom.image, rom.version, {});
        if (layout.status == TLayoutStatus::Unknown) {
            const std::string why = UnknownLayoutWarning(rom.version, layout);
            if (!options.force)
                throw TCommandFailure{ExitUnknownLayout, "Refusing to apply the edits to " +
                                                             Quoted(options.rom) + ": " + why +
                                                             " Use --force to write anyway."};
            err << "gauntry-cli: Warning: " << Quoted(options.rom) << ": " << why
                << " Writing anyway (--force).\n";
        }

        TRomImage edited = ApplyEdits(rom.image, rom.version, parsed.edits);
        if (const auto equal = EqualStarters(edited, rom.version)) {
            const int species = ReadStarterSites(edited, rom.version)
                                    .starters[static_cast<std::size_t>(equal->first - 1)];
            const std::string why = "Pok\xC3\xA9"
                                    "Balls " +
                                    std::to_string(equal->first) + " and " +
                                    std::to_string(equal->second) + " would both hold " +
                                    std::string(SpeciesName(species)) +
                                    ": the rival's teams will not follow the player's choice.";
            if (!options.force)
                throw TCommandFailure{ExitUsageError, "Refusing the edits in " +
                                                          Quoted(options.edits) + ": " + why +
                                                          " Use --force to write anyway."};
            err << "gauntry-cli: Warning: " << why << " Writing anyway (--force).\n";
        }

        const std::vector<TByteChange> changes = ChangedBytes(rom.image.Bytes(), edited.Bytes());
        if (options.dryRun) {
            out << ChangesText(changes);
            err << changes.size() << (changes.size() == 1 ? " byte" : " bytes")
                << " would change; nothing was written.\n";
            return ExitSuccess;
        }

        // The patches first: the edited image then moves into the set of files to write.
        std::optional<TPatch> ips;
        if (!options.ips.empty()) {
            ips = MakeIpsPatch(rom.image.Bytes(), edited.Bytes());
            if (ips->error)
                throw TCommandFailure{ExitUsageError, "Cannot make the IPS patch " +
                                                          Quoted(options.ips) + ": " + *ips->error +
                                                          "; use --bps instead"};
        }
        std::vector<std::uint8_t> bps;
        if (!options.bps.empty())
            bps = MakeBpsPatch(rom.image.Bytes(), edited.Bytes());

        TOutputFiles files;
        std::vector<std::string> report;
        const std::string changed = " (" + std::to_string(changes.size()) +
                                    (changes.size() == 1 ? " byte" : " bytes") + " changed)";
        if (!options.output.empty() || (options.ips.empty() && options.bps.empty())) {
            const std::string& target = options.output.empty() ? options.rom : options.output;
            files.Add(target, std::move(edited));
            report.push_back("Saved " + Quoted(target) + changed);
        }
        if (ips) {
            files.Add(options.ips, std::move(ips->bytes));
            report.push_back("Wrote the IPS patch " + Quoted(options.ips) + changed);
        }
        if (!options.bps.empty()) {
            files.Add(options.bps, std::move(bps));
            report.push_back("Wrote the BPS patch " + Quoted(options.bps) + changed);
        }
        files.WriteAll();
        for (const std::string& line : report)
            err << line << "\n";
        return ExitSuccess;
    });
}

} // namespace gauntry::cli
