#pragma once
// The open quest file behind a QuestFileHandle, shared by QuestFile.cpp and
// QuestBackup.cpp. Not for use outside the file layer.

#include <cstdint>
#include <string>
#include <utility>

#include "storage/FilePlatform.h"
#include "storage/QuestFile.h"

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
  bool knowsBlockAt(std::int64_t offset) const { return knownOffset_ == offset; }
  const QuestImage& knownBlock() const { return knownBlock_; }
  void setKnownBlock(std::int64_t offset, const QuestImage& block) {
    knownOffset_ = offset;
    knownBlock_ = block;
  }
  void forgetKnownBlock() { knownOffset_ = -1; }
  void replaceFd(platform::Fd fd) { fd_ = std::move(fd); }

 private:
  std::string path_;
  platform::Fd fd_;
  bool writable_;
  bool wholeFile_;
  double waitSeconds_;
  FileStamp stamp_;
  std::int64_t knownOffset_ = -1;
  QuestImage knownBlock_{};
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

// Removes the temporary files that killed saves (or backups) left in
// `folder`, leaving those a running save holds.
void RemoveStaleTempFiles(const platform::Fd& folder);

FileStamp StampFrom(const platform::Status& status);

}  // namespace orba
