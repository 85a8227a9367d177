/*
 * Moves monster spawn lists and their identifier lists between the quest image and the model.
 * Decoding reads a block's offsets, then its rows, then just the length of its identifier list;
 * encoding writes the rows back in place and rebuilds the identifiers from them. The counts found
 * by decoding bound what encoding writes, so the model must come from a decode of an image with
 * the same layout. The flat-row functions turn one running index over the area blocks into a block
 * and a row in it.
 */
#include "sections/SpawnLists.h"

#include "quest/QuestFields.h"

namespace orba {
namespace {

using namespace fields;

enum class Section { Large, Small };

std::size_t RecordAt(const MonsterBlock& block, int i) {
  return static_cast<std::size_t>(block.spawnListOffset) + kSpawnRecordSize * i;
}

std::size_t IdEntryAt(const MonsterBlock& block, int i) {
  return static_cast<std::size_t>(block.idListOffset) + kIdEntrySize * i;
}

std::size_t AreaEntryAt(const QuestModel& model, int k) {
  return static_cast<std::size_t>(model.mapTableOffset) + kAreaEntrySize * k;
}

// Fills every field of `row` in place: building a SpawnRow and copying it
// costs more than the reads themselves.
void ReadSpawnRecord(const QuestImage& image, std::size_t p, Section section, SpawnRow& row) {
  if (section == Section::Large) {
    ReadFields<kLargeMonsterFields>(image, p, row);
  } else {
    row.areaId = 0;  // the area entry gives it
    ReadFields<kSmallMonsterFields>(image, p, row);
  }
}

// Byte 1 of a record (the upper half of the end-mark word) keeps what was read.
void WriteSpawnRecord(QuestImage& image, std::size_t p, const SpawnRow& row, Section section) {
  if (section == Section::Large) {
    WriteFields<kLargeMonsterFields>(image, p, row);
  } else {
    WriteFields<kSmallMonsterFields>(image, p, row);
  }
}

void ReadSpawnList(const QuestImage& image, MonsterBlock& block, Section section) {
  int count = 0;
  // A list without an end mark stops after kSpawnRows records, so count stays a valid index into
  // block.rows.
  for (std::size_t p = RecordAt(block, 0); count < kSpawnRows; ++count, p += kSpawnRecordSize) {
    if (!Fits(p + kSpawnEndMarkAt, 2) || ReadU16(image, p + kSpawnEndMarkAt) == kEndMark) break;
    if (!Fits(p, kSpawnRecordSize)) break;  // a record past the block ends the list
    ReadSpawnRecord(image, p, section, block.rows[count]);
  }
  if (count > 0) block.spawnCount = count;  // an empty list leaves the count as it was
}

// Keeps the length alone: encoding derives the identifiers from the rows, so the ones in the image
// are not stored in the block.
void CountIdList(const QuestImage& image, MonsterBlock& block) {
  int count = 0;
  for (std::size_t p = IdEntryAt(block, 0); count < kSpawnRows; ++count, p += kIdEntrySize) {
    if (!Fits(p, kIdEntrySize) || ReadU16(image, p + kIdEntryEndMarkAt) == kEndMark) break;
  }
  if (count > 0) block.idCount = count;  // an empty list leaves the count as it was
}

void WriteSpawnRows(QuestImage& image, const MonsterBlock& block, Section section) {
  // Writes no end mark and makes no Fits test: spawnCount comes from ReadSpawnList, which stopped
  // at the last record that fits.
  for (int i = 0; i < block.spawnCount; ++i) WriteSpawnRecord(image, RecordAt(block, i), block.rows[i], section);
}

// The identifier list of an area names each run of equal neighbouring
// monsters once: rows 3, 3, 7, 3 give 3, 7, 3. Entries beyond the collapsed
// sequence keep what was read.
void WriteCollapsedIdentifiers(QuestImage& image, const MonsterBlock& block) {
  if (block.idCount <= 0) return;
  std::uint8_t last = block.rows[0].monsterId;
  WriteU8(image, IdEntryAt(block, 0) + kIdEntryMonsterAt, last);
  int written = 1;
  // Stopping at idCount keeps the writes off the list's end mark: rows 3, 3, 7, 3 with idCount 2
  // write 3 and 7 and drop the last 3.
  for (int j = 1; j < block.spawnCount && written < block.idCount; ++j) {
    const std::uint8_t id = block.rows[j].monsterId;
    if (id == last) continue;
    WriteU8(image, IdEntryAt(block, written++) + kIdEntryMonsterAt, id);
    last = id;
  }
}

}  // namespace

void DecodeLargeMonsterSection(const QuestImage& image, QuestModel& model) {
  MonsterBlock& block = model.largeMonsters;
  std::size_t header = static_cast<std::size_t>(model.largeMonsterHeaderOffset);
  if (!Fits(header, kLargeHeaderSize) || ReadU8(image, header + kLargeHeaderPresentAt) == 0) return;  // none
  // Must precede both list readers, which start from the offsets in the block.
  ReadFields<kMonsterBlockLinks>(image, header, block);
  ReadSpawnList(image, block, Section::Large);
  CountIdList(image, block);
}

// Neither encoder writes kMonsterBlockLinks back, so the lists stay at the offsets they were
// decoded from.
void EncodeLargeMonsterSection(QuestImage& image, const QuestModel& model) {
  const MonsterBlock& block = model.largeMonsters;
  WriteSpawnRows(image, block, Section::Large);
  // Positional rebuild: entry i names the monster of row i (0 past the rows).
  for (int i = 0; i < block.idCount; ++i)
    WriteU8(image, IdEntryAt(block, i) + kIdEntryMonsterAt, block.rows[i].monsterId);
}

// Expects a model whose areaCount and smallRowTotal are still 0: the first is set only when an
// entry is accepted, the second is added to and not reset here.
void DecodeSmallMonsterSections(const QuestImage& image, QuestModel& model) {
  for (int k = 0; k < kAreaBlocks; ++k) {
    std::size_t e = AreaEntryAt(model, k);
    if (!Fits(e, kAreaEntrySize)) break;
    // Area id 0 ends the table, so the blocks in use are contiguous from index 0.
    if (ReadField(image, e + kAreaIdField.at, kAreaIdField.width) == 0) break;
    MonsterBlock& block = model.areaBlocks[k];
    ReadFields<kAreaFields>(image, e, block);
    ReadFields<kMonsterBlockLinks>(image, e, block);
    model.areaCount = k + 1;
  }
  for (int k = 0; k < model.areaCount; ++k) {
    MonsterBlock& block = model.areaBlocks[k];
    ReadSpawnList(image, block, Section::Small);
    model.smallRowTotal += block.spawnCount;
    CountIdList(image, block);
  }
}

void EncodeSmallMonsterSections(QuestImage& image, const QuestModel& model) {
  for (int k = 0; k < model.areaCount; ++k) WriteFields<kAreaFields>(image, AreaEntryAt(model, k), model.areaBlocks[k]);
  for (int k = 0; k < model.areaCount; ++k) {
    const MonsterBlock& block = model.areaBlocks[k];
    WriteSpawnRows(image, block, Section::Small);
    WriteCollapsedIdentifiers(image, block);
  }
}

std::vector<std::uint8_t> LargeMonsterIdentifiers(const MonsterBlock& block) {
  std::vector<std::uint8_t> ids;
  for (const SpawnRow& row : RowsRead(block.rows, block.spawnCount)) ids.push_back(row.monsterId);
  return ids;
}

// Not cut at idCount as WriteCollapsedIdentifiers is, so the result can be longer than the list in
// the image.
std::vector<std::uint8_t> AreaIdentifiers(const MonsterBlock& block) {
  std::vector<std::uint8_t> ids;
  for (const SpawnRow& row : RowsRead(block.rows, block.spawnCount))
    if (ids.empty() || ids.back() != row.monsterId) ids.push_back(row.monsterId);
  return ids;
}

// Takes each block's row count off the index until the rest falls inside a block: with counts 2,
// 0, 3, flat row 3 leaves 1, passes the empty block and gives area 2, where RowOfFlatRow gives 1.
int AreaOfFlatRow(const QuestModel& model, int flatRow) {
  if (flatRow < 0) return 0;
  int r = flatRow;
  for (int k = 0; k < model.areaCount; ++k) {
    if (r < model.areaBlocks[k].spawnCount) return k;
    r -= model.areaBlocks[k].spawnCount;
  }
  // 0 is also the first area's index, so callers must check flatRow against 0 and smallRowTotal
  // themselves.
  return 0;
}

// Must walk the blocks exactly as AreaOfFlatRow does, since the two results are used as a pair.
int RowOfFlatRow(const QuestModel& model, int flatRow) {
  if (flatRow < 0) return flatRow - model.smallRowTotal;
  int r = flatRow;
  for (int k = 0; k < model.areaCount; ++k) {
    if (r < model.areaBlocks[k].spawnCount) return r;
    r -= model.areaBlocks[k].spawnCount;
  }
  return flatRow - model.smallRowTotal;
}

}  // namespace orba
