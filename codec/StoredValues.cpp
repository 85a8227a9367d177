#include "codec/StoredValues.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

#include "quest/QuestFields.h"
#include "quest/QuestWalk.h"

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

// A field of a list whose first bytes are its list's end mark: the value
// that turns the record at `at` into the end mark. A reward probability of
// 0xFFFF is one; a monster identifier is the low byte of the spawn record's
// end-mark word, so 255 is one where the record's next byte is 0xFF. The
// values the format shortens a list with (item 0, area 0) are none.
template <class Record>
std::optional<std::int64_t> EndMarkOf(const Field<Record>& field, const QuestImage& image, const EndMark& end,
                                      std::size_t at) {
  if (end.shortens || field.at != end.at) return std::nullopt;
  if (field.width == end.width) return end.value;
  if (field.width == Width::U8 && end.width == Width::U16) {
    const std::size_t next = at + field.at + 1;
    if (Fits(next, 1) && ReadU8(image, next) == (end.value >> 8 & 0xFF)) return end.value & 0xFF;
  }
  return std::nullopt;
}

// How the field of the record at `at` of `list` (nullptr: the header) is
// stored in `image`. Without an image, a kept upper half counts as zero.
template <class Record>
Rule RuleOf(const Field<Record>& field, const QuestImage* image, const ListShape* list, std::size_t at) {
  Rule rule{field.width};
  if (!image || !list) return rule;
  if (field.width == Width::KeptUpper16) {
    const std::size_t upper = at + field.at + 2;
    rule.keptUpper = Fits(upper, 2) ? ReadU16(*image, upper) : 0;
  }
  rule.endMark = EndMarkOf(field, *image, list->end, at);
  return rule;
}

}  // namespace

std::vector<Error> CheckStoredValues(const QuestImage& image, const QuestModel& model) {
  std::vector<Error> problems;
  ForEachField(
      [&](const FieldPath& path, const auto& field, const ListShape* list, auto entry) {
        if (auto problem = Problem(RuleOf(field, &image, list, entry.at), field.Get(*entry.record))) {
          problem->path = ToString(path);
          problems.push_back(std::move(*problem));
        }
      },
      model);
  return problems;
}

std::optional<Error> CheckStoredValue(const QuestImage& image, const QuestModel& model, std::string_view path,
                                      std::int64_t value) {
  const auto parsed = ParseFieldPath(path);
  std::optional<Error> problem;
  if (!parsed) return problem;
  WithFieldAt(model, *parsed, [&](const auto& field, const ListShape* list, auto entry) {
    problem = Problem(RuleOf(field, &image, list, entry.at), value);
  });
  if (problem) problem->path = std::string(path);
  return problem;
}

std::optional<FieldMember> FieldMemberAt(QuestModel& model, std::string_view path) {
  const auto parsed = ParseFieldPath(path);
  std::optional<FieldMember> member;
  if (!parsed) return member;
  WithFieldAt(model, *parsed, [&](const auto& field, const ListShape*, auto entry) {
    member = std::visit([&](auto m) -> FieldMember { return &(entry.record->*m); }, field.member);
  });
  return member;
}

}  // namespace orba
