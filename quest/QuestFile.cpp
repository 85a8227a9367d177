#include "quest/QuestFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>
#include <vector>

namespace orba {

// One open quest file. `fd` is the locked descriptor of the file that is at
// `target` now; it is -1 only for a QUE save whose target did not exist yet.
// After a save `fd` is the new file (locked before it was renamed into
// place), so the lock covers the path for the whole life of the handle.
class QuestFile {
 public:
  QuestFile(std::string shownPath, std::string target, int fd, bool writable, bool queSelected)
      : shownPath_(std::move(shownPath)),
        target_(std::move(target)),
        fd_(fd),
        writable_(writable),
        queSelected_(queSelected) {}
  ~QuestFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  QuestFile(const QuestFile&) = delete;
  QuestFile& operator=(const QuestFile&) = delete;

  const std::string& shownPath() const { return shownPath_; }
  const std::string& target() const { return target_; }
  int fd() const { return fd_; }
  bool writable() const { return writable_; }
  bool queSelected() const { return queSelected_; }

  // Takes over `fd` (already locked) as the file now at the target.
  void replaceFd(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  std::string shownPath_;
  std::string target_;
  int fd_;
  bool writable_;
  bool queSelected_;
};

namespace {

constexpr int kLockAttempts = 5;
constexpr int kSymlinkLimit = 40;
constexpr const char* kTempMarker = ".orba-tmp-";

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool Fail(FileError& error, FileErrorKind kind, const std::string& message) {
  error.kind = kind;
  error.message = message;
  return false;
}

QuestFileHandle FailOpen(FileError& error, const std::string& path, const std::string& reason) {
  Fail(error, FileErrorKind::Open, "Cannot open " + Quoted(path) + ": " + reason);
  return nullptr;
}

std::string ErrnoText(int err) { return std::strerror(err); }

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* FileKindName(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISFIFO(mode)) return "it is a FIFO";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Follows symbolic links from `path` to the name that a save must replace.
// The last component is resolved link by link (a relative link is taken
// from the link's own directory); a target that does not exist is returned
// as it is, so a QUE save can create it.
bool ResolveSaveTarget(const std::string& path, std::string& target, std::string& reason) {
  target = path;
  for (int i = 0; i < kSymlinkLimit; ++i) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;
      reason = ErrnoText(errno);
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    std::vector<char> buffer(static_cast<std::size_t>(std::max<off_t>(st.st_size, PATH_MAX)) + 1);
    ssize_t length = ::readlink(target.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
      reason = ErrnoText(errno);
      return false;
    }
    std::string link(buffer.data(), static_cast<std::size_t>(length));
    if (link.empty()) {
      reason = ErrnoText(ENOENT);
      return false;
    }
    target = link.front() == '/' ? link : DirectoryOf(target) + "/" + link;
  }
  reason = ErrnoText(ELOOP);
  return false;
}

enum class LockResult { Locked, Missing, Failed };

// Opens `path`, refuses anything but a regular file, takes the exclusive
// lock and checks that the locked file is still the one at `path` (a save
// by another program renames a new file over it). Retries a few times when
// the file was replaced in between.
LockResult OpenAndLock(const std::string& path, const std::string& shownPath, int flags, int& fdOut,
                       FileError& error) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return LockResult::Missing;
      FailOpen(error, shownPath, ErrnoText(errno));
      return LockResult::Failed;
    }
    FdCloser closer(fd);
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
      FailOpen(error, shownPath, ErrnoText(errno));
      return LockResult::Failed;
    }
    if (!S_ISREG(opened.st_mode)) {
      FailOpen(error, shownPath, FileKindName(opened.st_mode));
      return LockResult::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        FailOpen(error, shownPath, "in use by another program");
      } else {
        FailOpen(error, shownPath, ErrnoText(errno));
      }
      return LockResult::Failed;
    }
    struct stat atPath;
    if (::stat(path.c_str(), &atPath) == 0 && SameFile(opened, atPath)) {
      // Regular files do not block; drop the flag that kept a FIFO from
      // blocking the open.
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      fdOut = closer.release();
      return LockResult::Locked;
    }
  }
  FailOpen(error, shownPath, "the file keeps being replaced by another program");
  return LockResult::Failed;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads up to `length` bytes at `offset`, stopping at the end of the file.
// Returns the count read, or -1 with errno set.
ssize_t ReadAt(int fd, std::uint8_t* buffer, std::size_t length, off_t offset) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, buffer + done, length - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

mode_t CurrentUmask() {
  // /proc gives the mask without changing it; umask() itself can only be
  // read by setting it.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

bool IsTempOf(const std::string& entry, const std::string& name) {
  std::string prefix = "." + name + kTempMarker;
  return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

// Removes the temporary files that a killed save of `name` left in `dir`.
// A save in progress holds a lock on its temporary file, so only files no
// process holds are taken.
void RemoveStaleTempFiles(const std::string& dir, const std::string& name) {
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* stream = ::fdopendir(dirFd);
  if (stream == nullptr) {
    ::close(dirFd);
    return;
  }
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(stream)) {
    if (IsTempOf(entry->d_name, name)) stale.emplace_back(entry->d_name);
  }
  for (const std::string& entry : stale) {
    int fd = ::openat(dirFd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    FdCloser closer(fd);
    struct stat opened, atPath;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    if (::fstatat(dirFd, entry.c_str(), &atPath, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, atPath)) {
      ::unlinkat(dirFd, entry.c_str(), 0);
    }
  }
  ::closedir(stream);
}

// Creates and locks the temporary file beside `target`. The lock tells a
// concurrent clean-up that the file is in use; a file removed by one in the
// moment before the lock was taken is replaced by a new one.
int CreateLockedTempFile(const std::string& target, std::string& tempPath) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    std::string pattern = DirectoryOf(target) + "/." + NameOf(target) + kTempMarker + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    tempPath = name.data();
    struct stat opened, atPath;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(tempPath.c_str(), &atPath) == 0 && SameFile(opened, atPath)) {
      return fd;
    }
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// The new contents of a save-data file: the current file, read through the
// locked descriptor, with the slot replaced; zeros fill any gap between the
// end of the file and the slot.
bool CopyWithSlotReplaced(int from, int to, off_t offset, const QuestImage& image, int& err,
                          bool& readFailed) {
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<std::uint8_t> buffer(kChunk);
  const off_t slotEnd = offset + static_cast<off_t>(kQuestImageSize);
  off_t position = 0;
  for (;;) {
    ssize_t n = from < 0 ? 0 : ReadAt(from, buffer.data(), kChunk, position);
    if (n < 0) {
      err = errno;
      readFailed = true;
      return false;
    }
    if (n == 0) break;
    off_t chunkEnd = position + n;
    // Lay the part of the slot that falls in this chunk over it.
    off_t overlapBegin = std::max(position, offset), overlapEnd = std::min(chunkEnd, slotEnd);
    if (overlapBegin < overlapEnd) {
      std::memcpy(buffer.data() + (overlapBegin - position), image.data() + (overlapBegin - offset),
                  static_cast<std::size_t>(overlapEnd - overlapBegin));
    }
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n))) {
      err = errno;
      return false;
    }
    position = chunkEnd;
  }
  if (position < slotEnd) {
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(slotEnd - position), 0);
    off_t copyFrom = std::max(position, offset);
    std::memcpy(tail.data() + (copyFrom - position), image.data() + (copyFrom - offset),
                static_cast<std::size_t>(slotEnd - copyFrom));
    if (!WriteAll(to, tail.data(), tail.size())) {
      err = errno;
      return false;
    }
  }
  return true;
}

// Gives the temporary file the old file's owner and permission bits, or
// those of a newly created file. Owner first: changing it clears set-id bits.
bool CopyPermissions(int fd, int oldFd, int& err) {
  struct stat old;
  if (oldFd >= 0 && ::fstat(oldFd, &old) == 0) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
      err = errno;
      return false;
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      err = errno;
      return false;
    }
    return true;
  }
  if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
    err = errno;
    return false;
  }
  return true;
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename is done; a failure here cannot be undone and the new file
  // is in place, so it is not reported.
  ::fsync(fd);
  ::close(fd);
}

bool OffsetFits(std::size_t offset) {
  return offset <= static_cast<std::size_t>(std::numeric_limits<off_t>::max()) - kQuestImageSize;
}

}  // namespace

void QuestFileCloser::operator()(QuestFile* file) const { delete file; }

QuestFileHandle OpenQuestFileForReading(const std::string& path, FileError& error) {
  error = {};
  int fd = -1;
  switch (OpenAndLock(path, path, O_RDONLY, fd, error)) {
    case LockResult::Locked:
      return QuestFileHandle(new QuestFile(path, path, fd, false, false));
    case LockResult::Missing:
      return FailOpen(error, path, ErrnoText(ENOENT));
    case LockResult::Failed:
      break;
  }
  return nullptr;
}

QuestFileHandle OpenQuestFileForWriting(const std::string& path, bool queSelected, FileError& error) {
  error = {};
  std::string target, reason;
  if (!ResolveSaveTarget(path, target, reason)) return FailOpen(error, path, reason);
  int fd = -1;
  switch (OpenAndLock(target, path, O_RDWR, fd, error)) {
    case LockResult::Locked:
      return QuestFileHandle(new QuestFile(path, target, fd, true, queSelected));
    case LockResult::Missing:
      if (!queSelected) return FailOpen(error, path, ErrnoText(ENOENT));
      if (!IsDirectory(DirectoryOf(target))) return FailOpen(error, path, "its directory does not exist");
      return QuestFileHandle(new QuestFile(path, target, -1, true, queSelected));
    case LockResult::Failed:
      break;
  }
  return nullptr;
}

bool ReadQuestImage(QuestFile& file, std::size_t offset, QuestImage& image, FileError& error) {
  error = {};
  QuestImage buffer{};
  if (file.fd() >= 0) {
    if (!OffsetFits(offset)) {
      return Fail(error, FileErrorKind::Read, "Cannot read " + Quoted(file.shownPath()) + ": " + ErrnoText(EINVAL));
    }
    if (ReadAt(file.fd(), buffer.data(), buffer.size(), static_cast<off_t>(offset)) < 0) {
      std::string reason = ErrnoText(errno);
      return Fail(error, FileErrorKind::Read, "Cannot read " + Quoted(file.shownPath()) + ": " + reason);
    }
  }
  image = buffer;
  return true;
}

bool WriteQuestImage(QuestFile& file, std::size_t offset, const QuestImage& image, FileError& error) {
  error = {};
  auto failWrite = [&](int err) {
    return Fail(error, FileErrorKind::Write, "Cannot write " + Quoted(file.shownPath()) + ": " + ErrnoText(err));
  };
  if (!file.writable()) return failWrite(EBADF);
  if (file.queSelected()) offset = 0;
  if (!OffsetFits(offset)) return failWrite(EINVAL);

  const std::string& target = file.target();
  const std::string dir = DirectoryOf(target);
  if (file.fd() >= 0) RemoveStaleTempFiles(dir, NameOf(target));

  std::string tempPath;
  int tempFd = CreateLockedTempFile(target, tempPath);
  if (tempFd < 0) return failWrite(errno);
  FdCloser temp(tempFd);
  auto discard = [&](int err) {
    ::unlink(tempPath.c_str());
    return failWrite(err);
  };

  int err = 0;
  if (file.queSelected()) {
    if (!WriteAll(tempFd, image.data(), image.size())) return discard(errno);
  } else {
    bool readFailed = false;
    if (!CopyWithSlotReplaced(file.fd(), tempFd, static_cast<off_t>(offset), image, err, readFailed)) {
      ::unlink(tempPath.c_str());
      if (readFailed) {
        return Fail(error, FileErrorKind::Write,
                    "Cannot write " + Quoted(file.shownPath()) + ": reading the current file failed: " +
                        ErrnoText(err));
      }
      return failWrite(err);
    }
  }
  if (::fsync(tempFd) != 0) return discard(errno);
  if (!CopyPermissions(tempFd, file.fd(), err)) return discard(err);
  if (::rename(tempPath.c_str(), target.c_str()) != 0) return discard(errno);
  SyncDirectory(dir);
  file.replaceFd(temp.release());
  // A QUE save that created its file held no lock while it ran; the new
  // file is locked now, so clean up after a killed save of it here.
  RemoveStaleTempFiles(dir, NameOf(target));
  return true;
}

}  // namespace orba
