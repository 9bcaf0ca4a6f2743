// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebCommands.h"

#include "Answers.h"

#include "core/ApplyDocument.h"
#include "core/Messages.h"
#include "core/Opening.h"
#include "core/Patches.h"
#include "core/Randomize.h"
#include "core/json/EditDocument.h"
#include "core/json/ExportDocument.h"

namespace gauntry {

namespace {

using web::Failure;
using web::Quoted;

// A ROM of a known game, or the message `gauntry-cli` gives for the file.
std::optional<TOpenedRom> Load(std::vector<std::uint8_t> bytes, const std::string& name,
                               std::string& error,
                               const std::vector<TKnownRelease>& releases = EnglishReleases()) {
    // The size is judged before the bytes are moved into an image, so a file of an impossible size
    // is never examined further. `error` is written only where nullopt is returned.
    if (const auto refusal = RomSizeRefusal(name, bytes.size())) {
        error = *refusal;
        return std::nullopt;
    }
    TOpenedRom rom = OpenRomImage(TRomImage(std::move(bytes)), releases);
    if (rom.version == TGameVersion::None) {
        error = "Cannot open " + Quoted(name) + ": " + NotAGameReason();
        return std::nullopt;
    }
    return rom;
}

} // namespace

TJson OpenBytes(std::vector<std::uint8_t> rom, const std::string& name) {
    std::string error;
    const auto opened = Load(std::move(rom), name, error);
    if (!opened)
        return Failure(error);
    TJson warnings = TJson::array();
    // Only an unknown layout gives a warning; any other status is told by "layout" alone.
    if (opened->layout.status == TLayoutStatus::Unknown)
        warnings.push_back(UnknownLayoutWarning(opened->version, opened->layout));
    return TJson{
        {"ok", true},
        {"error", ""},
        {"game", std::string(VersionDisplayName(opened->version))},
        {"layout", std::string(LayoutStatusName(opened->layout.status))},
        {"warnings", warnings},
        {"document", ExportJson(opened->image, opened->version, opened->layout)},
    };
}

TBytesOut ApplyToBytes(std::vector<std::uint8_t> rom, const std::string& romName,
                       std::string_view edits, const std::string& editsName, bool force) {
    std::string error;
    // As apply: only "unknown" matters, which the release table never changes.
    const auto opened = Load(std::move(rom), romName, error, {});
    if (!opened)
        return {Failure(error), {}, {}, {}};
    const TDocumentApplied document =
        ApplyDocument(*opened, Quoted(romName), edits, Quoted(editsName), force);
    if (document.refusal) {
        // The message comes with a machine-readable "refusal": "layout" for an unknown layout,
        // "edits" for any other reason. The warnings gathered up to then are kept, and the image
        // and patches stay empty.
        TJson refused = Failure(document.error);
        refused["refusal"] = *document.refusal == TApplyRefusal::UnknownLayout ? "layout" : "edits";
        refused["warnings"] = document.warnings;
        return {refused, {}, {}, {}};
    }
    TBytesOut out;
    // A reference into `opened`, which is const and lives to the end of the function, so both
    // patches are made from the untouched ROM.
    const std::vector<std::uint8_t>& before = opened->image.Bytes();
    out.image = document.applied.image.Bytes();
    TPatch ips = MakePatch(TPatchFormat::Ips, before, out.image);
    TPatch bps = MakePatch(TPatchFormat::Bps, before, out.image);
    out.ips = std::move(ips.bytes);
    out.bps = std::move(bps.bytes);
    // "ok" tells that the edits were applied, not that both patches exist: each format reports its
    // own failure, and the image is still returned when one has failed.
    out.json = TJson{
        {"ok", true},
        {"error", ""},
        {"warnings", document.warnings},
        {"notes", document.applied.notes},
        {"changed", ChangedBytes(before, out.image).size()},
        {"ipsError", ips.error.value_or("")},
        {"bpsError", bps.error.value_or("")},
    };
    return out;
}

TJson RandomizeBytes(std::vector<std::uint8_t> rom, const std::string& name,
                     const std::string& seed, const std::string& rule, const std::string& percent) {
    TRandomizeOptions options;
    const auto parsedSeed = ParseSeed(seed);
    const auto parsedRule = FindStarterRule(rule);
    const auto parsedPercent = ParseWholeNumber(percent, MinRivalLevelChange, MaxRivalLevelChange);
    // The three texts share one message, so all are parsed before any is judged, and the ROM is
    // not looked at until all three hold.
    if (!parsedSeed || !parsedRule || !parsedPercent)
        return Failure("Invalid --seed, --starters, --rival-levels or --count");
    options.seed = *parsedSeed;
    options.rule = *parsedRule;
    options.rivalLevels = *parsedPercent;
    std::string error;
    // Only the image and the version are used from here on, not the layout, so no release table is
    // passed.
    const auto opened = Load(std::move(rom), name, error, {});
    if (!opened)
        return Failure(error);
    // The options for the lab and the partner keep their defaults here, whereas
    // TWebSession::Randomize turns both off and leaves them to Save.
    const TRandomized draw = Randomize(opened->image, opened->version, options);
    if (draw.error)
        return Failure("Cannot randomize " + Quoted(name) + " with seed " +
                       std::to_string(options.seed) + ": " + *draw.error);
    // The answer is the edits as a document, not a changed ROM: the page gets the bytes by passing
    // the document to ApplyToBytes with the same ROM.
    return TJson{{"ok", true},
                 {"error", ""},
                 {"document", FormatEdits(draw.edits, opened->version)},
                 {"draw", DrawSummary(options)}};
}

} // namespace gauntry
