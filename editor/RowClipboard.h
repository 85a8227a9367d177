#pragma once
// Rows of the grids, and whole quests, copied to and pasted from the
// clipboard as JSON in the tool's format (document/QuestJson.h): the rows as
// `orba2_questtool dump` writes them, a quest as it dumps it (so a copied
// quest applies with `orba2_questtool apply FILE -`). The clipboard holds the
// JSON as text/plain and under a MIME type of the program's own, which a
// paste prefers.
//
// Every change goes through the document as one undo step, with the tool's
// checks (QuestDocument::SetRowCount and SetField through ApplyQuestEdits):
// a paste, deletion or duplication the tool would refuse changes nothing and
// says why.

#include <QString>
#include <optional>
#include <vector>

#include "document/QuestJson.h"

class EditorDocument;
class QMimeData;

// A grid's list and the rows selected in it, as the grid numbers them (from
// 0; the small monsters' grid lists the areas' placements one after
// another).
struct GridRows {
  enum class List { Supply, Rewards, LargeMonsters, Spawns };
  List list = List::Supply;
  int group = 0;              // Rewards: the group the grid shows
  std::vector<int> selected;  // ascending
};

class RowClipboard {
 public:
  // The MIME types of the program's own: rows ({"list": KEY, "rows": [...]})
  // and a whole quest.
  static const QString kRowsMimeType;
  static const QString kQuestMimeType;

  explicit RowClipboard(EditorDocument& document) : document_(document) {}

  // What a copy puts on the clipboard: the selected rows (nothing when none
  // of them holds a row), every row of the list, the whole quest.
  QMimeData* CopyRows(const GridRows& rows) const;
  QMimeData* CopyList(const GridRows& rows) const;
  QMimeData* CopyQuest() const;

  // Each returns what went wrong, in the window's words; nothing when done.
  // The rows of `data` go over the list's rows from the first selected row
  // on, added at the end where they run past it (at the end of the list when
  // the selected row holds none).
  std::optional<QString> PasteRows(const QMimeData& data, const GridRows& rows);
  // Every field of the quest of `data`.
  std::optional<QString> PasteQuest(const QMimeData& data);
  // The selected rows removed; the rows after them move up.
  std::optional<QString> DeleteRows(const GridRows& rows);
  // A copy of the selected rows after the last of them.
  std::optional<QString> DuplicateRows(const GridRows& rows);

  // Whether `data` holds a whole quest (its own type, or text that is one).
  static bool HoldsQuest(const QMimeData& data);

 private:
  EditorDocument& document_;
};
