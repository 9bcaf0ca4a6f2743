// SPDX-License-Identifier: GPL-3.0-or-later
#include "Evolution.h"

#include "detail/SiteBytes.h"

#include <algorithm>

namespace gauntry {

using detail::Hex;

namespace {

// Turns a species into its entry in the pointer table, follows that entry into the bank and
// decodes the record byte by byte up to its zero byte. ReadEvolutions does this for one species;
// ReadEvolutionChain repeats it for each species it reaches, and CanEvolve searches its list.
// Failures travel as text in the result, and whatever was gathered before one is dropped, so
// callers get no half-read list.
constexpr std::uint16_t BankStart = 0x4000;
constexpr std::uint16_t BankEnd = 0x8000;

constexpr std::uint8_t EndOfList = 0x00;
constexpr std::uint8_t ByLevel = 0x01;
constexpr std::uint8_t ByStone = 0x02;
constexpr std::uint8_t ByTrade = 0x03;

std::string DataOf(int species) {
    return "The evolution data of " + std::string(SpeciesName(species));
}

// Hands out a record's bytes one by one, refusing to leave the bank or the file.
class TRecordReader {
public:
    TRecordReader(const TRomImage& image, int species, std::uint16_t address)
        : image_(image), species_(species), address_(address) {}

    // The bank is checked before the file, because the file may well go on after the bank: address
    // 0x8000 would map to 0x3C000, the start of the next bank, and its bytes would pass for more
    // of the record.
    std::optional<std::uint8_t> Next(std::optional<std::string>& error) {
        if (address_ >= BankEnd) {
            error = DataOf(species_) + " runs past the end of bank " + Hex(EvolutionBank, 2);
            return std::nullopt;
        }
        const auto byte =
            image_.ReadByte(EvolutionBankOffset(static_cast<std::uint16_t>(address_++)));
        if (!byte)
            error = DataOf(species_) + " runs past the end of the file";
        return byte;
    }

private:
    const TRomImage& image_;
    int species_;
    std::uint32_t address_;
};

} // namespace

std::int32_t EvolutionTableOffset(TGameVersion version) {
    return IsYellow(version) ? YellowEvolutionTable : RedBlueEvolutionTable;
}

std::int32_t EvolutionBankOffset(std::uint16_t address) {
    // Bank 0x0E starts at 0x38000 in the file, so address 0x705C gives 0x38000 + 0x305C = 0x3B05C.
    return EvolutionBank * 0x4000 + (static_cast<std::int32_t>(address) - BankStart);
}

TEvolutions ReadEvolutions(const TRomImage& image, TGameVersion version, int species) {
    TEvolutions result;
    if (species < 0 || species >= SpeciesCount) {
        result.error = "There is no species at position " + std::to_string(species);
        return result;
    }
    if (species == 0)
        return result;

    // The table follows the internal index, which counts from 1, at two bytes an entry: index 1
    // sits at the table's start, index 3 four bytes on.
    const std::int32_t entry = EvolutionTableOffset(version) + 2 * (SpeciesToIndex(species) - 1);
    const auto low = image.ReadByte(entry);
    const auto high = image.ReadByte(entry + 1);
    if (!low || !high) {
        result.error = DataOf(species) + " lies past the end of the file";
        return result;
    }
    // The low byte comes first: 5C 70 reads as 0x705C.
    const auto address = static_cast<std::uint16_t>(*low | *high << 8);
    // TRecordReader checks only the upper end, so the lower bound rests on this test.
    if (address < BankStart || address >= BankEnd) {
        result.error = DataOf(species) + " points outside bank " + Hex(EvolutionBank, 2) + " (" +
                       Hex(address, 4) + ")";
        return result;
    }

    TRecordReader record(image, species, address);
    std::optional<std::string>& error = result.error;
    // `error` refers to result.error, so a message set before this call is already in the copy it
    // returns.
    const auto fail = [&result] {
        result.evolutions.clear();
        return result;
    };
    for (;;) {
        const auto method = record.Next(error);
        if (!method)
            return fail();
        if (*method == EndOfList)
            break;
        TEvolution evolution;
        if (*method == ByLevel) {
            const auto level = record.Next(error);
            if (!level)
                return fail();
            evolution.method = TEvolutionMethod::Level;
            evolution.level = *level;
        } else if (*method == ByStone) {
            const auto item = record.Next(error);
            // The byte after the item is a 01 that names no species: skipped, not judged.
            if (!item || !record.Next(error))
                return fail();
            evolution.method = TEvolutionMethod::Stone;
            evolution.item = *item;
        } else if (*method == ByTrade) {
            if (!record.Next(error))
                return fail();
            evolution.method = TEvolutionMethod::Trade;
        } else {
            error =
                DataOf(species) + " holds an unknown kind of evolution (" + Hex(*method, 2) + ")";
            return fail();
        }
        // All three kinds end in the species byte. Each branch must therefore take exactly the
        // bytes between: one for level and trade, two for stone. Otherwise this entry and those
        // after it would be misread.
        const auto byte = record.Next(error);
        if (!byte)
            return fail();
        const auto into = IndexToSpecies(*byte);
        if (!into || *into == 0) {
            error = DataOf(species) + " names an unknown species (" + Hex(*byte, 2) + ")";
            return fail();
        }
        evolution.species = *into;
        result.evolutions.push_back(evolution);
    }
    return result;
}

TEvolutionChain ReadEvolutionChain(const TRomImage& image, TGameVersion version, int species) {
    TEvolutionChain chain;
    // Depth first, with the species on the way down kept in `path`: meeting one of them again
    // is a loop, meeting one read on another branch is not.
    std::vector<int> path;
    // A lambda cannot name itself, so it is handed in as `self` for the recursion.
    const auto walk = [&](const auto& self, int from) -> bool {
        // This test must come before the one on bySpecies: a species on the path is already in the
        // map, and a loop would otherwise pass as finished. With X, A, B on the path and B leading
        // to A, the message names A -> B -> A and leaves X out.
        if (const auto at = std::find(path.begin(), path.end(), from); at != path.end()) {
            std::string names;
            for (auto it = at; it != path.end(); ++it)
                names += std::string(SpeciesName(*it)) + " -> ";
            chain.error = DataOf(from) + " loops (" + names + std::string(SpeciesName(from)) + ")";
            return false;
        }
        if (chain.bySpecies.count(from) != 0)
            return true;
        TEvolutions read = ReadEvolutions(image, version, from);
        if (read.error) {
            chain.error = std::move(read.error);
            return false;
        }
        // The reference stays good while deeper calls add species, since a std::map does not move
        // its elements on insertion.
        const auto& evolutions = chain.bySpecies[from] = std::move(read.evolutions);
        path.push_back(from);
        for (const TEvolution& evolution : evolutions)
            if (!self(self, evolution.species))
                return false;
        // Skipped when a branch fails, which does no harm: the false passes straight up and ends
        // the whole walk.
        path.pop_back();
        return true;
    };
    if (!walk(walk, species))
        chain.bySpecies.clear();
    return chain;
}

TEvolveCheck CanEvolve(const TRomImage& image, TGameVersion version, int species, TEvolveBy by) {
    TEvolveCheck check;
    TEvolutions read = ReadEvolutions(image, version, species);
    check.error = std::move(read.error);
    // After a failed read the list is empty, so this gives false.
    check.canEvolve =
        std::any_of(read.evolutions.begin(), read.evolutions.end(), [by](const auto& e) {
            return e.method == TEvolutionMethod::Level ||
                   (by == TEvolveBy::LevelOrStone && e.method == TEvolutionMethod::Stone);
        });
    return check;
}

} // namespace gauntry
