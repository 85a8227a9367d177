/*
 * Answers name lookups through one table of three pointers, which starts at the built-in Japanese
 * lists and which UseCatalogue redirects kind by kind. Each lookup builds its span from that table
 * anew, so a swap shows at the next call, while pointers handed out earlier still lead into the
 * former list.
 */
#include "catalogue/Catalogue.h"

#include <stdexcept>

namespace orba {

// Defined in the source that GenerateCatalogue writes from the name lists.
namespace catalogue_data {
extern const char* const kItemNames[kItemCatalogueSize];
extern const char* const kAreaNames[kAreaCatalogueSize];
extern const char* const kMonsterNames[kMonsterCatalogueSize];
extern const char* const kItemNamesEn[kItemCatalogueSize];
extern const char* const kAreaNamesEn[kAreaCatalogueSize];
extern const char* const kMonsterNamesEn[kMonsterCatalogueSize];
}  // namespace catalogue_data

namespace {

// First entry of each list in use, by kind; every list has its kind's count.
const char* const* listsInUse[] = {catalogue_data::kItemNames, catalogue_data::kAreaNames,
                                   catalogue_data::kMonsterNames};

std::size_t Index(CatalogueKind kind) { return static_cast<std::size_t>(kind); }

// The signed position is tested before the cast, as a negative one would turn into a huge index.
// With 960 items, 959 is the last hit and 960 gives nullptr.
const char* EntryAt(std::span<const char* const> catalogue, std::int64_t position) {
  if (position < 0 || position >= static_cast<std::int64_t>(catalogue.size())) return nullptr;
  return catalogue[static_cast<std::size_t>(position)];
}

}  // namespace

std::span<const char* const> CatalogueInUse(CatalogueKind kind) {
  return {listsInUse[Index(kind)], CatalogueSize(kind)};
}

std::span<const char* const> BuiltInCatalogue(CatalogueKind kind, NameLanguage language) {
  using namespace catalogue_data;
  const bool english = language == NameLanguage::English;
  switch (kind) {
    // Both arms are arrays of the same type, so the span takes its length from the declared size.
    case CatalogueKind::Items: return english ? kItemNamesEn : kItemNames;
    case CatalogueKind::Areas: return english ? kAreaNamesEn : kAreaNames;
    case CatalogueKind::Monsters: return english ? kMonsterNamesEn : kMonsterNames;
  }
  return {};
}

void UseCatalogue(CatalogueKind kind, std::span<const char* const> entries) {
  // CatalogueInUse takes the length from the kind, not from the list, so a shorter list would be
  // read past its end.
  if (entries.size() != CatalogueSize(kind)) throw std::logic_error("a name list of the wrong size");
  listsInUse[Index(kind)] = entries.data();
}

std::span<const char* const> ItemCatalogue() { return CatalogueInUse(CatalogueKind::Items); }
std::span<const char* const> AreaCatalogue() { return CatalogueInUse(CatalogueKind::Areas); }
std::span<const char* const> MonsterCatalogue() { return CatalogueInUse(CatalogueKind::Monsters); }

const char* ItemName(std::int64_t itemId) { return EntryAt(ItemCatalogue(), itemId); }
const char* AreaName(std::int64_t areaId) { return EntryAt(AreaCatalogue(), areaId); }
// Monster identifiers count from 1: identifier 1 is position 0.
const char* MonsterName(std::int64_t monsterId) {
  // Testing before subtracting keeps the lowest 64-bit value from overflowing. Identifier 78 reads
  // position 77, the last; 79 gives nullptr.
  return monsterId < 1 ? nullptr : EntryAt(MonsterCatalogue(), monsterId - 1);
}

}  // namespace orba
