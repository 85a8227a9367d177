#pragma once
// QuestImage <-> QuestModel. The decoder follows the header links and runs the
// section decoders; the encoder writes the known fields back in place, into
// the same block the decoder read. No link, list length or section moves.

#include <cstdint>
#include <optional>

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"
#include "quest/QuestText.h"

namespace orba {

// Links, text offsets and the reward-group table.
void ReadHeaderPointers(const QuestImage& image, QuestModel& model);

// Decodes into `model`, which the caller has just reset. Also measures the
// text rooms and decodes the six texts into model.loadedTexts.
void DecodeQuestImage(const QuestImage& image, QuestModel& model);

// The first text of `texts` that changed and does not fit its room, if any.
std::optional<TextRoomError> CheckQuestTexts(const QuestModel& model, const QuestTexts& texts);

// Encodes the model and the display texts into the image. A text equal to
// model.loadedTexts is left as read. When a changed text does not fit its
// room, nothing at all is written and the error is returned.
std::optional<TextRoomError> EncodeQuestImage(QuestImage& image, const QuestModel& model, const QuestTexts& texts);

// "m" + five characters of the quest number + ".mi" at 0x6800; written only
// when the decimal text of the number has at most five characters.
void WriteQuestFileName(QuestImage& image, std::int32_t questNumber);

// Event type code <-> position of its list entry.
int EventTypePosition(std::uint8_t code);    // unknown codes give 0
std::uint8_t EventTypeCode(int position);    // no selection (or unknown) gives 1

}  // namespace orba
