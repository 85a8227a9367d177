#pragma once
// Versioned backup copies of quest files, made before a save writes over
// them: the whole file, read under the save's exclusive lock, written to a
// temporary file and renamed into the backup folder as
//
//   <file name>.<32 hex digits>.<UTC time, YYYYMMDDTHHMMSS.nnnnnnnnnZ>.bak
//
// Only the newest kBackupsKept of each file are kept. How the names tell
// files apart and how pruning finds a file's backups: docs/FILE-LAYER.md.

#include <cstdint>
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

// One backup copy of a file, as the backup folder holds it.
struct BackupFile {
  std::string path;
  std::int64_t seconds = 0, nanoseconds = 0;  // when it was written (its modification time, UTC)
  std::int64_t size = 0;
};

// The backups of the file at `path` in `folder` (empty: the default), newest
// first. A file that is not there any more (removed, or moved away) is
// named by its folder and name as given, so its backups are still found.
std::vector<BackupFile> ListBackups(const std::string& path, const std::string& folder);

// Whose backup the file at `backupPath` is, asked about the file at `path`.
enum class BackupOwner {
  ThisFile,   // the path it keeps is that file's (or, keeping none, its name is one of that file's backups)
  OtherFile,  // it keeps another file's path, or is named as no backup of that file
};
struct BackupOrigin {
  BackupOwner owner = BackupOwner::OtherFile;
  std::string source;  // the full path the backup keeps; empty where it keeps none
  friend bool operator==(const BackupOrigin&, const BackupOrigin&) = default;
};
BackupOrigin OriginOfBackup(const std::string& backupPath, const std::string& path);

}  // namespace orba
