#pragma once
// The three-way merge of two quests that both come from a common ancestor,
// field by field over the one walk of the quest (quest/QuestWalk.h). The
// editor's compare window and the tool's `merge` both merge through here.
//
// A field changed in one version only takes that change; the same change in
// both is taken once; different changes are a conflict. Rows are matched by
// their position. A list whose row count changed in one version only takes
// that count, and the rows only one version holds come from it; where the
// two change the count differently, or one removes rows the other edits, the
// list's row count is the conflict. Texts merge as a whole.

#include <map>
#include <string>
#include <vector>

#include "codec/QuestChanges.h"
#include "quest/QuestModel.h"

namespace orba {

// One version of a quest as the merge reads it: the model and its six
// display texts (cp932, CR LF).
struct QuestVersion {
  const QuestModel& model;
  const QuestTexts& texts;
};

enum class MergeSide { Base, Ours, Theirs };

struct MergeConflict {
  // "contractFee", "supply[2].count", "texts.client"; the list ("supply",
  // "rewards[1]", "areas[0].spawns") where its row counts conflict.
  std::string path;
  bool rowCount = false;  // the values are the list's row counts
  // Numbers, texts (UTF-8, LF), or nothing where that version holds no such row.
  ChangeValue base, ours, theirs;
  // The catalogue names (UTF-8) of identifiers, as QuestChange has them.
  std::string baseName, oursName, theirsName;
};

// How the conflicts are decided: by path, and `otherwise` for the others.
// Base for a field whose row the ancestor does not hold takes ours.
struct MergeChoices {
  MergeSide otherwise = MergeSide::Ours;
  std::map<std::string, MergeSide> byPath;

  MergeSide For(const std::string& path) const;
};

struct QuestMerge {
  // The model of ours with the merged rows and values, and the merged texts.
  // Its links, offsets and text rooms are ours': it is meant to be taken
  // into ours (document/QuestTake.h), which keeps every byte the merge does
  // not change.
  QuestModel model;
  QuestTexts texts;
  // Every conflict, whatever the choices, in the order of the walk: a list's
  // row count before the fields of its rows.
  std::vector<MergeConflict> conflicts;
};

QuestMerge MergeQuests(QuestVersion base, QuestVersion ours, QuestVersion theirs, const MergeChoices& choices = {});

// "supply[2].count: 3 | 4 | 5" (base | ours | theirs), with the values as
// FormatChangeValue writes them; "supply (rows): 5 | 6 | 4" for a row count.
std::string FormatMergeConflict(const MergeConflict& conflict);

}  // namespace orba
