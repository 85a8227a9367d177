#include "storage/SaveRun.h"

#include "storage/QuestFileInternal.h"

namespace orba {

SaveRun::SaveRun() : state_(std::make_unique<SaveRunState>()) {}
SaveRun::~SaveRun() = default;

// StagedBackups and FinishBackups are in QuestBackup.cpp, beside the backups they name.

}  // namespace orba
