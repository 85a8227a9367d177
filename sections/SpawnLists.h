#pragma once
// Spawn lists (60-byte SpawnRecords, 0xFFFF ends a list) with their
// identifier lists (four-byte entries), for the large-monster section and the
// small-monster section of every area entry of the map table.

#include <cstdint>

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

void DecodeLargeMonsterSection(const QuestImage& image, QuestModel& model);
void EncodeLargeMonsterSection(QuestImage& image, const QuestModel& model);

void DecodeSmallMonsterSections(const QuestImage& image, QuestModel& model);
void EncodeSmallMonsterSections(QuestImage& image, const QuestModel& model);

// Flat rows number the small-monster placements of all area blocks in order.
// For a flat row at or beyond smallRowTotal, AreaOfFlatRow gives 0 and
// RowOfFlatRow gives f - smallRowTotal (neither addresses a placement).
int AreaOfFlatRow(const QuestModel& model, int flatRow);
int RowOfFlatRow(const QuestModel& model, int flatRow);

}  // namespace orba
