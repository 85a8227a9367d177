#pragma once
// What a player can expect from the reward groups of one run of a quest.
// Each row's probability is a percentage: the chance that one draw of its
// group gives that row's item (a group's percentages add up to 100; the
// check warns of one that does not). Row by row the chance is the row's
// percentage as stored, taken as 0 below 0 and as 100 above 100; an item on
// several rows of one group has their chances added (up to 100%). Item 0
// ("－") gives nothing, so its rows count towards nothing at all.

#include <cstdint>
#include <span>
#include <vector>

#include "quest/QuestModel.h"

namespace orba {

struct ItemOdds {
  std::int32_t itemId = 0;
  double chance = 0;         // of getting it from one draw of the group, 0..1
  double expectedCount = 0;  // how many of it one draw gives on average
  std::vector<int> rows;     // the group's rows (from 0) that give it
};

struct RewardGroupOdds {
  int group = 0;
  std::int64_t percentSum = 0;  // the group's percentages added up as stored
  double nothing = 0;           // the chance that a draw gives no item: what the percentages leave of 100, and item 0
  std::vector<ItemOdds> items;  // in the order of each item's first row
};

// The odds of one group's rows.
RewardGroupOdds OddsOfRewardRows(int group, std::span<const RewardRow> rows);

// Every reward group that holds rows, in group order.
std::vector<RewardGroupOdds> RewardOdds(const QuestModel& model);

// The chance of getting something of `chance` a run at least once in `runs`
// runs: 1 - (1 - chance)^runs; 0 for no runs.
double ChanceInRuns(double chance, int runs);

}  // namespace orba
