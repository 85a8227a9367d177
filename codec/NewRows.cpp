#include "codec/NewRows.h"

#include <algorithm>

#include "quest/QuestFields.h"
#include "sections/SpawnLists.h"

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

void PrepareIdentifiers(QuestImage& image, const MonsterBlock& loaded, const MonsterBlock& edited) {
  if (edited.idListOffset == 0) return;  // a list over the header is left as it is
  Prepare(image,
          {edited.idListOffset, kIdEntrySize, RowsHeld(loaded.idCount, kSpawnRows),
           RowsHeld(edited.idCount, kSpawnRows), kSpawnRows},
          kIdEntryEndMarkAt, Width::U16, kEndMark);
}

// The areas both quests hold: areas are only removed, never added.
int SharedAreas(const QuestModel& loaded, const QuestModel& edited) {
  return RowsHeld(std::min(loaded.areaCount, edited.areaCount), kAreaBlocks);
}

using Identifiers = std::vector<std::uint8_t> (*)(const MonsterBlock&);

// A list near the end of the block follows only as far as the block holds it.
void FollowRows(const MonsterBlock& loaded, MonsterBlock& edited, Identifiers identifiers) {
  if (edited.idListOffset == 0) return;
  const std::vector<std::uint8_t> ids = identifiers(edited);
  if (ids == identifiers(loaded)) return;
  std::size_t length = ids.size();
  while (length > 0 && !Fits(static_cast<std::size_t>(edited.idListOffset) + kIdEntrySize * (length - 1), kIdEntrySize))
    --length;
  edited.idCount = static_cast<std::int32_t>(length);
}

}  // namespace

QuestModel WithIdentifierLists(const QuestModel& loaded, const QuestModel& edited) {
  QuestModel followed = edited;
  FollowRows(loaded.largeMonsters, followed.largeMonsters, LargeMonsterIdentifiers);
  for (int k = 0; k < SharedAreas(loaded, edited); ++k)
    FollowRows(loaded.areaBlocks[k], followed.areaBlocks[k], AreaIdentifiers);
  return followed;
}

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
  PrepareIdentifiers(prepared, loaded.largeMonsters, edited.largeMonsters);
  const int areas = RowsHeld(edited.areaCount, kAreaBlocks);
  for (int k = 0; k < SharedAreas(loaded, edited); ++k) {
    PrepareSpawns(prepared, loaded.areaBlocks[k], edited.areaBlocks[k]);
    PrepareIdentifiers(prepared, loaded.areaBlocks[k], edited.areaBlocks[k]);
  }
  // Areas are only removed: area 0 after the last one ends the table.
  const std::size_t areaEnd = static_cast<std::size_t>(edited.mapTableOffset) + kAreaEntrySize * areas;
  if (areas < RowsHeld(loaded.areaCount, kAreaBlocks) && Fits(areaEnd, kAreaEntrySize)) {
    WriteField(prepared, areaEnd + kAreaIdField.at, kAreaIdField.width, 0);
  }
  return prepared;
}

namespace {

// Bytes [at, at + size) of the block that one part of the quest holds.
struct Span {
  std::size_t at;
  std::size_t size;
  std::string name;
};

bool Overlap(const Span& a, std::size_t at, std::size_t size) { return at < a.at + a.size && a.at < at + size; }

std::size_t At(std::int32_t offset) { return static_cast<std::size_t>(offset); }

// Rows and the end mark after them (none for a list at its capacity).
std::size_t ListBytes(std::size_t entrySize, int rows, int capacity, std::size_t endMarkSize) {
  return entrySize * static_cast<std::size_t>(rows) + (rows < capacity ? endMarkSize : 0);
}

void AddSection(std::vector<Span>& spans, const MonsterBlock& block, const std::string& name) {
  spans.push_back({At(block.idListOffset), ListBytes(kIdEntrySize, block.idCount, kSpawnRows, 2),
                   "the identifier list of " + name});
  spans.push_back({At(block.spawnListOffset), ListBytes(kSpawnRecordSize, block.spawnCount, kSpawnRows, 2),
                   "the placements of " + name});
}

// The entries of the reward-group table, each present one counted (a group
// without a list too); seven need no end mark.
int RewardTableEntries(const QuestImage& image, const QuestModel& m) {
  int entries = 0;
  for (std::size_t at = At(m.rewardTableOffset); entries < kRewardGroups; ++entries, at += kRewardTableEntrySize) {
    if (!Fits(at, kRewardTableEntrySize) || ReadU16(image, at + kRewardTableEndAt) == kEndMark) break;
  }
  return entries;
}

// The large-monster header is a part of the quest even when its presence
// byte says there is no section: a write there can make one appear.
bool HasLargeMonsterSection(const QuestImage& image, const QuestModel& m) {
  const std::size_t header = At(m.largeMonsterHeaderOffset);
  return Fits(header, kLargeHeaderSize) && ReadU8(image, header + kLargeHeaderPresentAt) != 0;
}

// Every part of the quest as read, named.
std::vector<Span> StructuresOf(const QuestImage& image, const QuestModel& m) {
  std::vector<Span> spans = {
      {0, kHeaderEnd, "the header"},
      {At(m.textTablePointer), 2, "the link to the text table"},
      {At(m.textTableOffset), kTextTableSize, "the text table"},
      {At(m.mapTablePointer), 2, "the link to the map table"},
      {At(m.mapTableOffset), ListBytes(kAreaEntrySize, m.areaCount, kAreaBlocks, 1), "the map table"},
      {At(m.supplyOffset), ListBytes(kSupplyEntrySize, m.supplyCount, kSupplyRows, 2), "the supply list"},
      {kQuestFileNameAt, kQuestFileNameSize, "the quest file-name field"},
  };
  spans.push_back({At(m.rewardTableOffset),
                   ListBytes(kRewardTableEntrySize, RewardTableEntries(image, m), kRewardGroups, 2),
                   "the reward-group table"});
  for (int g = 0; g < kRewardGroups; ++g) {
    if (m.rewardListOffset[g] == 0) continue;
    spans.push_back({At(m.rewardListOffset[g]), ListBytes(kRewardEntrySize, m.rewardCount[g], kRewardRows, 2),
                     "the list of rewards[" + std::to_string(g) + "]"});
  }
  spans.push_back({At(m.largeMonsterHeaderOffset), kLargeHeaderSize, "the large-monster header"});
  if (HasLargeMonsterSection(image, m)) AddSection(spans, m.largeMonsters, "largeMonsters");
  for (int k = 0; k < RowsHeld(m.areaCount, kAreaBlocks); ++k) {
    AddSection(spans, m.areaBlocks[k], "areas[" + std::to_string(k) + "]");
  }
  return spans;
}

class OverlapFinder {
 public:
  OverlapFinder(const QuestImage& image, const QuestModel& loaded) : spans_(StructuresOf(image, loaded)) {}

  // The new rows [from, to) of the list `own` names, and its end mark.
  void NewRows(const std::string& list, const std::string& own, std::int32_t offset, std::size_t entrySize, int from,
               int to, int capacity) {
    NewEntries(own, offset, entrySize, from, to, capacity, [&](int i, bool endMark) {
      return Indexed(list, i) + (endMark ? " (end mark)" : "");
    });
  }

  // The same, each overlap named `name` however many bytes of it lie there.
  void NewEntriesOf(const std::string& name, const std::string& own, std::int32_t offset, std::size_t entrySize,
                    int from, int to, int capacity) {
    NewEntries(own, offset, entrySize, from, to, capacity, [&](int, bool) { return name; });
  }

  std::vector<RowOverlap> Take() { return std::move(overlaps_); }

 private:
  template <class Name>
  void NewEntries(const std::string& own, std::int32_t offset, std::size_t entrySize, int from, int to, int capacity,
                  Name name) {
    for (int i = from; i < to; ++i)
      Check(name(i, false), own, At(offset) + entrySize * static_cast<std::size_t>(i), entrySize);
    if (to > from && to < capacity) Check(name(to, true), own, At(offset) + entrySize * static_cast<std::size_t>(to), 2);
  }

  void Check(const std::string& row, const std::string& own, std::size_t at, std::size_t size) {
    for (const Span& span : spans_) {
      if (span.name == own || span.size == 0 || !Overlap(span, at, size)) continue;
      const RowOverlap overlap{row, span.name};
      if (std::find(overlaps_.begin(), overlaps_.end(), overlap) == overlaps_.end()) overlaps_.push_back(overlap);
    }
  }

  std::vector<Span> spans_;
  std::vector<RowOverlap> overlaps_;
};

void NewSpawnRows(OverlapFinder& finder, const std::string& list, const std::string& own, const MonsterBlock& loaded,
                  const MonsterBlock& edited) {
  finder.NewRows(list, own, edited.spawnListOffset, kSpawnRecordSize, RowsHeld(loaded.spawnCount, kSpawnRows),
                 RowsHeld(edited.spawnCount, kSpawnRows), kSpawnRows);
}

}  // namespace

std::vector<RowOverlap> NewRowsOverStructures(const QuestImage& image, const QuestModel& loaded,
                                              const QuestModel& edited) {
  OverlapFinder finder(image, loaded);
  finder.NewRows("supply", "the supply list", edited.supplyOffset, kSupplyEntrySize,
                 RowsHeld(loaded.supplyCount, kSupplyRows), RowsHeld(edited.supplyCount, kSupplyRows), kSupplyRows);
  for (int g = 0; g < kRewardGroups; ++g) {
    const std::string group = "rewards[" + std::to_string(g) + "]";
    finder.NewRows(group, "the list of " + group, edited.rewardListOffset[g], kRewardEntrySize,
                   RowsHeld(loaded.rewardCount[g], kRewardRows), RowsHeld(edited.rewardCount[g], kRewardRows),
                   kRewardRows);
  }
  NewSpawnRows(finder, "largeMonsters", "the placements of largeMonsters", loaded.largeMonsters,
               edited.largeMonsters);
  for (int k = 0; k < RowsHeld(std::min(loaded.areaCount, edited.areaCount), kAreaBlocks); ++k) {
    const std::string area = "areas[" + std::to_string(k) + "]";
    NewSpawnRows(finder, area + ".spawns", "the placements of " + area, loaded.areaBlocks[k], edited.areaBlocks[k]);
  }
  return finder.Take();
}

std::vector<RowOverlap> IdentifiersOverStructures(const QuestImage& image, const QuestModel& loaded,
                                                  const QuestModel& followed) {
  OverlapFinder finder(image, loaded);
  const auto grown = [&](const std::string& name, const MonsterBlock& before, const MonsterBlock& after) {
    if (after.idListOffset == 0) return;
    finder.NewEntriesOf(name, "the identifier list of " + name, after.idListOffset, kIdEntrySize,
                        RowsHeld(before.idCount, kSpawnRows), RowsHeld(after.idCount, kSpawnRows), kSpawnRows);
  };
  grown("largeMonsters", loaded.largeMonsters, followed.largeMonsters);
  for (int k = 0; k < SharedAreas(loaded, followed); ++k)
    grown(Indexed("areas", k), loaded.areaBlocks[k], followed.areaBlocks[k]);
  return finder.Take();
}

}  // namespace orba
