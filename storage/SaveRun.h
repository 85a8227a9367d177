#pragma once
// What a run of many saves (a batch of the tool) learns once about the
// folders it writes into, so that each folder is listed at most once however
// many files it saves: which folders were swept already of the temporary
// files that killed saves left, and which backups each backup folder held
// when it was first listed, with those the run made since. Pruning the
// backups of a file then looks only at that file's backups.
//
// A backup made for a run (BackupQuestFile with a SaveRun) is copied into a
// temporary file and staged: FinishBackups has all staged copies written
// out together, syncs them, names them and syncs their folders. The caller backs up the files of a batch, finishes the
// backups, and only then writes over the files. A backup that has its name
// is whole, as without a run; a staged copy holds a descriptor until it is
// finished.
//
// What another program adds to a folder after the run listed it is left for
// the next run: a temporary file of a save still running, a backup made by
// another process (which only makes pruning keep more than kBackupsKept).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "storage/QuestFile.h"

namespace orba {

struct SaveRunState;

class SaveRun {
 public:
  SaveRun();
  ~SaveRun();
  SaveRun(const SaveRun&) = delete;
  SaveRun& operator=(const SaveRun&) = delete;

  // The backups staged and not finished yet.
  std::size_t StagedBackups() const;
  // Makes the staged backups durable and names them: `made` gets their paths
  // in the order they were staged. On failure false, ErrorCode::FileBackup
  // naming a file and the folder; the copies not named yet are removed.
  bool FinishBackups(std::vector<std::string>& made, FileError& error);

  SaveRunState& state() { return *state_; }

 private:
  std::unique_ptr<SaveRunState> state_;
};

}  // namespace orba
