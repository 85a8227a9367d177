#include "codec/NewRows.h"

#include <algorithm>

#include "quest/QuestFields.h"
#include "quest/QuestWalk.h"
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

// Row `to` is the place just after the last row: with offset 0x100 and 4-byte entries, row 3
// starts at 0x10C.
std::size_t EntryAt(const ListChange& list, int i) {
  return static_cast<std::size_t>(list.offset) + list.entrySize * static_cast<std::size_t>(i);
}

// Clears the new entries and writes `endMark` (a field of `endWidth` at
// `endAt` in the entry) after the last row.
void Prepare(QuestImage& image, const ListChange& list, std::size_t endAt, Width endWidth, std::int64_t endMark) {
  // A list of unchanged length keeps its bytes, its end mark included.
  if (list.from == list.to) return;
  // Runs only for a list that grows. From 2 rows to 4, rows 2 and 3 are cleared and row 4 gets the
  // mark; from 4 to 1, only the mark in row 1 is written and the old rows behind it stay.
  for (int i = list.from; i < list.to; ++i) {
    for (std::size_t b = EntryAt(list, i); b < EntryAt(list, i + 1) && b < kQuestImageSize; ++b) image[b] = 0;
  }
  const std::size_t end = EntryAt(list, list.to);
  // A list at its capacity has no room for a mark and gets none. The whole entry must fit in the
  // block, although only one field of it is written.
  if (list.to < list.capacity && Fits(end, list.entrySize)) WriteField(image, end + endAt, endWidth, endMark);
}

void PrepareList(QuestImage& image, const ListShape& list, std::int32_t offset, int from, int to) {
  Prepare(image, {offset, list.entrySize, from, to, list.capacity}, list.end.at, list.end.width, list.end.value);
}

void PrepareIdentifiers(QuestImage& image, const MonsterBlock& loaded, const MonsterBlock& edited) {
  if (edited.idListOffset == 0) return;  // a list over the header is left as it is
  PrepareList(image, kIdList, edited.idListOffset, RowsHeld(loaded.idCount, kIdList.capacity),
              RowsHeld(edited.idCount, kIdList.capacity));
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
  ForEachList(
      [&](const ListShape& list, const FieldPath& path, auto before, auto after) {
        if (path.part == Part::Areas || !before.count || !after.count) return;  // areas: below
        // A group without a list has no rows; a list over the header is never lengthened.
        if (path.part == Part::Supply || after.offset != 0)
          PrepareList(prepared, list, after.offset, before.Held(), after.Held());
        if (path.part == Part::LargeMonsters) PrepareIdentifiers(prepared, loaded.largeMonsters, edited.largeMonsters);
        if (path.part == Part::Spawns) {
          const auto k = static_cast<std::size_t>(path.outer);
          PrepareIdentifiers(prepared, loaded.areaBlocks[k], edited.areaBlocks[k]);
        }
      },
      loaded, edited);
  // Areas are only removed: area 0 after the last one ends the table.
  const int areas = RowsHeld(edited.areaCount, kAreaBlocks);
  const std::size_t areaEnd = EntryAt(kAreaList, edited.mapTableOffset, areas);
  if (areas < RowsHeld(loaded.areaCount, kAreaBlocks) && Fits(areaEnd, kAreaList.entrySize))
    WriteField(prepared, areaEnd + kAreaList.end.at, kAreaList.end.width, kAreaList.end.value);
  return prepared;
}

namespace {

// Bytes [at, at + size) of the block that one part of the quest holds.
struct Span {
  // The name is the text shown to the user and also the key by which a list recognises its own
  // span, so the names built in StructuresOf and those passed to NewRows must match letter for
  // letter.
  std::size_t at;
  std::size_t size;
  std::string name;
};

// The ends are exclusive, so parts that only touch do not overlap: 4 bytes at 10 and 4 bytes at 14
// are apart.
bool Overlap(const Span& a, std::size_t at, std::size_t size) { return at < a.at + a.size && a.at < at + size; }

std::size_t At(std::int32_t offset) { return static_cast<std::size_t>(offset); }

// The rows of a list and the end mark after them (none at its capacity).
Span ListSpan(const ListShape& list, std::int32_t offset, std::int32_t rows, std::string name) {
  return {At(offset), list.BytesWithEndMark(rows), std::move(name)};
}

// How the overlaps name the part of the quest a list is: "the supply list",
// "the list of rewards[2]", "the placements of areas[1]".
std::string PartName(const FieldPath& list) {
  switch (list.part) {
    case Part::Supply: return "the supply list";
    case Part::Rewards: return "the list of " + ToString(list);
    case Part::LargeMonsters: return "the placements of " + ToString(list);
    case Part::Spawns: return "the placements of " + ToString(FieldPath{Part::Areas, -1, list.outer});
    case Part::Areas: return "the map table";
    case Part::Header:
    case Part::Text: break;
  }
  return {};
}

// `owner`: the large monsters or an area.
std::string IdentifiersName(const FieldPath& owner) { return "the identifier list of " + ToString(owner); }

void AddSection(std::vector<Span>& spans, const MonsterBlock& block, const FieldPath& owner) {
  spans.push_back(ListSpan(kIdList, block.idListOffset, block.idCount, IdentifiersName(owner)));
  const FieldPath placements = owner.part == Part::Areas ? FieldPath{Part::Spawns, owner.row} : owner;
  spans.push_back(ListSpan(kSpawnList, block.spawnListOffset, block.spawnCount, PartName(placements)));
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
      ListSpan(kAreaList, m.mapTableOffset, m.areaCount, PartName({Part::Areas})),
      ListSpan(kSupplyList, m.supplyOffset, m.supplyCount, PartName({Part::Supply})),
      {kQuestFileNameAt, kQuestFileNameSize, "the quest file-name field"},
  };
  spans.push_back(
      ListSpan(kRewardGroupTable, m.rewardTableOffset, RewardTableEntries(image, m), "the reward-group table"));
  for (int g = 0; g < kRewardGroups; ++g) {
    if (m.rewardListOffset[g] == 0) continue;
    spans.push_back(ListSpan(kRewardList, m.rewardListOffset[g], m.rewardCount[g], PartName({Part::Rewards, g})));
  }
  spans.push_back({At(m.largeMonsterHeaderOffset), kLargeHeaderSize, "the large-monster header"});
  if (HasLargeMonsterSection(image, m)) AddSection(spans, m.largeMonsters, {Part::LargeMonsters});
  for (int k = 0; k < RowsHeld(m.areaCount, kAreaBlocks); ++k) AddSection(spans, m.areaBlocks[k], {Part::Areas, -1, k});
  return spans;
}

class OverlapFinder {
 public:
  OverlapFinder(const QuestImage& image, const QuestModel& loaded) : spans_(StructuresOf(image, loaded)) {}

  // The new rows [from, to) of `list` at `offset`, and its end mark.
  void NewRows(FieldPath path, const ListShape& list, std::int32_t offset, int from, int to) {
    NewEntries(PartName(path), offset, list.entrySize, from, to, list.capacity, [&](int i, bool endMark) {
      path.row = i;
      return ToString(path) + (endMark ? " (end mark)" : "");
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
    if (to > from && to < capacity)
      Check(name(to, true), own, At(offset) + entrySize * static_cast<std::size_t>(to), 2);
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

}  // namespace

std::vector<RowOverlap> NewRowsOverStructures(const QuestImage& image, const QuestModel& loaded,
                                              const QuestModel& edited) {
  OverlapFinder finder(image, loaded);
  ForEachList(
      [&](const ListShape& list, const FieldPath& path, auto before, auto after) {
        if (path.part == Part::Areas || !before.count || !after.count) return;  // areas are only removed
        finder.NewRows(path, list, after.offset, before.Held(), after.Held());
      },
      loaded, edited);
  return finder.Take();
}

std::vector<RowOverlap> IdentifiersOverStructures(const QuestImage& image, const QuestModel& loaded,
                                                  const QuestModel& followed) {
  OverlapFinder finder(image, loaded);
  const auto grown = [&](const FieldPath& owner, const MonsterBlock& before, const MonsterBlock& after) {
    if (after.idListOffset == 0) return;
    finder.NewEntriesOf(ToString(owner), IdentifiersName(owner), after.idListOffset, kIdList.entrySize,
                        RowsHeld(before.idCount, kIdList.capacity), RowsHeld(after.idCount, kIdList.capacity),
                        kIdList.capacity);
  };
  grown(FieldPath{Part::LargeMonsters}, loaded.largeMonsters, followed.largeMonsters);
  for (int k = 0; k < SharedAreas(loaded, followed); ++k)
    grown(FieldPath{Part::Areas, -1, k}, loaded.areaBlocks[k], followed.areaBlocks[k]);
  return finder.Take();
}

}  // namespace orba
