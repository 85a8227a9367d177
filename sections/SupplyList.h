#pragma once
// Supply section: up to 30 four-byte entries (item u16, count u16) from
// supplyOffset; item 0 ends the list.

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

void DecodeSupplyList(const QuestImage& image, QuestModel& model);
void EncodeSupplyList(QuestImage& image, const QuestModel& model);

}  // namespace orba
