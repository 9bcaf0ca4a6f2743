// SPDX-License-Identifier: GPL-3.0-or-later
// The core as the web page sees it: TWebSession's answers become plain JavaScript objects (by
// JSON.parse, which needs no code made at run time, as the page's Content-Security-Policy
// asks), and bytes cross as Uint8Array copies, never as views into memory that may move.

#include "GauntryConfig.h"
#include "WebCommands.h"
#include "WebSession.h"
#include "core/Opening.h"
#include "core/Randomize.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

using emscripten::val;

namespace gauntry {

namespace {

// Answers cross as text: dump() writes the JSON and the page's own JSON.parse reads it, so a JSON
// null arrives as null and each number as a JavaScript double. dump() throws on a string that is
// not valid UTF-8, so names and messages must be UTF-8 by the time they get here.
val FromJson(const TJson& json) {
    return val::global("JSON").call<val>("parse", json.dump());
}

// The vector owns its bytes, so the page may reuse or drop its array as soon as the call returns.
std::vector<std::uint8_t> BytesOf(const val& array) {
    return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

// The view points straight into the module's memory and goes stale when that memory grows, so it
// must not outlive this function. Constructing a Uint8Array from it copies the elements into a
// buffer that JavaScript owns.
val Uint8Array(const std::vector<std::uint8_t>& bytes) {
    const val view = val(emscripten::typed_memory_view(bytes.size(), bytes.data()));
    return val::global("Uint8Array").new_(view); // a copy
}

// The bytes are added under `key` only to an answer whose "ok" is true, and an answer without "ok"
// counts as failed. The page therefore has to test "ok" before it reads the bytes.
val WithBytes(const TWebSession::TDownload& download, const char* key, const char* type) {
    val result = FromJson(download.json);
    if (download.json.value("ok", false)) {
        // A view of the copy's own buffer: no second copy for any type.
        result.set(key, val::global(type).new_(Uint8Array(download.bytes)["buffer"]));
    }
    return result;
}

// One editing session, held by the page as an object. Each method converts its arguments, calls
// the session and converts the answer, so the rules and messages live in TWebSession. Embind
// objects are not freed with their JavaScript handle: the page must call delete() on one it is
// done with.
class TEditor {
public:
    val Open(const val& bytes, const std::string& name) {
        return FromJson(session_.Open(BytesOf(bytes), name));
    }
    val View() const { return FromJson(session_.View()); }
    val Change(const std::string& document) { return FromJson(session_.Change(document)); }
    val FollowStarters() { return FromJson(session_.FollowStarters()); }
    bool LabFollows() const { return session_.LabFollows(); }
    void SetLabFollows(bool follows) { session_.SetLabFollows(follows); }
    bool PartnerFollows() const { return session_.PartnerFollows(); }
    void SetPartnerFollows(bool follows) { session_.SetPartnerFollows(follows); }
    // The seed crosses as decimal text because a JavaScript number holds whole numbers exactly
    // only up to 9007199254740992, while seeds run to 18446744073709551615.
    std::string NewSeedText() const { return std::to_string(NewSeed()); }
    // All three values stay text, as typed: the session parses them and words the refusal for
    // each.
    val Randomize(const std::string& seed, const std::string& rule, const std::string& percent) {
        return FromJson(session_.Randomize(seed, rule, percent));
    }
    val Undo() { return FromJson(session_.Undo()); }
    val Redo() { return FromJson(session_.Redo()); }
    val SaveQuestions() const { return FromJson(session_.SaveQuestions()); }
    val Save() { return WithBytes(session_.Save(), "bytes", "Uint8Array"); }
    val ExportPatch(const std::string& format) {
        return WithBytes(session_.ExportPatch(format), "bytes", "Uint8Array");
    }
    val ExportEdits() const { return FromJson(session_.ExportEdits()); }
    val ImportEdits(const std::string& text, const std::string& name) {
        return FromJson(session_.ImportEdits(text, name));
    }
    // Uint8ClampedArray is the type that a canvas's ImageData takes, so the page can draw the
    // pixels without converting them.
    val Picture(const std::string& species) const {
        return WithBytes(session_.Picture(species), "rgba", "Uint8ClampedArray");
    }

private:
    TWebSession session_;
};

val OpenRomValue(const val& bytes, const std::string& name) {
    return FromJson(OpenBytes(BytesOf(bytes), name));
}

// Works without a session: the ROM and the edits come in with the call and nothing is kept after
// it. A refused answer has no "image", "ips" or "bps" at all.
val Apply(const val& rom, const std::string& romName, const std::string& edits,
          const std::string& editsName, bool force) {
    const TBytesOut out = ApplyToBytes(BytesOf(rom), romName, edits, editsName, force);
    val result = FromJson(out.json);
    if (out.json.value("ok", false)) {
        result.set("image", Uint8Array(out.image));
        // An empty IPS patch becomes null, so that the page does not offer a file of no bytes; a
        // reason from the patch maker is in "ipsError".
        result.set("ips", out.ips.empty() ? val::null() : Uint8Array(out.ips));
        result.set("bps", Uint8Array(out.bps));
    }
    return result;
}

val RandomizeRom(const val& rom, const std::string& name, const std::string& seed,
                 const std::string& rule, const std::string& percent) {
    return FromJson(RandomizeBytes(BytesOf(rom), name, seed, rule, percent));
}

// A game name that is not known gives null instead of a form.
val FormForGame(const std::string& game) {
    return FromJson(FormFor(game));
}

std::string AppVersion() {
    return GAUNTRY_VERSION;
}

// What About shows, as the window's does, and the libraries compiled in here, each with the
// file of its terms that the site carries (web/assemble-site copies them).
val About() {
    // zlib's version is asked of the linked library, while nlohmann-json, being headers only,
    // gives its version through macros.
    const auto library = [](const char* name, std::string version, const char* file) {
        return TJson{{"name", name}, {"version", std::move(version)}, {"licenceFile", file}};
    };
    return FromJson(TJson{
        {"name", std::string(GAUNTRY_PRODUCT_NAME) + " v" + std::to_string(GAUNTRY_VERSION_MAJOR) +
                     "." + std::to_string(GAUNTRY_VERSION_MINOR)},
        {"copyright", GAUNTRY_COPYRIGHT_NOTICE},
        {"licence", GAUNTRY_LICENCE_LINE},
        {"homepage", GAUNTRY_HOMEPAGE_URL},
        {"libraries", TJson::array({library("zlib", zlibVersion(), "zlib-copyright.txt"),
                                    library("nlohmann-json",
                                            std::to_string(NLOHMANN_JSON_VERSION_MAJOR) + "." +
                                                std::to_string(NLOHMANN_JSON_VERSION_MINOR) + "." +
                                                std::to_string(NLOHMANN_JSON_VERSION_PATCH),
                                            "nlohmann-json-copyright.txt")})},
    });
}

// A whole number of bytes from JavaScript, which has no 64-bit integers here.
std::string SizeRefusal(const std::string& name, double size) {
    // A negative size becomes 0 first, since converting a negative double to an unsigned integer
    // is undefined; a fraction is cut off, 1024.7 to 1024. An empty answer means that the size is
    // not refused.
    return RomSizeRefusal(name, size < 0 ? 0 : static_cast<std::uint64_t>(size)).value_or("");
}

} // namespace

} // namespace gauntry

// The quoted names are what the page calls, so changing one breaks its callers, while a C++
// function can be renamed freely. "randomize" stands twice without a clash: once as a free
// function over given bytes, once as a method of Editor.
EMSCRIPTEN_BINDINGS(gauntry) {
    using namespace gauntry;
    emscripten::function("appVersion", &AppVersion);
    emscripten::function("about", &About);
    emscripten::function("romSizeRefusal", &SizeRefusal);
    emscripten::function("readFailure", &ReadFailure);
    emscripten::function("openRom", &OpenRomValue);
    emscripten::function("apply", &Apply);
    emscripten::function("randomize", &RandomizeRom);
    emscripten::function("formFor", &FormForGame);
    emscripten::class_<TEditor>("Editor")
        .constructor<>()
        .function("open", &TEditor::Open)
        .function("view", &TEditor::View)
        .function("change", &TEditor::Change)
        .function("followStarters", &TEditor::FollowStarters)
        .function("labFollows", &TEditor::LabFollows)
        .function("setLabFollows", &TEditor::SetLabFollows)
        .function("partnerFollows", &TEditor::PartnerFollows)
        .function("setPartnerFollows", &TEditor::SetPartnerFollows)
        .function("newSeed", &TEditor::NewSeedText)
        .function("randomize", &TEditor::Randomize)
        .function("undo", &TEditor::Undo)
        .function("redo", &TEditor::Redo)
        .function("saveQuestions", &TEditor::SaveQuestions)
        .function("save", &TEditor::Save)
        .function("exportPatch", &TEditor::ExportPatch)
        .function("exportEdits", &TEditor::ExportEdits)
        .function("importEdits", &TEditor::ImportEdits)
        .function("picture", &TEditor::Picture);
}
