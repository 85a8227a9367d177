#pragma once
// The backups of a quest's file as quests: each backup copy the backup
// folder holds of the file (storage/QuestBackup.h), newest first, with the
// quest it holds at the slot. The editor's 「バックアップ」 window and the
// tool's `backups` list them; `restore` and 「復元」 take one back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/QuestDocument.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

struct QuestBackup {
  std::string path;
  std::int64_t seconds = 0, nanoseconds = 0;  // when it was written (UTC)
  std::int64_t size = 0;
  // The backup holds the whole block at the slot (a backup of a QUE file
  // holds no slot of a save-data file); otherwise nothing below is set.
  bool holdsQuest = false;
  QuestImage block{};
  QuestModel model;            // the block decoded
  std::string storedName;      // the quest's name as the block stores it (UTF-8); empty where it has none
  std::optional<Error> error;  // the backup could not be read
};

// Whether two quests lie alike in their blocks: every link and list offset
// the same. Only then can one's values be edits of the other, as taking a
// backup's quest into an open document makes them (the rows and values
// change, the lists stay where they are).
bool SameQuestLayout(const QuestModel& a, const QuestModel& b);

// The backups of the file `file` names, in `folder` (empty: the default),
// newest first, each with its quest at `file.slot`.
std::vector<QuestBackup> ListQuestBackups(const QuestLocation& file, const std::string& folder = {});

}  // namespace orba
