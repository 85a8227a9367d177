#pragma once
// Versioned backup copies of quest files, made before a save writes over
// them.
//
// A backup is a byte-for-byte copy of the whole file (a whole save-data
// file, not just one slot), read through the open writing handle and so
// under its exclusive lock: the copy is the file exactly as the save is
// about to change it. Backups go to one folder (DefaultBackupFolder, or one
// the caller names) and are called
//
//   <file name>.<32 hex digits>.<UTC time, YYYYMMDDTHHMMSS.nnnnnnnnnZ>.bak
//
// where the hex digits tell apart files of the same name in different
// folders (128 bits of a hash of the file's full path) and the time, to the
// nanosecond and moved on when a name is taken, keeps two backups of one
// second apart. The backup also keeps that full path (an extended attribute,
// where the file system has them), and pruning passes over a backup that
// names another file. The copy is written to a temporary file and renamed,
// so a backup that exists is whole. Only the newest kBackupsKept of each
// file are kept. Backups of earlier versions (8 hex digits) are left alone.
// Restoring is copying a backup back over the file.

#include <string>
#include <vector>

#include "storage/QuestFile.h"
#include "storage/SaveRun.h"

namespace orba {

inline constexpr int kBackupsKept = 20;

// $XDG_DATA_HOME/orba2_quest/backups, or ~/.local/share/orba2_quest/backups
// when XDG_DATA_HOME is unset or not an absolute path. Empty when neither
// that nor HOME is set.
std::string DefaultBackupFolder();

// Copies the file of `file` (a handle open for writing) into `folder`
// (empty: DefaultBackupFolder; created with mode 0700 when missing), then
// removes the oldest backups of that file beyond kBackupsKept. On success
// `backupPath` is the new copy, or empty when the handle's file does not
// exist yet (nothing to keep). On failure: false, ErrorCode::FileBackup with
// the file, the folder and the reason.
// With a run (storage/SaveRun.h) the folder is swept and listed once for the
// whole run, and the copy is staged: `backupPath` stays empty until
// run->FinishBackups() names it, which must come before the file is written
// over.
bool BackupQuestFile(const QuestFile& file, const std::string& folder, std::string& backupPath, FileError& error,
                     SaveRun* run = nullptr);

// The backups of the file at `path` in `folder` (empty: the default), oldest
// first, as full paths.
std::vector<std::string> BackupsOf(const std::string& path, const std::string& folder);

}  // namespace orba
