#pragma once
// What a run of many saves (a batch of the tool) learns once about the
// folders it writes into, so that each folder is listed at most once however
// many files it saves: which folders were swept already of the temporary
// files that killed saves left, and which backups each backup folder held
// when it was first listed, with those the run made since. Pruning the
// backups of a file then looks only at that file's backups.
//
// A backup made for a run (BackupQuestFile with a SaveRun) leaves the sync of
// its folder to SyncBackupFolders: the caller makes every backup of a batch,
// syncs their folders once, and only then writes over the files.
//
// What another program adds to a folder after the run listed it is left for
// the next run: a temporary file of a save still running, a backup made by
// another process (which only makes pruning keep more than kBackupsKept).

#include <memory>

#include "storage/QuestFile.h"

namespace orba {

struct SaveRunState;

class SaveRun {
 public:
  SaveRun();
  ~SaveRun();
  SaveRun(const SaveRun&) = delete;
  SaveRun& operator=(const SaveRun&) = delete;

  // Syncs each backup folder that received a backup since the last call, so
  // that the backups' names survive a crash. False, with ErrorCode::FileBackup
  // naming the folder, when a sync fails.
  bool SyncBackupFolders(FileError& error);

  SaveRunState& state() { return *state_; }

 private:
  std::unique_ptr<SaveRunState> state_;
};

}  // namespace orba
