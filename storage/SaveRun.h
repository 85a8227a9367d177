#pragma once
// What a run of many saves (a batch of the tool) learns once about the
// folders it writes into: which were swept of stale temporary files, and
// which backups each backup folder held, so each folder is listed at most
// once. Backups made for a run are staged and made durable together by
// FinishBackups, before any file is written over (docs/FILE-LAYER.md).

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
