#include "codec/StoredValues.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

#include "quest/QuestFields.h"

namespace orba {
namespace {

using namespace fields;

struct Rule {
  Width width;
  std::uint32_t keptUpper = 0;  // KeptUpper16: the upper 16 bits the record keeps
  // The value that turns the record into its list's end mark, where one does.
  std::optional<std::int64_t> endMark = std::nullopt;
};

std::int64_t StoredAs(Rule rule, std::int64_t value) {
  const auto v32 = static_cast<std::int32_t>(value);  // what the model's field holds
  const auto bits = static_cast<std::uint32_t>(v32);
  switch (rule.width) {
    case Width::U8: return static_cast<std::uint8_t>(value);
    case Width::U16: return U16Stored(v32);
    case Width::Minutes: return bits * kTicksPerMinute / kTicksPerMinute;
    case Width::I32: return v32;
    case Width::KeptUpper16: return static_cast<std::int32_t>(rule.keptUpper << 16 | (bits & 0xFFFF));
  }
  return value;
}

std::pair<std::int64_t, std::int64_t> RangeOf(Rule rule) {
  switch (rule.width) {
    case Width::U8: return {0, 255};
    case Width::U16: return {0, 65535};
    case Width::Minutes: return {0, std::numeric_limits<std::uint32_t>::max() / kTicksPerMinute};
    case Width::I32: return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    case Width::KeptUpper16: {
      const std::int64_t low = static_cast<std::int32_t>(rule.keptUpper << 16);
      return {low, low + 0xFFFF};
    }
  }
  return {0, 0};
}

std::optional<Error> Problem(Rule rule, std::int64_t value) {
  const std::int64_t stored = StoredAs(rule, value);
  const auto [min, max] = RangeOf(rule);
  if (stored == value && rule.endMark && value == *rule.endMark) {
    // The end mark is the field's highest value: the range stops below it.
    return Error{.code = ErrorCode::ValueEndsList, .value = value, .min = min, .max = value - 1, .stored = value};
  }
  if (stored == value) return std::nullopt;
  return Error{.code = ErrorCode::ValueNotStored, .value = value, .min = min, .max = max, .stored = stored};
}

// The upper 16 bits of the angle that row `i` of an area block keeps in the block.
std::uint32_t KeptAngleUpper(const QuestImage& image, const MonsterBlock& block, int i) {
  const std::size_t at = static_cast<std::size_t>(block.spawnListOffset) + kSpawnRecordSize * i + kSmallAngleUpperAt;
  return Fits(at, 2) ? ReadU16(image, at) : 0;
}

// A reward probability of 0xFFFF is the end mark of its list. A spawn
// record's end mark is the word at its start, whose low byte is the monster
// identifier: 255 ends the list where the record's next byte is 0xFF.
template <class Record>
std::optional<std::int64_t> EndMarkOf(const Field<Record>& field, const QuestImage& image,
                                      const MonsterBlock* block, int row) {
  if constexpr (std::is_same_v<Record, RewardRow>) {
    if (&field == &kRewardProbabilityField) return kEndMark;
  } else if constexpr (std::is_same_v<Record, SpawnRow>) {
    if (block && field.at == kSpawnEndMarkAt && field.width == Width::U8) {
      const std::size_t next = static_cast<std::size_t>(block->spawnListOffset) + kSpawnRecordSize * row + field.at + 1;
      if (Fits(next, 1) && ReadU8(image, next) == 0xFF) return kEndMark & 0xFF;
    }
  }
  return std::nullopt;
}

// `block`: the monster block of a spawn row (the large monsters or an area).
template <class Record>
Rule RuleOf(const Field<Record>& field, const QuestImage& image, const MonsterBlock* block, int row) {
  Rule rule{field.width};
  if (field.width == Width::KeptUpper16) rule.keptUpper = block ? KeptAngleUpper(image, *block, row) : 0;
  rule.endMark = EndMarkOf(field, image, block, row);
  return rule;
}

// Collects the problems of the fields it is shown.
class Checker {
 public:
  explicit Checker(const QuestImage& image) : image_(image) {}

  template <class Record, std::size_t N>
  void Fields(const Record& record, const std::array<Field<Record>, N>& fields, const std::string& prefix,
               const MonsterBlock* area = nullptr, int row = 0) {
    for (const auto& field : fields) Check(field, record, prefix, area, row);
  }

  template <class Record>
  void Check(const Field<Record>& field, const Record& record, const std::string& prefix, const MonsterBlock* area,
             int row) {
    if (auto problem = Problem(RuleOf(field, image_, area, row), field.Get(record))) {
      problem->path = prefix + field.key;
      problems_.push_back(std::move(*problem));
    }
  }

  std::vector<Error> TakeProblems() { return std::move(problems_); }

 private:
  const QuestImage& image_;
  std::vector<Error> problems_;
};

// A path split into its shape ("areas[].spawns[].angle") and its indices.
struct PathShape {
  std::string shape;
  std::vector<int> indices;
};

std::optional<PathShape> ShapeOf(std::string_view path) {
  PathShape parsed;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '[') {
      parsed.shape += path[i];
      continue;
    }
    std::size_t end = path.find(']', i);
    if (end == std::string_view::npos || end == i + 1 || end - i > 6) return std::nullopt;
    int index = 0;
    for (std::size_t d = i + 1; d < end; ++d) {
      if (path[d] < '0' || path[d] > '9') return std::nullopt;
      index = index * 10 + (path[d] - '0');
    }
    parsed.indices.push_back(index);
    parsed.shape += "[]";
    i = end;
  }
  return parsed;
}

template <class Record, std::size_t N>
const Field<Record>* FindField(const std::array<Field<Record>, N>& fields, std::string_view key) {
  auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return key == f.key; });
  return found == fields.end() ? nullptr : &*found;
}

// A field of a row the model holds: how it is stored, and the model's member
// that holds it.
struct Located {
  Rule rule;
  std::variant<const std::int32_t*, const std::uint8_t*> member;
};

template <class Record>
std::optional<Located> Locate(const Field<Record>* field, const Record& record, Rule rule) {
  if (!field) return std::nullopt;
  return Located{rule, std::visit([&](auto m) -> decltype(Located::member) { return &(record.*m); }, field->member)};
}

template <class Record>
std::optional<Located> Locate(const Field<Record>* field, const Record& record) {
  return field ? Locate(field, record, Rule{field->width}) : std::nullopt;
}

// The field at `path`, when it names a field of a row the model holds.
// Without `image`, a kept upper half of an angle counts as zero.
std::optional<Located> LocateAt(const QuestImage* image, const QuestModel& model, std::string_view path) {
  const auto parsed = ShapeOf(path);
  if (!parsed) return std::nullopt;
  const std::string_view shape = parsed->shape;
  const std::vector<int>& at = parsed->indices;
  auto after = [&](std::string_view prefix) -> std::optional<std::string_view> {
    if (!shape.starts_with(prefix)) return std::nullopt;
    return shape.substr(prefix.size());
  };
  if (at.empty()) return Locate(FindField(kHeaderFields, shape), model);
  if (auto key = after("supply[].")) {
    if (at[0] < RowsHeld(model.supplyCount, kSupplyRows))
      return Locate(FindField(kSupplyFields, *key), model.supplyRows[at[0]]);
  } else if (auto key = after("rewards[][].")) {
    const auto* field = FindField(kRewardFields, *key);
    if (field && at[0] < kRewardGroups && at[1] < RowsHeld(model.rewardCount[at[0]], kRewardRows))
      return Locate(field, model.rewardRows[at[0]][at[1]], image ? RuleOf(*field, *image, nullptr, 0) : Rule{field->width});
  } else if (auto key = after("largeMonsters[].")) {
    const MonsterBlock& block = model.largeMonsters;
    const auto* field = FindField(kLargeMonsterFields, *key);
    if (field && at[0] < RowsHeld(block.spawnCount, kSpawnRows))
      return Locate(field, block.rows[at[0]], image ? RuleOf(*field, *image, &block, at[0]) : Rule{field->width});
  } else if (shape == "areas[].areaId") {
    if (at[0] < RowsHeld(model.areaCount, kAreaBlocks)) return Locate(&kAreaIdField, model.areaBlocks[at[0]]);
  } else if (auto key = after("areas[].spawns[].")) {
    if (at[0] >= RowsHeld(model.areaCount, kAreaBlocks)) return std::nullopt;
    const MonsterBlock& block = model.areaBlocks[at[0]];
    const auto* field = FindField(kSmallMonsterFields, *key);
    if (field && at[1] < RowsHeld(block.spawnCount, kSpawnRows)) {
      const Rule rule = image ? RuleOf(*field, *image, &block, at[1]) : Rule{field->width};
      return Locate(field, block.rows[at[1]], rule);
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<Error> CheckStoredValues(const QuestImage& image, const QuestModel& model) {
  Checker checker(image);
  checker.Fields(model, kHeaderFields, "");
  for (int i = 0; i < RowsHeld(model.supplyCount, kSupplyRows); ++i)
    checker.Fields(model.supplyRows[i], kSupplyFields, Indexed("supply", i) + ".");
  for (int g = 0; g < kRewardGroups; ++g)
    for (int j = 0; j < RowsHeld(model.rewardCount[g], kRewardRows); ++j)
      checker.Fields(model.rewardRows[g][j], kRewardFields, Indexed(Indexed("rewards", g), j) + ".");
  const MonsterBlock& large = model.largeMonsters;
  for (int i = 0; i < RowsHeld(large.spawnCount, kSpawnRows); ++i)
    checker.Fields(large.rows[i], kLargeMonsterFields, Indexed("largeMonsters", i) + ".", &large, i);
  for (int k = 0; k < RowsHeld(model.areaCount, kAreaBlocks); ++k) {
    const MonsterBlock& block = model.areaBlocks[k];
    const std::string area = Indexed("areas", k);
    checker.Check(kAreaIdField, block, area + ".", nullptr, 0);
    for (int i = 0; i < RowsHeld(block.spawnCount, kSpawnRows); ++i)
      checker.Fields(block.rows[i], kSmallMonsterFields, Indexed(Child(area, kSpawnsKey), i) + ".", &block, i);
  }
  return checker.TakeProblems();
}

std::optional<Error> CheckStoredValue(const QuestImage& image, const QuestModel& model,
                                                   std::string_view path, std::int64_t value) {
  const auto located = LocateAt(&image, model, path);
  if (!located) return std::nullopt;
  auto problem = Problem(located->rule, value);
  if (problem) problem->path = std::string(path);
  return problem;
}

std::optional<FieldMember> FieldMemberAt(QuestModel& model, std::string_view path) {
  const auto located = LocateAt(nullptr, model, path);
  if (!located) return std::nullopt;
  // The member lies in `model`, which the caller may change.
  return std::visit([](auto member) -> FieldMember { return const_cast<std::remove_const_t<std::remove_pointer_t<decltype(member)>>*>(member); },
                    located->member);
}

}  // namespace orba
