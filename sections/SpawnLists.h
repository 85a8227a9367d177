#pragma once
// Spawn lists (60-byte SpawnRecords, 0xFFFF ends a list) with their
// identifier lists (four-byte entries), for the large-monster section and the
// small-monster section of every area entry of the map table.

#include <cstdint>
#include <vector>

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

void DecodeLargeMonsterSection(const QuestImage& image, QuestModel& model);
void EncodeLargeMonsterSection(QuestImage& image, const QuestModel& model);

void DecodeSmallMonsterSections(const QuestImage& image, QuestModel& model);
void EncodeSmallMonsterSections(QuestImage& image, const QuestModel& model);

// The identifiers the rows of a block give its identifier list: for the
// large monsters the monster of each row in turn, duplicates included; for
// an area each run of neighbouring rows of one monster once (rows 3, 3, 7, 3
// give 3, 7, 3). No row gives no identifier.
std::vector<std::uint8_t> LargeMonsterIdentifiers(const MonsterBlock& block);
std::vector<std::uint8_t> AreaIdentifiers(const MonsterBlock& block);

// Flat rows number the small-monster placements of all area blocks in order.
// For a flat row at or beyond smallRowTotal, AreaOfFlatRow gives 0 and
// RowOfFlatRow gives f - smallRowTotal (neither addresses a placement).
int AreaOfFlatRow(const QuestModel& model, int flatRow);
int RowOfFlatRow(const QuestModel& model, int flatRow);

}  // namespace orba
