#pragma once
// The open quest file behind a QuestFileHandle, shared by QuestFile.cpp and
// QuestBackup.cpp. Not for use outside the file layer.

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "storage/FilePlatform.h"
#include "storage/QuestFile.h"
#include "storage/SaveRun.h"

namespace orba {

// `fd` is the locked descriptor of the file now at the path; it is invalid
// only for a QUE save whose file is not made yet. After a save `fd` is the
// new file (locked before it was renamed into place), so the lock covers the
// file for the whole life of the handle.
class QuestFile {
 public:
  QuestFile(std::string path, platform::Fd fd, bool writable, bool wholeFile, double waitSeconds)
      : path_(std::move(path)),
        fd_(std::move(fd)),
        writable_(writable),
        wholeFile_(wholeFile),
        waitSeconds_(waitSeconds) {}

  const std::string& path() const { return path_; }
  const platform::Fd& fd() const { return fd_; }
  bool writable() const { return writable_; }
  bool wholeFile() const { return wholeFile_; }
  double waitSeconds() const { return waitSeconds_; }
  const FileStamp& stamp() const { return stamp_; }

  void setStamp(const FileStamp& stamp) { stamp_ = stamp; }

  // The block this handle last read or wrote, and where: a save compares it
  // with the file, which catches a change of that block even where the
  // file system's clock is too coarse to show it in the stamp.
  // Kept apart from the handle, so that a batch holding many handles open
  // holds no block for those it let go of (ForgetBlock).
  bool knowsBlockAt(std::int64_t offset) const { return knownBlock_ && knownOffset_ == offset; }
  const QuestImage& knownBlock() const { return *knownBlock_; }
  void setKnownBlock(std::int64_t offset, const QuestImage& block) {
    knownOffset_ = offset;
    if (knownBlock_) {
      *knownBlock_ = block;
    } else {
      knownBlock_ = std::make_unique<QuestImage>(block);
    }
  }
  void forgetKnownBlock() {
    knownOffset_ = -1;
    knownBlock_.reset();
  }
  void replaceFd(platform::Fd fd) { fd_ = std::move(fd); }

 private:
  std::string path_;
  platform::Fd fd_;
  bool writable_;
  bool wholeFile_;
  double waitSeconds_;
  FileStamp stamp_;
  std::int64_t knownOffset_ = -1;
  std::unique_ptr<QuestImage> knownBlock_;
};

// Temporary files of the file layer: ".orba-tmp-" and six letters or digits,
// the same length whatever file they stand in for.
inline constexpr const char* kTempPrefix = ".orba-tmp-";
inline constexpr std::size_t kTempNameLength = 16;

std::string NewTempName();
bool IsTempName(const std::string& name);

// Creates a new temporary file in `folder` and takes its exclusive lock: a
// clean-up of killed saves takes only temporary files nobody holds.
platform::Fd CreateLockedTempFile(const platform::Fd& folder, std::string& name, int& err);

// A temporary file being written: created and locked by Create, removed
// from its folder when the object goes on every way out (a failure, an
// exception) unless Kept() says it was renamed into place.
class TempFile {
 public:
  explicit TempFile(const platform::Fd& folder) : folder_(folder) {}
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool Create(int& err);
  const std::string& name() const { return name_; }
  platform::Fd& fd() { return fd_; }
  void Kept() { name_.clear(); }

 private:
  const platform::Fd& folder_;
  std::string name_;
  platform::Fd fd_;
};

// Removes the temporary files that killed saves (or backups) left in
// `folder`, leaving those a running save holds. With a run, a folder it
// swept already is not listed again.
void RemoveStaleTempFiles(const platform::Fd& folder, SaveRun* run = nullptr);

// A folder by its identity, whatever path reached it.
struct FolderId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend auto operator<=>(const FolderId&, const FolderId&) = default;
};

// A backup copied into its temporary file (locked, so that no clean-up takes
// it) and waiting for the run to sync and name it.
struct StagedBackup {
  FolderId folder;
  std::string file;  // the file backed up
  std::string prefix;
  std::string tempName;
  platform::Fd temp;
  std::chrono::system_clock::time_point when;
};

struct SaveRunState {
  std::set<FolderId> swept;  // of stale temporary files
  // Each backup folder listed: the names of the backups it holds, by the
  // prefix every backup of one file starts with.
  std::map<FolderId, std::map<std::string, std::vector<std::string>>> backups;
  // The backup folders the run copied into, open.
  struct BackupFolder {
    std::string path;
    platform::Fd fd;
  };
  std::map<FolderId, BackupFolder> folders;
  std::vector<StagedBackup> staged;
};

FileStamp StampFrom(const platform::Status& status);

}  // namespace orba
