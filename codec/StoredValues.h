#pragma once
// Which values of a model the block holds as given. A value is stored as
// given when the bytes a save writes it to, read back the way the decoder
// reads that field, give the value back: 16-bit fields hold 0..65,535, the
// time limit 0..2,386,092 minutes (ticks of 1/30 s in 32 bits), one-byte
// fields 0..255, coordinates any 32-bit value, and a small-monster angle only
// values whose upper 16 bits are the two bytes the record keeps (only the
// lower half is written). A value that ends its list on the next read (item 0
// of the supply list, area 0, probability 0xFFFF) is stored as given: that is
// how the format shortens a list.
//
// Fields are named by the tool's JSON paths: "contractFee", "timeLimit",
// "supply[0].itemId", "rewards[0][2].count", "largeMonsters[3].angle",
// "areas[1].areaId", "areas[1].spawns[4].angle".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

struct StoredValueProblem {
  std::string path;         // the field
  std::int64_t value = 0;   // as given
  std::int64_t min = 0;     // the values its bytes hold: min..max
  std::int64_t max = 0;
  std::int64_t stored = 0;  // what the next read would give instead
};

// Every field of `model` (the rows its lists hold) that a save into `image`,
// the block the model was read from, would not store as given.
std::vector<StoredValueProblem> CheckStoredValues(const QuestImage& image, const QuestModel& model);

// The same for one value meant for the field at `path` of `model`, before it
// is set (a one-byte field of the model could not even hold 256). Nothing
// for a value stored as given, and for a path that names no stored field.
std::optional<StoredValueProblem> CheckStoredValue(const QuestImage& image, const QuestModel& model,
                                                   std::string_view path, std::int64_t value);

// The member of `model` that holds the field at `path`, for a field of a row
// the model holds; nothing for any other path.
using FieldMember = std::variant<std::int32_t*, std::uint8_t*>;
std::optional<FieldMember> FieldMemberAt(QuestModel& model, std::string_view path);

// "contractFee: 70000 does not fit its field, which holds 0..65535; it would
// be stored as 4464".
std::string DescribeStoredValueProblem(const StoredValueProblem& problem);

}  // namespace orba
