#pragma once
// Which values of a model the block holds as given. A value is stored as
// given when the bytes a save writes it to, read back the way the decoder
// reads that field, give the value back: 16-bit fields hold 0..65,535, the
// time limit 0..2,386,092 minutes (ticks of 1/30 s in 32 bits), one-byte
// fields 0..255, coordinates any 32-bit value, and a small-monster angle only
// values whose upper 16 bits are the two bytes the record keeps (only the
// lower half is written). A value that turns its record into its list's end
// mark is not stored either (ErrorCode::ValueEndsList): a reward probability
// of 0xFFFF, a monster identifier of 255 where the record's next byte is
// 0xFF. Item 0 of the supply list and area 0 are stored as given: that is how
// the format shortens a list (the save description names what they cut off).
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

#include "quest/Error.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

// A value a field does not store as given is an Error with code
// ValueNotStored: the field's path, the value given, the range its bytes
// hold (min..max) and what the next read would give instead (stored); or
// ValueEndsList, with the range the field takes without ending its list.

// Every field of `model` (the rows its lists hold) that a save into `image`,
// the block the model was read from, would not store as given.
std::vector<Error> CheckStoredValues(const QuestImage& image, const QuestModel& model);

// The same for one value meant for the field at `path` of `model`, before it
// is set (a one-byte field of the model could not even hold 256). Nothing
// for a value stored as given, and for a path that names no stored field.
std::optional<Error> CheckStoredValue(const QuestImage& image, const QuestModel& model, std::string_view path,
                                      std::int64_t value);

// The member of `model` that holds the field at `path`, for a field of a row
// the model holds; nothing for any other path.
using FieldMember = std::variant<std::int32_t*, std::uint8_t*>;
std::optional<FieldMember> FieldMemberAt(QuestModel& model, std::string_view path);

}  // namespace orba
