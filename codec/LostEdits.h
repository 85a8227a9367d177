#pragma once
// Edits a save would not keep. A save carries over only the bytes where the
// encode of the edited quest differs from the encode of the quest as loaded.
// On a block whose sections overlap, a section written later can cover an
// edited field with the bytes it read, so both encodes agree there and the
// edit is not stored. These are found by reading the saved block again.

#include <string>
#include <vector>

#include "codec/QuestChanges.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

struct LostEdit {
  std::string path;     // "gPoint", "areas[1].spawns[0].x", "texts.client"
  ChangeValue given;    // the value of the edit (a text as UTF-8, LF line breaks)
  ChangeValue reread;   // what the saved block gives back there
};

// The fields `edited` changes from `loaded` whose new value does not come
// back when `saved` (what a save of `edited` into `image`, the block as read,
// writes) is decoded again. Left out: values the block cannot hold as given
// (CheckStoredValues reports them), and rows a list no longer holds on the
// next read (an item 0, area 0 or probability 0xFFFF ends its list there).
// A changed text is lost when its stored bytes do not come back, up to a
// zero byte, which ends a text.
std::vector<LostEdit> FindLostEdits(const QuestImage& image, const QuestModel& loaded, const QuestTexts& loadedTexts,
                                    const QuestModel& edited, const QuestTexts& editedTexts,
                                    const QuestImage& saved);

// "gPoint: 500 would not be stored: the block's sections overlap there and
// the next read gives 1234".
std::string DescribeLostEdit(const LostEdit& lost);

}  // namespace orba
