#pragma once
// Reward-group table (eight-byte entries, 0xFFFF ends it) and the seven
// reward lists (six-byte entries: probability u16, item u16, count u8;
// probability 0xFFFF ends a list).

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

void ReadRewardGroupTable(const QuestImage& image, QuestModel& model);
void DecodeRewardLists(const QuestImage& image, QuestModel& model);
void EncodeRewardLists(QuestImage& image, const QuestModel& model);

}  // namespace orba
