#pragma once
// Builds QuestImages for tests: a header, text table, texts and every section
// laid out one after another, each list with its end marker, and (with a
// seed) random bytes everywhere else, including the bytes inside entries that
// the format does not interpret.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quest/QuestImage.h"

namespace orba::test {

struct SpawnBlueprint {
  std::uint16_t monsterId = 1;  // whole u16 at byte 0 (0xFFFF would end the list)
  std::uint8_t special = 0;
  std::uint8_t count = 1;
  std::uint8_t areaId = 0;  // byte 7
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint16_t z = 0;
  std::uint32_t angle = 0;  // bytes 28-31
};

struct RewardBlueprint {
  std::uint16_t probability = 0;
  std::uint16_t itemId = 0;
  std::uint8_t count = 0;
};

struct AreaBlueprint {
  std::uint8_t areaId = 1;
  std::vector<SpawnBlueprint> spawns;
  // Identifier list; nullopt gives the collapsed runs of the spawns' ids.
  std::optional<std::vector<std::uint16_t>> ids;
};

struct QuestBlueprint {
  std::uint16_t questNumber = 0;
  std::uint32_t timeTicks = 0;
  std::uint16_t contractFee = 0, rewardMoney = 0, penaltyFee = 0, gPoint = 0;
  std::uint8_t starLevel = 0, place = 0, specialCondition = 0, eventType = 0;

  // UTF-8 image texts by text-table slot; nullopt gives text offset 0.
  std::array<std::optional<std::string>, 6> texts;

  std::vector<std::pair<std::uint16_t, std::uint16_t>> supply;  // item, count
  bool supplyTerminator = true;

  // Reward-group table entries; a group without a list gets list offset 0.
  std::vector<std::optional<std::vector<RewardBlueprint>>> rewardGroups;
  bool rewardTableTerminator = true;
  bool rewardListTerminators = true;

  // nullopt: presence byte 0 (no large-monster section).
  std::optional<std::vector<SpawnBlueprint>> largeMonsters;
  std::optional<std::vector<std::uint16_t>> largeIds;  // nullopt: one per spawn
  bool spawnTerminators = true;

  std::vector<AreaBlueprint> areas;
  bool mapTableTerminator = true;

  // Room for this many more rows after the end marker of every supply,
  // reward and spawn list (random bytes with a seed), so that rows can be
  // added without reaching the next section.
  std::size_t roomForRows = 0;
  // The same after every identifier list, for the entries that follow new rows.
  std::size_t roomForIdentifiers = 0;
};

// Where the builder put each piece.
struct QuestLayout {
  std::size_t textTable = 0;
  std::array<std::size_t, 6> texts{};  // 0 where absent
  std::size_t supply = 0;
  std::size_t rewardTable = 0;
  std::vector<std::size_t> rewardLists;  // per group, 0 where absent
  std::size_t largeHeader = 0;
  std::size_t largeIds = 0;
  std::size_t largeSpawns = 0;
  std::size_t mapTable = 0;
  std::vector<std::size_t> areaIds;
  std::vector<std::size_t> areaSpawns;
};

struct BuiltQuest {
  QuestImage image{};
  QuestLayout layout;
};

// seed 0 leaves every unnamed byte zero; any other seed fills them randomly.
// Throws std::length_error when the sections do not fit the block.
BuiltQuest BuildQuest(const QuestBlueprint& spec, std::uint32_t seed = 0);

// A quest with every section filled: texts, 5 supply rows, three reward
// groups, 3 large monsters, three areas (one without placements).
QuestBlueprint SampleQuest();

// The largest quest the block holds: 30 supply rows, 7 x 15 rewards,
// 20 large monsters, 15 areas sharing the rest of the block, long texts.
QuestBlueprint MaximalQuest();

}  // namespace orba::test
