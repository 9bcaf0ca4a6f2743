// SPDX-License-Identifier: GPL-3.0-or-later
#include "Species.h"

#include "detail/SiteBytes.h"

namespace gauntry {

namespace {

// clang-format off
constexpr std::array<std::string_view, SpeciesCount> Names = {
    "Missingno.", "Bulbasaur", "Ivysaur", "Venusaur", "Charmander", "Charmeleon", "Charizard",
    "Squirtle", "Wartortle", "Blastoise", "Caterpie", "Metapod", "Butterfree", "Weedle",
    "Kakuna", "Beedrill", "Pidgey", "Pidgeotto", "Pidgeot", "Rattata", "Raticate", "Spearow",
    "Fearow", "Ekans", "Arbok", "Pikachu", "Raichu", "Sandshrew", "Sandslash", "Nidoran (f)",
    "Nidorina", "Nidoqueen", "Nidoran (m)", "Nidorino", "Nidoking", "Clefairy", "Clefable",
    "Vulpix", "Ninetales", "Jigglypuff", "Wigglytuff", "Zubat", "Golbat", "Oddish", "Gloom",
    "Vileplume", "Paras", "Parasect", "Venonat", "Venomoth", "Diglett", "Dugtrio", "Meowth",
    "Persian", "Psyduck", "Golduck", "Mankey", "Primeape", "Growlithe", "Arcanine", "Poliwag",
    "Poliwhirl", "Poliwrath", "Abra", "Kadabra", "Alakazam", "Machop", "Machoke", "Machamp",
    "Bellsprout", "Weepinbell", "Victreebel", "Tentacool", "Tentacruel", "Geodude", "Graveler",
    "Golem", "Ponyta", "Rapidash", "Slowpoke", "Slowbro", "Magnemite", "Magneton", "Farfetch'd",
    "Doduo", "Dodrio", "Seel", "Dewgong", "Grimer", "Muk", "Shellder", "Cloyster", "Gastly",
    "Haunter", "Gengar", "Onix", "Drowzee", "Hypno", "Krabby", "Kingler", "Voltorb", "Electrode",
    "Exeggcute", "Exeggutor", "Cubone", "Marowak", "Hitmonlee", "Hitmonchan", "Lickitung",
    "Koffing", "Weezing", "Rhyhorn", "Rhydon", "Chansey", "Tangela", "Kangaskhan", "Horsea",
    "Seadra", "Goldeen", "Seaking", "Staryu", "Starmie", "Mr. Mime", "Scyther", "Jynx",
    "Electabuzz", "Magmar", "Pinsir", "Tauros", "Magikarp", "Gyarados", "Lapras", "Ditto",
    "Eevee", "Vaporeon", "Jolteon", "Flareon", "Porygon", "Omanyte", "Omastar", "Kabuto",
    "Kabutops", "Aerodactyl", "Snorlax", "Articuno", "Zapdos", "Moltres", "Dratini", "Dragonair",
    "Dragonite", "Mewtwo", "Mew",
};
// clang-format on

// The inverse of IndexTable, built once at compile time: a read is then one look-up.
constexpr std::array<std::int16_t, 256> MakeSpeciesOfByte() {
    std::array<std::int16_t, 256> table{};
    // All 256 entries start as NoSpecies, so a byte that IndexTable does not hold stays marked as
    // no species. Zero could not serve as the marker, because position 0 is a species of its own.
    for (auto& entry : table)
        entry = NoSpecies;
    // Position and byte change places here. Should IndexTable hold one byte twice, the later
    // position would win and a read would no longer give back the position that was written.
    for (int position = 0; position < SpeciesCount; ++position)
        table[IndexTable[position]] = static_cast<std::int16_t>(position);
    return table;
}
constexpr auto SpeciesOfByte = MakeSpeciesOfByte();

} // namespace

// A position out of range gives an empty name and no exception, so messages can be built from it
// without a check first.
std::string_view SpeciesName(int position) {
    if (position < 0 || position >= SpeciesCount)
        return {};
    return Names[static_cast<std::size_t>(position)];
}

// Unlike SpeciesName this throws on a bad position: the result is meant for the ROM, and an empty
// answer cannot be told apart within a plain byte.
std::uint8_t SpeciesToIndex(int position) {
    if (position < 0 || position >= SpeciesCount)
        throw std::out_of_range("SpeciesToIndex: no species at this position");
    return IndexTable[static_cast<std::size_t>(position)];
}

// The table has an entry for each value a byte can take, so no range check is needed. The
// NoSpecies marker stays inside this file's table and becomes an empty optional here.
std::optional<int> IndexToSpecies(std::uint8_t byte) {
    const int position = SpeciesOfByte[byte];
    if (position == NoSpecies)
        return std::nullopt;
    return position;
}

// Goes through the names in position order and returns the first match. Position 0 is a valid
// answer, so test the optional itself and not the number in it.
std::optional<int> FindSpecies(std::string_view name) {
    for (int position = 0; position < SpeciesCount; ++position)
        if (detail::SameIgnoringCase(name, Names[static_cast<std::size_t>(position)]))
            return position;
    return std::nullopt;
}

} // namespace gauntry
