#include "codec/NewRows.h"

#include "quest/QuestFields.h"

namespace orba {
namespace {

using namespace fields;

// One list of entries in the block, held `from` rows and holding `to` now.
struct ListChange {
  std::int32_t offset;
  std::size_t entrySize;
  int from;
  int to;
  int capacity;
};

std::size_t EntryAt(const ListChange& list, int i) {
  return static_cast<std::size_t>(list.offset) + list.entrySize * static_cast<std::size_t>(i);
}

// Clears the new entries and writes `endMark` (a field of `endWidth` at
// `endAt` in the entry) after the last row.
void Prepare(QuestImage& image, const ListChange& list, std::size_t endAt, Width endWidth, std::int64_t endMark) {
  if (list.from == list.to) return;
  for (int i = list.from; i < list.to; ++i) {
    for (std::size_t b = EntryAt(list, i); b < EntryAt(list, i + 1) && b < kQuestImageSize; ++b) image[b] = 0;
  }
  const std::size_t end = EntryAt(list, list.to);
  if (list.to < list.capacity && Fits(end, list.entrySize)) WriteField(image, end + endAt, endWidth, endMark);
}

void PrepareSpawns(QuestImage& image, const MonsterBlock& loaded, const MonsterBlock& edited) {
  if (edited.spawnListOffset == 0) return;  // a list over the header is never lengthened
  Prepare(image,
          {edited.spawnListOffset, kSpawnRecordSize, RowsHeld(loaded.spawnCount, kSpawnRows),
           RowsHeld(edited.spawnCount, kSpawnRows), kSpawnRows},
          kSpawnEndMarkAt, Width::U16, kEndMark);
}

}  // namespace

QuestImage WithListLengths(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited) {
  QuestImage prepared = image;
  Prepare(prepared,
          {edited.supplyOffset, kSupplyEntrySize, RowsHeld(loaded.supplyCount, kSupplyRows),
           RowsHeld(edited.supplyCount, kSupplyRows), kSupplyRows},
          kSupplyItemField.at, kSupplyItemField.width, 0);
  for (int g = 0; g < kRewardGroups; ++g) {
    if (edited.rewardListOffset[g] == 0) continue;
    Prepare(prepared,
            {edited.rewardListOffset[g], kRewardEntrySize, RowsHeld(loaded.rewardCount[g], kRewardRows),
             RowsHeld(edited.rewardCount[g], kRewardRows), kRewardRows},
            kRewardProbabilityField.at, kRewardProbabilityField.width, kEndMark);
  }
  PrepareSpawns(prepared, loaded.largeMonsters, edited.largeMonsters);
  const int areas = RowsHeld(edited.areaCount, kAreaBlocks);
  for (int k = 0; k < areas && k < RowsHeld(loaded.areaCount, kAreaBlocks); ++k) {
    PrepareSpawns(prepared, loaded.areaBlocks[k], edited.areaBlocks[k]);
  }
  // Areas are only removed: area 0 after the last one ends the table.
  const std::size_t areaEnd = static_cast<std::size_t>(edited.mapTableOffset) + kAreaEntrySize * areas;
  if (areas < RowsHeld(loaded.areaCount, kAreaBlocks) && Fits(areaEnd, kAreaEntrySize)) {
    WriteField(prepared, areaEnd + kAreaIdField.at, kAreaIdField.width, 0);
  }
  return prepared;
}

}  // namespace orba
