#include "sections/SupplyList.h"

namespace orba {
namespace {

constexpr std::size_t kSupplyEntrySize = 4;

std::size_t EntryAt(const QuestModel& model, int i) {
  return static_cast<std::size_t>(model.supplyOffset) + kSupplyEntrySize * i;
}

}  // namespace

void DecodeSupplyList(const QuestImage& image, QuestModel& model) {
  model.supplyCount = 0;
  for (int i = 0; i < kSupplyRows; ++i) {
    std::size_t at = EntryAt(model, i);
    if (!Fits(at, kSupplyEntrySize)) return;  // an entry past the block ends the list
    std::uint16_t item = ReadU16(image, at);
    if (item == 0) return;
    model.supplyRows[i].itemId = item;
    model.supplyRows[i].count = ReadU16(image, at + 2);
    model.supplyCount = i + 1;
  }
}

void EncodeSupplyList(QuestImage& image, const QuestModel& model) {
  // Only the rows that were read are written: no terminator, nothing after them.
  for (int i = 0; i < model.supplyCount; ++i) {
    std::size_t at = EntryAt(model, i);
    WriteU16(image, at, model.supplyRows[i].itemId);
    WriteU16(image, at + 2, model.supplyRows[i].count);
  }
}

}  // namespace orba
