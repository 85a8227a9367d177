#pragma once
// The three built-in name catalogues, cp932 texts compiled from the UTF-8
// lists in this folder (items.txt, areas.txt, monsters.txt).

#include <cstdint>
#include <span>

namespace orba {

inline constexpr int kItemCatalogueSize = 960;
inline constexpr int kAreaCatalogueSize = 180;
inline constexpr int kMonsterCatalogueSize = 78;
inline constexpr int kSearchableItems = 669;   // what the item search offers
inline constexpr int kMonsterSelectorSize = 77; // the closing entry is not offered

// Entry p of each catalogue; item and area identifiers equal the position,
// a monster identifier is the position + 1.
std::span<const char* const> ItemCatalogue();
std::span<const char* const> AreaCatalogue();
std::span<const char* const> MonsterCatalogue();

// The name for an identifier, or nullptr when the catalogue has none.
const char* ItemName(std::int64_t itemId);
const char* AreaName(std::int64_t areaId);
const char* MonsterName(std::int64_t monsterId);

}  // namespace orba
