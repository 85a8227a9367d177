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

// The first text of `texts` that changed and does not fit its room, if any
// (ErrorCode::TextTooLong).
std::optional<Error> CheckQuestTexts(const QuestModel& model, const QuestTexts& texts);

// Encodes the model and the display texts into the image. A text equal to
// model.loadedTexts is left as read. When a changed text does not fit its
// room, nothing at all is written and the error is returned.
std::optional<Error> EncodeQuestImage(QuestImage& image, const QuestModel& model, const QuestTexts& texts);

// The save of an edited quest. `image` is the block as read (or as the last
// save left it) and `loaded` with `loadedTexts` what it decoded to. Both
// models are encoded into copies of the block and only the bytes where the two
// encodes differ are carried into `image`, together with the rewrite the
// format makes on every save (the quest file-name field from the quest
// number) where the full encode keeps it. So an unedited save changes at most
// those nine bytes, whatever the block's layout; a time limit that is not
// edited keeps its ticks as read, an edited one is written in whole minutes.
// A list the edits lengthen or shorten gets its new rows written whole and
// its end mark after its last row, and an identifier list follows the rows
// of its block where they name other monsters (codec/NewRows.h). When a changed text does
// not fit its room, `image` is left as it is and the error is returned.
// `asLoaded`, when given, is the encode of `loaded` into `image` already
// made (LoadedEncode): every save from one baseline compares against it, so
// a caller that keeps it encodes only the edited quest.
std::optional<Error> EncodeQuestEdits(QuestImage& image, const QuestModel& loaded, const QuestTexts& loadedTexts,
                                      const QuestModel& edited, const QuestTexts& editedTexts,
                                      const QuestImage* asLoaded = nullptr);

// The unedited quest `loaded` encoded into `image`, the block it was read from.
QuestImage LoadedEncode(const QuestImage& image, const QuestModel& loaded);

// "m" + five characters of the quest number + ".mi" at 0x6800; written only
// when the decimal text of the number has at most five characters.
void WriteQuestFileName(QuestImage& image, std::int32_t questNumber);

// Event type code <-> position of its list entry.
int EventTypePosition(std::uint8_t code);  // unknown codes give 0
std::uint8_t EventTypeCode(int position);  // no selection (or unknown) gives 1
bool IsEventTypeCode(std::uint8_t code);   // one of the codes the list shows

}  // namespace orba
