#pragma once
// The three name catalogues: cp932 texts by position. Built in are the lists
// compiled from the UTF-8 files in this folder, in Japanese (items.txt,
// areas.txt, monsters.txt) and in English (items.en.txt, ...); at start the
// program may put lists read from files in their place (CatalogueLoader.h).
// The accessors return the lists in use.

#include <cstddef>
#include <cstdint>
#include <span>

namespace orba {

inline constexpr int kItemCatalogueSize = 960;
inline constexpr int kAreaCatalogueSize = 180;
inline constexpr int kMonsterCatalogueSize = 78;
inline constexpr int kSearchableItems = 669;     // what the item search offers
inline constexpr int kMonsterSelectorSize = 77;  // the closing entry is not offered

enum class CatalogueKind { Items, Areas, Monsters };
// The language of a set of lists; the editor uses the one of its window.
enum class NameLanguage { Japanese, English };
inline constexpr CatalogueKind kCatalogueKinds[] = {CatalogueKind::Items, CatalogueKind::Areas,
                                                    CatalogueKind::Monsters};

constexpr std::size_t CatalogueSize(CatalogueKind kind) {
  switch (kind) {
    case CatalogueKind::Items: return kItemCatalogueSize;
    case CatalogueKind::Areas: return kAreaCatalogueSize;
    case CatalogueKind::Monsters: return kMonsterCatalogueSize;
  }
  return 0;
}

// Entry p of each catalogue in use; item and area identifiers equal the
// position, a monster identifier is the position + 1.
std::span<const char* const> ItemCatalogue();
std::span<const char* const> AreaCatalogue();
std::span<const char* const> MonsterCatalogue();
std::span<const char* const> CatalogueInUse(CatalogueKind kind);

// The name for an identifier, or nullptr when the catalogue has none.
const char* ItemName(std::int64_t itemId);
const char* AreaName(std::int64_t areaId);
const char* MonsterName(std::int64_t monsterId);

// The list compiled into the program.
std::span<const char* const> BuiltInCatalogue(CatalogueKind kind, NameLanguage language = NameLanguage::Japanese);
// Puts `entries` in use for `kind`; they must hold CatalogueSize(kind)
// entries and live until the process ends (windows keep pointers into them).
// Call before the first window exists: names already shown do not change.
void UseCatalogue(CatalogueKind kind, std::span<const char* const> entries);

}  // namespace orba
