#pragma once
// The fields of a quest a user edits, named as the tool's JSON names them,
// with how each is stored in the block and which catalogue names its value.
// Shared by the stored-value check and the change description.

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "quest/QuestModel.h"

namespace orba::fields {

// How a field is written and read back.
enum class Width {
  U8,           // one byte
  U16,          // WriteU16: low byte, then the low byte of value / 256
  Minutes,      // minutes x 1,800 as a u32, read back divided by 1,800
  I32,          // four bytes, read as a signed 32-bit value
  KeptUpper16,  // read as 32 bits, only the lower 16 written back
};

// The catalogue that names a field's value.
enum class Names { None, Item, Area, Monster };

template <class Record>
struct Field {
  const char* key;
  std::variant<std::int32_t Record::*, std::uint8_t Record::*> member;
  Width width;
  Names names = Names::None;

  std::int64_t Get(const Record& record) const {
    return std::visit([&](auto m) { return static_cast<std::int64_t>(record.*m); }, member);
  }
};

inline const std::array<Field<QuestModel>, 10> kHeaderFields = {{
    {"questNumber", &QuestModel::questNumber, Width::U16},
    {"timeLimit", &QuestModel::timeLimit, Width::Minutes},
    {"contractFee", &QuestModel::contractFee, Width::U16},
    {"rewardMoney", &QuestModel::rewardMoney, Width::U16},
    {"penaltyFee", &QuestModel::penaltyFee, Width::U16},
    {"gPoint", &QuestModel::gPoint, Width::U16},
    {"starLevel", &QuestModel::starLevel, Width::U8},
    {"place", &QuestModel::place, Width::U8},
    {"specialCondition", &QuestModel::specialCondition, Width::U8},
    {"eventType", &QuestModel::eventType, Width::U8},
}};

inline constexpr std::array<const char*, kTextCount> kTextKeys = {
    "questName", "successCondition", "failureCondition", "request", "mainMonsters", "client"};

inline const std::array<Field<SupplyRow>, 2> kSupplyFields = {{
    {"itemId", &SupplyRow::itemId, Width::U16, Names::Item},
    {"count", &SupplyRow::count, Width::U16},
}};

inline const std::array<Field<RewardRow>, 3> kRewardFields = {{
    {"probability", &RewardRow::probability, Width::U16},
    {"itemId", &RewardRow::itemId, Width::U16, Names::Item},
    {"count", &RewardRow::count, Width::U8},
}};

inline const std::array<Field<SpawnRow>, 8> kLargeMonsterFields = {{
    {"monsterId", &SpawnRow::monsterId, Width::U8, Names::Monster},
    {"count", &SpawnRow::count, Width::U8},
    {"areaId", &SpawnRow::areaId, Width::U8, Names::Area},
    {"special", &SpawnRow::special, Width::U8},
    {"x", &SpawnRow::x, Width::I32},
    {"y", &SpawnRow::y, Width::I32},
    {"z", &SpawnRow::z, Width::U16},
    {"angle", &SpawnRow::angle, Width::U16},
}};

// Small-monster rows have no area of their own (the area entry gives it), and
// keep the upper half of their angle.
inline const std::array<Field<SpawnRow>, 7> kSmallMonsterFields = {{
    {"monsterId", &SpawnRow::monsterId, Width::U8, Names::Monster},
    {"count", &SpawnRow::count, Width::U8},
    {"special", &SpawnRow::special, Width::U8},
    {"x", &SpawnRow::x, Width::I32},
    {"y", &SpawnRow::y, Width::I32},
    {"z", &SpawnRow::z, Width::U16},
    {"angle", &SpawnRow::angle, Width::KeptUpper16},
}};

inline const Field<MonsterBlock> kAreaIdField = {"areaId", &MonsterBlock::areaId, Width::U8, Names::Area};
inline constexpr const char* kSpawnsKey = "spawns";

// "supply" and 2 give "supply[2]".
inline std::string Indexed(std::string name, int index) {
  return name.append("[").append(std::to_string(index)).append("]");
}

// The rows of a list that a decode filled: its count, bounded by the array.
constexpr int RowsHeld(std::int32_t count, int capacity) {
  return count < 0 ? 0 : (count > capacity ? capacity : count);
}

}  // namespace orba::fields
