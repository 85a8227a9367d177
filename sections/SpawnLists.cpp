#include "sections/SpawnLists.h"


namespace orba {
namespace {

constexpr std::uint16_t kEndMark = 0xFFFF;
constexpr std::size_t kIdEntrySize = 4;
constexpr std::size_t kAreaEntrySize = 16;
constexpr std::size_t kLargeHeaderSize = 14;  // bytes 0..13 are the ones read
constexpr std::size_t kSpawnFieldsSize = 44;  // bytes 0..43 of a record are the ones read and written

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
  CheckAccess(p, kSpawnFieldsSize);  // covers the field checks below, which the compiler then drops
  row.monsterId = ReadU8(image, p);  // low byte of the u16 that also holds the end mark
  row.special = ReadU8(image, p + 2);
  row.count = ReadU8(image, p + 4);
  row.x = static_cast<std::int32_t>(ReadU32(image, p + 32));
  row.y = static_cast<std::int32_t>(ReadU32(image, p + 40));
  row.z = ReadU16(image, p + 38);  // Z sits between X and Y and is only 16 bits
  if (section == Section::Large) {
    row.areaId = ReadU8(image, p + 7);
    row.angle = ReadU16(image, p + 28);
  } else {
    row.areaId = 0;
    row.angle = static_cast<std::int32_t>(ReadU32(image, p + 28));  // small sections read 32 bits
  }
}

void WriteSpawnRecord(QuestImage& image, std::size_t p, const SpawnRow& row, Section section) {
  CheckAccess(p, kSpawnFieldsSize);  // covers the field checks below, which the compiler then drops
  WriteU8(image, p, row.monsterId);  // byte 1 keeps what was read
  WriteU8(image, p + 2, row.special);
  WriteU8(image, p + 4, row.count);
  WriteU32(image, p + 32, static_cast<std::uint32_t>(row.x));
  WriteU32(image, p + 40, static_cast<std::uint32_t>(row.y));
  WriteU16(image, p + 38, row.z);
  if (section == Section::Large) {
    WriteU8(image, p + 7, row.areaId);
    WriteU16(image, p + 28, row.angle);
  } else {
    // The angle was read as 32 bits but only its lower half is written back,
    // as the exact low 16 bits, so an untouched negative angle is unchanged.
    WriteLow16(image, p + 28, static_cast<std::uint16_t>(row.angle));
  }
}

void ReadSpawnList(const QuestImage& image, MonsterBlock& block, Section section) {
  int count = 0;
  for (std::size_t p = RecordAt(block, 0); count < kSpawnRows; ++count, p += kSpawnRecordSize) {
    if (!Fits(p, 2) || ReadU16(image, p) == kEndMark) break;
    if (!Fits(p, kSpawnRecordSize)) break;  // a record past the block ends the list
    ReadSpawnRecord(image, p, section, block.rows[count]);
  }
  if (count > 0) block.spawnCount = count;  // an empty list leaves the count as it was
}

void CountIdList(const QuestImage& image, MonsterBlock& block) {
  int count = 0;
  for (std::size_t p = IdEntryAt(block, 0); count < kSpawnRows; ++count, p += kIdEntrySize) {
    if (!Fits(p, kIdEntrySize) || ReadU16(image, p) == kEndMark) break;
  }
  if (count > 0) block.idCount = count;  // an empty list leaves the count as it was
}

void WriteSpawnRows(QuestImage& image, const MonsterBlock& block, Section section) {
  for (int i = 0; i < block.spawnCount; ++i) WriteSpawnRecord(image, RecordAt(block, i), block.rows[i], section);
}

// The identifier list of an area names each run of equal neighbouring
// monsters once: rows 3, 3, 7, 3 give 3, 7, 3. Entries beyond the collapsed
// sequence keep what was read.
void WriteCollapsedIdentifiers(QuestImage& image, const MonsterBlock& block) {
  if (block.idCount <= 0) return;
  std::uint8_t last = block.rows[0].monsterId;
  WriteU8(image, IdEntryAt(block, 0), last);
  int written = 1;
  for (int j = 1; j < block.spawnCount && written < block.idCount; ++j) {
    const std::uint8_t id = block.rows[j].monsterId;
    if (id == last) continue;
    WriteU8(image, IdEntryAt(block, written++), id);
    last = id;
  }
}

}  // namespace

void DecodeLargeMonsterSection(const QuestImage& image, QuestModel& model) {
  MonsterBlock& block = model.largeMonsters;
  std::size_t header = static_cast<std::size_t>(model.largeMonsterHeaderOffset);
  if (!Fits(header, kLargeHeaderSize) || ReadU8(image, header) == 0) return;  // no large-monster section
  block.idListOffset = ReadU16(image, header + 8);
  block.spawnListOffset = ReadU16(image, header + 12);
  ReadSpawnList(image, block, Section::Large);
  CountIdList(image, block);
}

void EncodeLargeMonsterSection(QuestImage& image, const QuestModel& model) {
  const MonsterBlock& block = model.largeMonsters;
  WriteSpawnRows(image, block, Section::Large);
  // Positional rebuild: entry i names the monster of row i (0 past the rows).
  for (int i = 0; i < block.idCount; ++i) WriteU8(image, IdEntryAt(block, i), block.rows[i].monsterId);
}

void DecodeSmallMonsterSections(const QuestImage& image, QuestModel& model) {
  for (int k = 0; k < kAreaBlocks; ++k) {
    std::size_t e = AreaEntryAt(model, k);
    if (!Fits(e, kAreaEntrySize)) break;
    std::uint8_t areaId = ReadU8(image, e);
    if (areaId == 0) break;
    MonsterBlock& block = model.areaBlocks[k];
    block.areaId = areaId;
    block.idListOffset = ReadU16(image, e + 8);
    block.spawnListOffset = ReadU16(image, e + 12);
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
  for (int k = 0; k < model.areaCount; ++k) WriteU8(image, AreaEntryAt(model, k), model.areaBlocks[k].areaId);
  for (int k = 0; k < model.areaCount; ++k) {
    const MonsterBlock& block = model.areaBlocks[k];
    WriteSpawnRows(image, block, Section::Small);
    WriteCollapsedIdentifiers(image, block);
  }
}

int AreaOfFlatRow(const QuestModel& model, int flatRow) {
  if (flatRow < 0) return 0;
  int r = flatRow;
  for (int k = 0; k < model.areaCount; ++k) {
    if (r < model.areaBlocks[k].spawnCount) return k;
    r -= model.areaBlocks[k].spawnCount;
  }
  return 0;
}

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
