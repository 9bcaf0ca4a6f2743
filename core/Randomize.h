// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A random draw of the starters and a change to the rival's levels, as an edit set: the same
// image, seed, rule and change give the same edits wherever the program was built. The numbers
// come from SplitMix64, whose output its few lines of 64-bit arithmetic fix, and are mapped to
// a range here, never by a standard library's distribution, whose output differs between
// libraries.
//
// The starters' lines are read from the image's own evolution data, so that a hack's own
// evolutions count. Red and Blue get three starters of three different lines; Yellow's hero's
// starter, Oak's catch and the following Pokémon become one drawn species, and the rival's
// starter is drawn outside its line. The rival follows the starters, at his new levels. A
// species the rival will carry is never of a line he carries of his own (RivalOwnLines): on
// Red and Blue any of the three starters, on Yellow his starter alone. Each rule is a filter
// over the candidates before a number is drawn, so that a seed's draw depends on the lists
// alone.

#include "ApplyEdits.h"
#include "EditSet.h"
#include "SpeciesLines.h"
#include "model/GameVersion.h"
#include "model/RomImage.h"
#include "model/Species.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gauntry {

// SplitMix64 (Steele, Lea and Flood, 2014).
class TSplitMix64 {
public:
    explicit TSplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next();
    // A number from 0 to n - 1, each as likely: values from the top end that would favour the
    // low numbers are drawn again. n must not be 0.
    std::uint64_t Below(std::uint64_t n);

private:
    std::uint64_t state_;
};

// Which species may become a starter.
enum class TStarterRule {
    ThreeStage, // basic, with a path of two evolutions after it, like the release's starters
    Basic,      // no species evolves into it
    Any,        // every species 1 to 151; Missingno. never
};

// "three-stage", "basic", "any": the names both front ends show and gauntry-cli takes.
std::string_view StarterRuleName(TStarterRule rule);
std::optional<TStarterRule> FindStarterRule(std::string_view name);
// What the rule lets through, for people: "basic species with two evolutions after them".
std::string_view StarterRuleMeaning(TStarterRule rule);
// What every rule leaves out besides, for people, as a sentence of its own without its stop.
std::string_view RivalLinesLeftOut();

// The species 1 to 151 that the rule lets through, in list order.
std::vector<int> StarterCandidates(const TSpeciesLines& lines, TStarterRule rule);

// The change to the rival's levels, in percent.
inline constexpr int MinRivalLevelChange = -50;
inline constexpr int MaxRivalLevelChange = 100;
// Levels a change makes are kept within these.
inline constexpr int MinScaledLevel = 2;
inline constexpr int MaxScaledLevel = 100;

// level × (100 + percent) / 100, rounded half up, kept within 2 to 100.
int ScaleLevel(int level, int percent);

struct TRandomizeOptions {
    std::uint64_t seed = 0;
    TStarterRule rule = TStarterRule::ThreeStage;
    int rivalLevels = 0; // MinRivalLevelChange to MaxRivalLevelChange; 0 leaves every level
    bool lab = true;     // Red and Blue: Oak's lab follows the drawn starters
    bool partner = true; // Yellow: the game follows the drawn partner
};

// "Seed 1234, starters three-stage, rival levels +20%": one line that lets a user draw again.
std::string DrawSummary(const TRandomizeOptions& options);

// A seed from the system's source of random numbers.
std::uint64_t NewSeed();

// A seed as the user types it: decimal digits alone, 0 to 18446744073709551615.
std::optional<std::uint64_t> ParseSeed(std::string_view text);

// A whole number as the user types it, such as the change to the rival's levels: an optional
// sign and decimal digits, from `min` to `max` (each within seven digits).
std::optional<int> ParseWholeNumber(const std::string& text, int min, int max);

struct TRandomized {
    TEditSet edits;
    // The edits written into a copy of the image, as ApplyEdits writes them.
    TAppliedEdits applied;
    std::optional<std::string> error; // when set, nothing else is to be used
};

// The draw. Refused with a message: a version that is none of the three, a change outside its
// range, evolution data that the reader refuses for any species 1 to 151, a rule that leaves
// too few lines (three for Red and Blue, two for Yellow), or, once the rival's own lines are
// left out, too few for the species he carries, and edits that ApplyEdits refuses.
TRandomized Randomize(const TRomImage& image, TGameVersion version,
                      const TRandomizeOptions& options);

} // namespace gauntry
