#pragma once
// The room of each quest text: how many bytes, terminator included, a changed
// text may take from its offset.
//
// The block records only where a text starts. Its room is the text as read
// plus its terminator, and grows over the zero bytes that follow, up to the
// next of the six texts' offsets, when every byte in between is zero and no
// other structure the decoder knows lies there (header fields, link words, the
// text table, the supply, reward and spawn lists with their end marks, the
// tables, the quest file-name field, another text). A room never passes 1,023
// bytes of text; the text with no other text after it keeps the room it had.

#include <array>
#include <cstdint>

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

// The rooms by slot, 0 for an absent text. `model` is decoded from `image`
// (links, lists and counts; its text rooms are not used).
std::array<std::int32_t, kTextCount> MeasureTextRooms(const QuestImage& image, const QuestModel& model);

}  // namespace orba
