#include "catalogue/Catalogue.h"

namespace orba {

// Defined in the source that GenerateCatalogue writes from the name lists.
namespace catalogue_data {
extern const char* const kItemNames[kItemCatalogueSize];
extern const char* const kAreaNames[kAreaCatalogueSize];
extern const char* const kMonsterNames[kMonsterCatalogueSize];
}  // namespace catalogue_data

namespace {

const char* EntryAt(std::span<const char* const> catalogue, std::int64_t position) {
  if (position < 0 || position >= static_cast<std::int64_t>(catalogue.size())) return nullptr;
  return catalogue[static_cast<std::size_t>(position)];
}

}  // namespace

std::span<const char* const> ItemCatalogue() { return catalogue_data::kItemNames; }
std::span<const char* const> AreaCatalogue() { return catalogue_data::kAreaNames; }
std::span<const char* const> MonsterCatalogue() { return catalogue_data::kMonsterNames; }

const char* ItemName(std::int64_t itemId) { return EntryAt(ItemCatalogue(), itemId); }
const char* AreaName(std::int64_t areaId) { return EntryAt(AreaCatalogue(), areaId); }
// Monster identifiers count from 1: identifier 1 is position 0.
const char* MonsterName(std::int64_t monsterId) {
  return monsterId < 1 ? nullptr : EntryAt(MonsterCatalogue(), monsterId - 1);
}

}  // namespace orba
