#pragma once
// Rows a list gains in an edit. The encoder writes a row's fields, and the
// bytes of an entry that no field covers keep what the block holds. In a
// place that held no row (the old end mark, the room after it), those bytes
// mean nothing yet, so a new row is written whole: its entry is cleared
// first, and its fields then written as for any row.

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

// `image` with the entry of every row that `edited` holds and `loaded` does
// not (supply, reward and spawn lists) set to zero, as far as it lies in the
// block. The block a save of `edited` writes into, and the one its values are
// checked against.
QuestImage WithNewRowsCleared(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited);

// True when `edited` holds another number of rows than `loaded` in any list.
bool ListLengthsDiffer(const QuestModel& loaded, const QuestModel& edited);

}  // namespace orba
