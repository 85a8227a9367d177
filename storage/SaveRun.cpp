#include "storage/SaveRun.h"

#include "storage/QuestFileInternal.h"

namespace orba {

SaveRun::SaveRun() : state_(std::make_unique<SaveRunState>()) {}
SaveRun::~SaveRun() = default;

bool SaveRun::SyncBackupFolders(FileError& error) {
  auto& unsynced = state_->unsynced;
  while (!unsynced.empty()) {
    SaveRunState::Unsynced& folder = unsynced.begin()->second;
    int err = 0;
    if (!platform::Sync(folder.folder, err)) {
      error = Error{.code = ErrorCode::FileBackup, .path = folder.file};
      error.folder = folder.path;
      error.detail = platform::ErrorText(err);
      return false;
    }
    unsynced.erase(unsynced.begin());
  }
  return true;
}

}  // namespace orba
