#pragma once
// The decoded quest: plain records, one instance owned by whoever edits it.

#include <array>
#include <cstdint>
#include <string>

#include "quest/QuestImage.h"

namespace orba {

inline constexpr int kSupplyRows = 30;
inline constexpr int kRewardGroups = 7;
inline constexpr int kRewardRows = 15;
inline constexpr int kSpawnRows = 20;
inline constexpr int kAreaBlocks = 15;

// The six quest texts, indexed by their slot in the text table.
enum TextSlot : int {
  kQuestNameText = 0,
  kSuccessConditionText = 1,
  kFailureConditionText = 2,
  kRequestText = 3,
  kMainMonstersText = 4,
  kClientText = 5,
};
inline constexpr int kTextCount = 6;

// Display texts of the six quests texts (cp932, CR LF line breaks), by slot.
using QuestTexts = std::array<std::string, kTextCount>;

struct SupplyRow {
  std::int32_t itemId = 0;
  std::int32_t count = 0;
  bool operator==(const SupplyRow&) const = default;
};

struct RewardRow {
  std::int32_t probability = 0;
  std::int32_t itemId = 0;
  std::uint8_t count = 0;
  bool operator==(const RewardRow&) const = default;
};

struct SpawnRow {
  std::uint8_t monsterId = 0;
  std::uint8_t count = 0;
  std::uint8_t areaId = 0;  // large-monster rows only
  std::uint8_t special = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  std::int32_t angle = 0;
  bool operator==(const SpawnRow&) const = default;
};

struct MonsterBlock {
  std::uint8_t areaId = 0;  // area blocks only
  std::int32_t idListOffset = 0;
  std::int32_t spawnListOffset = 0;
  std::int32_t spawnCount = 0;
  std::int32_t idCount = 0;
  std::array<SpawnRow, kSpawnRows> rows{};
  bool operator==(const MonsterBlock&) const = default;
};

struct QuestModel {
  // Header part: links and offsets as read.
  std::int32_t textTablePointer = 0;
  std::int32_t textTableOffset = 0;
  std::int32_t questNameOffset = 0;
  std::int32_t successConditionOffset = 0;
  std::int32_t failureConditionOffset = 0;
  std::int32_t clientOffset = 0;
  std::int32_t requestOffset = 0;
  std::int32_t mainMonsterOffset = 0;
  std::int32_t supplyOffset = 0;
  std::int32_t rewardTableOffset = 0;
  std::array<std::int32_t, kRewardGroups> rewardListOffset{};
  std::int32_t largeMonsterHeaderOffset = 0;
  std::int32_t mapTableOffset = 0;
  std::int32_t mapTablePointer = 0;
  // Header part: single values.
  std::int32_t questNumber = 0;
  std::int32_t timeLimit = 0;  // whole minutes; the block holds 1/30 s ticks
  std::int32_t contractFee = 0;
  std::int32_t rewardMoney = 0;
  std::int32_t penaltyFee = 0;
  std::int32_t gPoint = 0;
  std::uint8_t starLevel = 0;
  std::uint8_t place = 0;
  std::uint8_t specialCondition = 0;
  std::uint8_t eventType = 0;

  // Texts as the last load found them, by slot. The room is the text's UTF-8
  // bytes plus its terminator, with the zero padding up to the next text
  // where nothing else lies there; 0 means the text is absent (offset 0,
  // outside the block, or not terminated inside it) and is never written.
  std::array<std::int32_t, kTextCount> textRoom{};
  // What each text decoded to; a text still equal to this is not re-encoded.
  QuestTexts loadedTexts{};

  // Item-list part.
  std::int32_t supplyCount = 0;
  std::array<std::int32_t, kRewardGroups> rewardCount{};
  std::array<SupplyRow, kSupplyRows> supplyRows{};
  std::array<std::array<RewardRow, kRewardRows>, kRewardGroups> rewardRows{};

  // Monster part.
  std::int32_t smallRowTotal = 0;
  std::int32_t areaCount = 0;
  MonsterBlock largeMonsters{};
  std::array<MonsterBlock, kAreaBlocks> areaBlocks{};

  bool operator==(const QuestModel&) const = default;
};

// Sets every field of the model, rows and blocks included, and all 26,640
// bytes of the image to zero.
void PrepareForLoad(QuestModel& model, QuestImage& image);

// The offset of each text, by slot.
std::array<std::int32_t, kTextCount> TextOffsets(const QuestModel& model);

}  // namespace orba
