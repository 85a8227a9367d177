/*
 * Turns a quest's reward rows into each item's chance and average count. RewardOdds passes the
 * rows of each non-empty group to OddsOfRewardRows, which merges rows of one item. ChanceInRuns
 * works separately, on a single-run chance.
 */
#include "codec/RewardOdds.h"

#include <algorithm>
#include <cmath>

#include "quest/QuestFields.h"

namespace orba {

namespace {

constexpr int kWhole = fields::kWholeProbability;

int PercentOfRow(const RewardRow& row) { return std::clamp(row.probability, 0, kWhole); }

}  // namespace

// Percentages are added as integers, so that a group adding up to 100 leaves
// exactly nothing.
RewardGroupOdds OddsOfRewardRows(int group, std::span<const RewardRow> rows) {
  RewardGroupOdds odds;
  odds.group = group;
  std::vector<int> percents;  // of each item
  int given = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RewardRow& row = rows[i];
    // Added unclamped and before item 0 is skipped, so it can differ from `given`.
    odds.percentSum += row.probability;
    if (row.itemId == 0) continue;
    auto item = std::find_if(odds.items.begin(), odds.items.end(),
                             [&](const ItemOdds& known) { return known.itemId == row.itemId; });
    if (item == odds.items.end()) {
      item = odds.items.insert(odds.items.end(), ItemOdds{.itemId = row.itemId});
      // Keeps `percents` index for index with `odds.items`; the lookup below relies on it.
      percents.push_back(0);
    }
    int& percent = percents[static_cast<std::size_t>(item - odds.items.begin())];
    percent = std::min(kWhole, percent + PercentOfRow(row));
    item->chance = percent / double{kWhole};
    item->expectedCount += PercentOfRow(row) * row.count / double{kWhole};
    item->rows.push_back(static_cast<int>(i));
    given += PercentOfRow(row);
  }
  // Rows of 70 for an item and 30 for item 0 leave 0.3; a `given` above 100 leaves 0.
  odds.nothing = std::max(0, kWhole - given) / double{kWhole};
  return odds;
}

std::vector<RewardGroupOdds> RewardOdds(const QuestModel& model) {
  std::vector<RewardGroupOdds> groups;
  for (int g = 0; g < kRewardGroups; ++g) {
    const auto rows = fields::RowsRead(model.rewardRows[g], model.rewardCount[g]);
    // Empty groups are skipped, so an entry's position may differ from its `group`.
    if (!rows.empty()) groups.push_back(OddsOfRewardRows(g, rows));
  }
  return groups;
}

double ChanceInRuns(double chance, int runs) {
  // Also keeps negative exponents out of `pow`.
  if (runs <= 0) return 0;
  return 1.0 - std::pow(1.0 - std::clamp(chance, 0.0, 1.0), runs);
}

}  // namespace orba
