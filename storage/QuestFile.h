#pragma once
// Reading and writing a QuestImage in a QUE file (the block alone) or in one
// of the three quest slots of a save-data file. A handle holds the file open
// under a lock (shared to read, exclusive to write) for one command. A save
// renames a temporary file over the file or, where a rename would lose
// something the file has or cannot be made, writes in place after a backup;
// it never writes over a file another program changed since the handle read
// it. How each step works: docs/FILE-LAYER.md.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quest/Error.h"
#include "quest/QuestImage.h"
#include "storage/FileKind.h"

namespace orba {

// How long an open waits for a lock held by another program, by default.
inline constexpr double kDefaultLockWaitSeconds = 5.0;

// A file that could not be used: an Error with one of the File... codes
// (quest/Error.h), the path as given and the reason.
using FileError = Error;

// What a file was when it was looked at. Two stamps are equal when they
// describe the same file with the same size, modification time and
// status-change time (which any write moves on, and nobody can set back).
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeSeconds = 0;
  std::int64_t mtimeNanoseconds = 0;
  std::int64_t ctimeSeconds = 0;
  std::int64_t ctimeNanoseconds = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

class QuestFile;
class SaveRun;
// Closing a handle releases the lock; QuestFile itself stays private to the
// implementation, so the handle carries its own deleter.
struct QuestFileCloser {
  void operator()(QuestFile* file) const;
};
using QuestFileHandle = std::unique_ptr<QuestFile, QuestFileCloser>;

// Opens an existing regular file for reading, with a shared lock. nullptr
// on failure.
QuestFileHandle OpenQuestFileForReading(const std::string& path, FileError& error,
                                        double waitSeconds = kDefaultLockWaitSeconds);

// Opens for a save, with an exclusive lock. wholeFile: the whole file will
// be replaced by one block; a missing file is created by the first save
// (through the path as given, so a dangling link gets its target made by the
// kernel). Otherwise the file must exist and only one slot is replaced. The
// handle can also read the current contents (a read-modify-write under one
// lock).
QuestFileHandle OpenQuestFileForWriting(const std::string& path, bool wholeFile, FileError& error,
                                        double waitSeconds = kDefaultLockWaitSeconds);

// The stamp of the handle's file: taken at open, renewed by each save through
// the handle. `exists` is false for a QUE save target that is not made yet.
FileStamp StampOf(const QuestFile& file);

// The stamp of the file at `path` now (links followed), without opening it
// for the program; `exists` false when there is no such file.
FileStamp StampOfPath(const std::string& path);

// The path the handle was opened with, as given.
const std::string& PathOf(const QuestFile& file);

// Reads up to 26,640 bytes at `offset`. A short file leaves the rest of
// `image` zero. On a read error `image` is left untouched and false returned.
bool ReadQuestImage(QuestFile& file, std::size_t offset, QuestImage& image, FileError& error);

// Lets go of the block the handle last read or wrote (26,640 bytes), for a
// caller that holds many handles and reads the block again before it writes.
// Until then a save compares the slot only with SaveOptions::expectedBlock.
void ForgetBlock(QuestFile& file);

struct SaveOptions {
  // The file as the caller saw it (e.g. StampOf a reading handle when the
  // quest was loaded from this same file). The save refuses with
  // ChangedOnDisk when the file is no longer that. Unset: StampOf(file),
  // i.e. the file must not change while the handle is open. To write over a
  // change on purpose, pass the current StampOf(file).
  std::optional<FileStamp> expected;
  // Copy the existing file, as it is under the lock, into the backup folder
  // before anything is written (BackupQuestFile). A failed backup stops the
  // save (ErrorCode::FileBackup). Nothing is copied for a file that the save
  // creates.
  bool backup = false;
  std::string backupFolder;  // empty: DefaultBackupFolder()
  // The block the caller saw at the slot (the editor reads it with a handle
  // of its own before it shows the summary). Unset: the block this handle
  // last read or wrote there, if any. The save refuses with
  // FileChangedOnDisk when the slot holds other bytes.
  std::optional<QuestImage> expectedBlock;
  // The permission bits of a file the save creates, as far as the umask lets
  // (as cp gives a copy those of its source); unset: 0666 less the umask.
  // Only the read and write bits are taken.
  std::optional<std::uint32_t> newFileMode;
  // A run of many saves (storage/SaveRun.h): each folder is swept of stale
  // temporary files and each backup folder listed once for the whole run.
  SaveRun* run = nullptr;
};

struct SaveResult {
  std::string backupPath;     // the copy made before writing; empty when none
  bool inPlace = false;       // written into the file itself (not atomic, see above)
  std::string inPlaceReason;  // why, e.g. "it has 2 names (hard links)"
  // A copy of the old file that the save could not remove, and why (Windows,
  // where the old file steps aside for the new one); empty when none.
  std::string leftBehind;
};

// Writes the block at `offset` (0 for a QUE file). On failure the target
// keeps every byte it had, no temporary file is left, and a file the save
// created is removed again.
bool WriteQuestImage(QuestFile& file, std::size_t offset, const QuestImage& image, const SaveOptions& options,
                     SaveResult& result, FileError& error);

// The same with the default options: no backup, the file must not have
// changed since the handle was opened.
bool WriteQuestImage(QuestFile& file, std::size_t offset, const QuestImage& image, FileError& error);

}  // namespace orba
