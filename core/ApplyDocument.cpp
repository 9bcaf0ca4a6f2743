// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplyDocument.h"

#include "Messages.h"
#include "Rules.h"
#include "model/StarterSites.h"
#include "json/EditDocument.h"

namespace gauntry {

namespace {

// Takes a text of edits through a row of checks and returns either an edited image or a refusal
// with its message. The text is parsed first, then the layout is judged, then ApplyEdits runs, and
// outside Yellow the starters are read back from its result. An error from parsing or from
// ApplyEdits refuses whatever force says, while the other two checks turn into warnings under it.
TDocumentApplied Refused(TApplyRefusal why, std::string message) {
    TDocumentApplied result;
    result.refusal = why;
    result.error = std::move(message);
    return result;
}

} // namespace

TDocumentApplied ApplyDocument(const TOpenedRom& rom, const std::string& romName,
                               std::string_view text, const std::string& editsName, bool force) {
    const TParsedEdits parsed = ParseEdits(text, rom.version);
    if (parsed.error)
        return Refused(TApplyRefusal::Edits,
                       "Invalid edits in " + editsName + ": " + DescribeEditError(*parsed.error));

    TDocumentApplied result;
    if (rom.layout.status == TLayoutStatus::Unknown) {
        const std::string why = UnknownLayoutWarning(rom.version, rom.layout);
        if (!force)
            return Refused(TApplyRefusal::UnknownLayout, "Refusing to apply the edits to " +
                                                             romName + ": " + why +
                                                             " Use --force to write anyway.");
        result.warnings.push_back(romName + ": " + why + " Writing anyway (--force).");
    }

    result.applied = ApplyEdits(rom.image, rom.version, parsed.edits);
    // result is filled in place rather than through Refused, which starts afresh and would lose a
    // layout warning already added.
    if (result.applied.error) {
        result.refusal = TApplyRefusal::Edits;
        result.error = "Refusing the edits in " + editsName + ": " + *result.applied.error;
        return result;
    }
    if (!IsYellow(rom.version)) {
        // Read from the edited image, so a starter that the edits left alone counts as well.
        const auto starters = ReadStarterSites(result.applied.image, rom.version).starters;
        if (const auto equal = EqualStarters(starters)) {
            // equal->first counts from 1, so 1 stands for starters[0].
            const std::string why =
                EqualStartersWarning(*equal, starters[static_cast<std::size_t>(equal->first - 1)]);
            // result.applied already holds the edited image here, so a caller must look at refusal
            // before using it.
            if (!force) {
                result.refusal = TApplyRefusal::Edits;
                result.error = "Refusing the edits in " + editsName + ": " + why +
                               " Use --force to write anyway.";
                return result;
            }
            result.warnings.push_back(why + " Writing anyway (--force).");
        }
    }
    return result;
}

} // namespace gauntry
