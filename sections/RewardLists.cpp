/*
 * Reads a quest's reward rows from the image and writes them back in place. ReadRewardGroupTable
 * comes first, because the offsets it stores tell the decoder and the encoder where each list
 * lies. An offset of 0 means the group has no list, and both skip it.
 */
#include "sections/RewardLists.h"

#include "quest/QuestFields.h"

namespace orba {
namespace {

using namespace fields;

std::size_t RewardEntryAt(const QuestModel& model, int group, int j) {
  return static_cast<std::size_t>(model.rewardListOffset[group]) + kRewardEntrySize * j;
}

void DecodeRewardGroup(const QuestImage& image, QuestModel& model, int group) {
  for (int j = 0; j < kRewardRows; ++j) {
    std::size_t at = RewardEntryAt(model, group, j);
    if (!Fits(at, kRewardEntrySize)) return;
    // Tested before the row is read, so the mark is not counted: a mark at j = 2 leaves
    // rewardCount at 2.
    if (ReadField(image, at + kRewardProbabilityField.at, kRewardProbabilityField.width) == kEndMark) return;
    ReadFields<kRewardFields>(image, at, model.rewardRows[group][j]);
    model.rewardCount[group] = j + 1;
  }
}

}  // namespace

void ReadRewardGroupTable(const QuestImage& image, QuestModel& model) {
  int present = 0;
  for (int g = 0; g < kRewardGroups; ++g) {
    std::size_t at = static_cast<std::size_t>(model.rewardTableOffset) + kRewardTableEntrySize * g;
    if (!Fits(at, kRewardTableEntrySize) || ReadU16(image, at + kRewardTableEndAt) == kEndMark) break;
    model.rewardListOffset[g] = ReadU16(image, at + kRewardListLinkAt);
    present = g + 1;
  }
  // Clears offsets left from an earlier read: with three entries present, groups 3 to 6 become 0.
  for (int g = present; g < kRewardGroups; ++g) model.rewardListOffset[g] = 0;
}

void DecodeRewardLists(const QuestImage& image, QuestModel& model) {
  for (int g = 0; g < kRewardGroups; ++g) {
    // Only the count is reset; rows beyond it keep their old values.
    model.rewardCount[g] = 0;
    if (model.rewardListOffset[g] != 0) DecodeRewardGroup(image, model, g);
  }
}

void EncodeRewardLists(QuestImage& image, const QuestModel& model) {
  // Groups in table order: where two groups share a list, the later one's rows remain.
  for (int g = 0; g < kRewardGroups; ++g) {
    if (model.rewardListOffset[g] == 0) continue;
    for (int j = 0; j < model.rewardCount[g]; ++j)
      WriteFields<kRewardFields>(image, RewardEntryAt(model, g, j), model.rewardRows[g][j]);
  }
}

}  // namespace orba
