#include "sections/RewardLists.h"

namespace orba {
namespace {

constexpr std::size_t kTableEntrySize = 8;
constexpr std::size_t kRewardEntrySize = 6;
constexpr std::uint16_t kEndMark = 0xFFFF;

std::size_t RewardEntryAt(const QuestModel& model, int group, int j) {
  return static_cast<std::size_t>(model.rewardListOffset[group]) + kRewardEntrySize * j;
}

void DecodeRewardGroup(const QuestImage& image, QuestModel& model, int group) {
  for (int j = 0; j < kRewardRows; ++j) {
    std::size_t at = RewardEntryAt(model, group, j);
    if (!Fits(at, kRewardEntrySize)) return;
    std::uint16_t probability = ReadU16(image, at);
    if (probability == kEndMark) return;
    RewardRow& row = model.rewardRows[group][j];
    row.probability = probability;
    row.itemId = ReadU16(image, at + 2);
    row.count = ReadU8(image, at + 4);
    model.rewardCount[group] = j + 1;
  }
}

}  // namespace

void ReadRewardGroupTable(const QuestImage& image, QuestModel& model) {
  int present = 0;
  for (int g = 0; g < kRewardGroups; ++g) {
    std::size_t at = static_cast<std::size_t>(model.rewardTableOffset) + kTableEntrySize * g;
    if (!Fits(at, kTableEntrySize) || ReadU16(image, at) == kEndMark) break;
    model.rewardListOffset[g] = ReadU16(image, at + 4);
    present = g + 1;
  }
  for (int g = present; g < kRewardGroups; ++g) model.rewardListOffset[g] = 0;
}

void DecodeRewardLists(const QuestImage& image, QuestModel& model) {
  for (int g = 0; g < kRewardGroups; ++g) {
    model.rewardCount[g] = 0;
    if (model.rewardListOffset[g] != 0) DecodeRewardGroup(image, model, g);
  }
}

void EncodeRewardLists(QuestImage& image, const QuestModel& model) {
  // Groups in table order: where two groups share a list, the later one's rows remain.
  for (int g = 0; g < kRewardGroups; ++g) {
    if (model.rewardListOffset[g] == 0) continue;
    for (int j = 0; j < model.rewardCount[g]; ++j) {
      std::size_t at = RewardEntryAt(model, g, j);
      const RewardRow& row = model.rewardRows[g][j];
      CheckAccess(at, kRewardEntrySize - 1);  // covers the three writes, which the compiler then drops
      WriteU16(image, at, row.probability);
      WriteU16(image, at + 2, row.itemId);
      WriteU8(image, at + 4, row.count);  // byte 5 of the entry is never touched
    }
  }
}

}  // namespace orba
