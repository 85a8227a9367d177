#include "codec/NewRows.h"

#include "quest/QuestFields.h"

namespace orba {
namespace {

using fields::kRewardEntrySize;
using fields::kSpawnRecordSize;
using fields::kSupplyEntrySize;

// Clears entries [from, to) of a list at `offset`.
void ClearEntries(QuestImage& image, std::int32_t offset, std::size_t size, int from, int to) {
  for (int i = from; i < to; ++i) {
    const std::size_t at = static_cast<std::size_t>(offset) + size * static_cast<std::size_t>(i);
    for (std::size_t b = at; b < at + size && b < kQuestImageSize; ++b) image[b] = 0;
  }
}

int Held(std::int32_t count, int capacity) { return fields::RowsHeld(count, capacity); }

void ClearNewSpawnRows(QuestImage& image, const MonsterBlock& loaded, const MonsterBlock& edited) {
  ClearEntries(image, edited.spawnListOffset, kSpawnRecordSize, Held(loaded.spawnCount, kSpawnRows),
               Held(edited.spawnCount, kSpawnRows));
}

}  // namespace

QuestImage WithNewRowsCleared(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited) {
  QuestImage cleared = image;
  ClearEntries(cleared, edited.supplyOffset, kSupplyEntrySize, Held(loaded.supplyCount, kSupplyRows),
               Held(edited.supplyCount, kSupplyRows));
  for (int g = 0; g < kRewardGroups; ++g) {
    ClearEntries(cleared, edited.rewardListOffset[g], kRewardEntrySize, Held(loaded.rewardCount[g], kRewardRows),
                 Held(edited.rewardCount[g], kRewardRows));
  }
  ClearNewSpawnRows(cleared, loaded.largeMonsters, edited.largeMonsters);
  const int areas = Held(edited.areaCount, kAreaBlocks);
  for (int k = 0; k < areas && k < Held(loaded.areaCount, kAreaBlocks); ++k) {
    ClearNewSpawnRows(cleared, loaded.areaBlocks[k], edited.areaBlocks[k]);
  }
  return cleared;
}

bool ListLengthsDiffer(const QuestModel& loaded, const QuestModel& edited) {
  if (loaded.supplyCount != edited.supplyCount || loaded.rewardCount != edited.rewardCount ||
      loaded.largeMonsters.spawnCount != edited.largeMonsters.spawnCount || loaded.areaCount != edited.areaCount) {
    return true;
  }
  for (int k = 0; k < kAreaBlocks; ++k) {
    if (loaded.areaBlocks[k].spawnCount != edited.areaBlocks[k].spawnCount) return true;
  }
  return false;
}

}  // namespace orba
