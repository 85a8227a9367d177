#pragma once
// Taking the values of another quest into the one being edited: a merge's
// result, or what the compare window takes of another quest (a field, a row,
// a list, a section). Every value goes through the document's own edits
// (SetRowCount, SetField, SetText), with the checks any edit has, so what
// the other quest's block held but this one's cannot take is refused, not
// written.

#include <string>
#include <vector>

#include "document/QuestDocument.h"

namespace orba {

// A value that was not taken: the list whose row count (rows) or the field
// whose value (field) the document refused.
struct TakeRefusal {
  std::string path;
  RowRefusal rows = RowRefusal::None;
  FieldOutcome field;
  int rowCount = 0;        // the row count that was refused
  std::int64_t value = 0;  // the value that was refused
};

// Makes the document's edits hold the row counts, the number fields and the
// texts of `model` and `texts` where they differ: first each list's row count
// (the areas before their placements), then each field of the rows `model`
// holds, then the texts. The model's links, offsets and text rooms are not
// taken: the quest keeps its own layout. A value the document refuses is
// left as it was and named in the result; the others are taken.
std::vector<TakeRefusal> TakeQuestValues(QuestDocument& document, const QuestModel& model, const QuestTexts& texts,
                                         StoredValueRule rule = StoredValueRule::Refuse);

}  // namespace orba
