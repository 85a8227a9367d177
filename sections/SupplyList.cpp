#include "sections/SupplyList.h"

#include "quest/QuestFields.h"

namespace orba {
namespace {

using namespace fields;

std::size_t EntryAt(const QuestModel& model, int i) {
  return static_cast<std::size_t>(model.supplyOffset) + kSupplyEntrySize * i;
}

}  // namespace

void DecodeSupplyList(const QuestImage& image, QuestModel& model) {
  model.supplyCount = 0;
  for (int i = 0; i < kSupplyRows; ++i) {
    std::size_t at = EntryAt(model, i);
    if (!Fits(at, kSupplyEntrySize)) return;  // an entry past the block ends the list
    if (ReadField(image, at + kSupplyItemField.at, kSupplyItemField.width) == 0) return;
    ReadFields<kSupplyFields>(image, at, model.supplyRows[i]);
    model.supplyCount = i + 1;
  }
}

void EncodeSupplyList(QuestImage& image, const QuestModel& model) {
  // Only the rows that were read are written: no terminator, nothing after them.
  for (int i = 0; i < model.supplyCount; ++i) WriteFields<kSupplyFields>(image, EntryAt(model, i), model.supplyRows[i]);
}

}  // namespace orba
