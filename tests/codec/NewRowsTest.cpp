// New rows and their end marks are checked against every part of the quest
// as read, byte for byte: a header, a table, a list, an identifier list. A
// full table or list has no end mark, so the bytes right after it are free.

#include <gtest/gtest.h>

#include <functional>

#include "codec/NewRows.h"
#include "util/CodecHelpers.h"
#include "util/StarterQuest.h"

namespace orba::test {
namespace {

constexpr std::size_t kRewardTableLinkAt = 12;
constexpr std::size_t kLargeHeaderLinkAt = 24;
constexpr std::size_t kFarAway = 0x1000;  // past every part an empty blueprint lays out

std::vector<std::string> Overlaps(const QuestImage& image, const std::function<void(QuestModel&)>& edit) {
  const QuestModel loaded = Decode(image);
  QuestModel edited = loaded;
  edit(edited);
  std::vector<std::string> named;
  for (const RowOverlap& overlap : NewRowsOverStructures(image, loaded, edited))
    named.push_back(overlap.row + " over " + overlap.structure);
  return named;
}

// A reward-group table at kFarAway: one entry per link (0 is a present
// entry without a list), with an end mark after fewer than seven.
QuestImage WithRewardTable(const std::vector<std::uint16_t>& links) {
  QuestImage image = BuildQuest(QuestBlueprint{}).image;
  WriteU16(image, kRewardTableLinkAt, kFarAway);
  for (std::size_t g = 0; g < links.size(); ++g) {
    WriteU16(image, kFarAway + 8 * g, 0);
    WriteU16(image, kFarAway + 8 * g + 4, links[g]);
  }
  if (links.size() < 7) WriteU16(image, kFarAway + 8 * links.size(), 0xFFFF);
  for (std::uint16_t link : links)
    if (link != 0) WriteU16(image, link, 0xFFFF);  // an empty list
  return image;
}

// Reward group 0's empty list right after a large-monster identifier list
// of `ids` entries: after twenty, or on the end mark of fewer (the mark ends
// both lists).
QuestImage WithIdentifiersBeforeRewards(int ids) {
  const std::size_t header = kFarAway + 0x100, idList = kFarAway + 0x200, spawns = kFarAway + 0x300;
  QuestImage image = WithRewardTable({static_cast<std::uint16_t>(idList + 4 * ids)});
  WriteU16(image, kLargeHeaderLinkAt, header);
  WriteU8(image, header, 1);
  WriteU16(image, header + 8, idList);
  WriteU16(image, header + 12, spawns);
  WriteU16(image, spawns, 0xFFFF);
  for (int i = 0; i < ids; ++i) WriteU16(image, idList + 4 * i, 1);
  return image;
}

void AddReward(QuestModel& m, int group) { m.rewardRows[group][m.rewardCount[group]++] = {10, 21, 1}; }

// The sample with its large-monster section switched off (presence byte 0)
// and its placements' first word an end mark: the header right after reward
// group 1's list is still a part of the quest.
QuestImage SampleWithoutLargeMonsters() {
  const BuiltQuest built = BuildQuest(StarterQuest());
  QuestImage image = StarterQuestImage();
  EXPECT_EQ(built.layout.largeHeader, 452u);  // as in samples/sample.que
  EXPECT_EQ(built.layout.largeSpawns, 476u);
  image[built.layout.largeHeader] = 0;
  WriteU16(image, built.layout.largeSpawns, 0xFFFF);
  return image;
}

TEST(NewRows, AreCheckedAgainstThePartsOfTheQuestAsRead) {
  struct Case {
    const char* what;
    QuestImage image;
    std::function<void(QuestModel&)> edit;
    std::vector<std::string> overlaps;
  };
  const std::vector<Case> cases = {
      {"a full reward-group table has no end mark", WithRewardTable({kFarAway + 56, 0, 0, 0, 0, 0, 0}),
       [](QuestModel& m) { AddReward(m, 0); }, {}},
      {"the end mark of a shorter table is two bytes", WithRewardTable({kFarAway + 10}),
       [](QuestModel& m) { AddReward(m, 0); }, {}},
      {"a list on the end mark of a shorter table", WithRewardTable({kFarAway + 8}),
       [](QuestModel& m) { AddReward(m, 0); }, {"rewards[0][0] over the reward-group table"}},
      // Group 0 has no list, yet its entry is present: the table goes on.
      {"a present entry without a list", WithRewardTable({0, kFarAway + 10}),
       [](QuestModel& m) { AddReward(m, 1); },
       {"rewards[1][0] over the reward-group table", "rewards[1][1] (end mark) over the reward-group table"}},
      {"twenty identifiers have no end mark", WithIdentifiersBeforeRewards(20), [](QuestModel& m) { AddReward(m, 0); },
       {}},
      {"the end mark of nineteen", WithIdentifiersBeforeRewards(19), [](QuestModel& m) { AddReward(m, 0); },
       {"rewards[0][0] over the identifier list of largeMonsters"}},
      {"the header of an absent large-monster section", SampleWithoutLargeMonsters(),
       [](QuestModel& m) { AddReward(m, 1); }, {"rewards[1][2] (end mark) over the large-monster header"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlaps(c.image, c.edit), c.overlaps) << c.what;
  }
}

}  // namespace
}  // namespace orba::test
