// The odds of a reward group: each item's chance from one draw, the chance
// of no item, and the chance of an item at least once in N runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/RewardOdds.h"

namespace orba {
namespace {

// What one item id gets from its group, however many rows name it. Chances are fractions of 1, and
// the expected count adds up chance times count over the rows: item 7 at 50% for 1 and 25% for 4
// gives 0.5 + 1.0 = 1.5.
struct ExpectedItem {
  std::int32_t itemId;
  double chance;
  double expectedCount;
  std::vector<int> rows;
};

struct OddsCase {
  const char* what;
  std::vector<RewardRow> rows;  // probability, itemId, count
  // The plain sum of the stored values, without limiting them: 150 - 5 + 50 = 195.
  std::int64_t percentSum;
  // Covers the share missing from 100 as well as rows of item 0, which get no entry among the
  // items.
  double nothing;
  // In order of each item's first row, since the test compares by index.
  std::vector<ExpectedItem> items;
};

TEST(RewardOdds, EachItemsChanceFromOneDrawOfItsGroup) {
  const std::vector<OddsCase> cases = {
      {"adds up to 100",
       {{40, 10, 1}, {30, 11, 2}, {20, 12, 1}, {10, 200, 3}},
       100,
       0,
       {{10, 0.4, 0.4, {0}}, {11, 0.3, 0.6, {1}}, {12, 0.2, 0.2, {2}}, {200, 0.1, 0.3, {3}}}},
      {"one item on two rows",
       {{50, 7, 1}, {25, 8, 1}, {25, 7, 4}},
       100,
       0,
       {{7, 0.75, 1.5, {0, 2}}, {8, 0.25, 0.25, {1}}}},
      {"short of 100 leaves nothing", {{30, 5, 1}}, 30, 0.7, {{5, 0.3, 0.3, {0}}}},
      {"item 0 gives nothing", {{60, 0, 1}, {40, 9, 1}}, 100, 0.6, {{9, 0.4, 0.4, {1}}}},
      // Each row as stored, limited to 0..100%: the check warns of such a group.
      {"over 100 and below 0", {{150, 3, 1}, {-5, 4, 1}, {50, 3, 1}}, 195, 0, {{3, 1.0, 1.5, {0, 2}}, {4, 0, 0, {1}}}},
      {"count 0 gives none of it", {{100, 6, 0}}, 100, 0, {{6, 1.0, 0, {0}}}},
  };
  for (const OddsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RewardGroupOdds odds = OddsOfRewardRows(2, c.rows);
    EXPECT_EQ(odds.group, 2);
    EXPECT_EQ(odds.percentSum, c.percentSum);
    EXPECT_DOUBLE_EQ(odds.nothing, c.nothing);
    // Stops the test on a size mismatch, as the loop below indexes both lists.
    ASSERT_EQ(odds.items.size(), c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(odds.items[i].itemId, c.items[i].itemId);
      EXPECT_DOUBLE_EQ(odds.items[i].chance, c.items[i].chance);
      EXPECT_DOUBLE_EQ(odds.items[i].expectedCount, c.items[i].expectedCount);
      EXPECT_EQ(odds.items[i].rows, c.items[i].rows);
    }
  }
}

TEST(RewardOdds, AQuestGivesTheGroupsThatHoldRows) {
  QuestModel model;
  model.rewardCount = {2, 0, 1, 0, 0, 0, 0};
  model.rewardRows[0][0] = {70, 1, 1};
  model.rewardRows[0][1] = {30, 2, 1};
  model.rewardRows[0][2] = {99, 3, 1};  // past the group's rows: not read
  model.rewardRows[2][0] = {100, 4, 2};
  const std::vector<RewardGroupOdds> odds = RewardOdds(model);
  // Groups without rows are skipped, so a position here is not a group number: the second entry is
  // group 2.
  ASSERT_EQ(odds.size(), 2u);
  EXPECT_EQ(odds[0].group, 0);
  EXPECT_EQ(odds[0].items.size(), 2u);
  // Would be 199 if the row past the count were read.
  EXPECT_EQ(odds[0].percentSum, 100);
  EXPECT_EQ(odds[1].group, 2);
  EXPECT_DOUBLE_EQ(odds[1].items[0].expectedCount, 2);
}

TEST(RewardOdds, AtLeastOnceInNRuns) {
  // The expected value is 1 - (1 - chance)^runs, so 0.5 over 3 runs gives 1 - 0.125 = 0.875. Zero
  // or negative runs give 0, and a chance above 1 counts as 1.
  const struct {
    double chance;
    int runs;
    double expected;
  } cases[] = {
      {0.1, 1, 0.1},   {0.1, 10, 1 - 0.34867844010000004},
      {0.5, 3, 0.875}, {1.0, 5, 1.0},
      {0.0, 100, 0.0}, {0.3, 0, 0.0},
      {0.3, -2, 0.0},  {1.5, 2, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.chance) + " x " + std::to_string(c.runs));
    EXPECT_NEAR(ChanceInRuns(c.chance, c.runs), c.expected, 1e-12);
  }
}

}  // namespace
}  // namespace orba
