// The file layer's system calls on Linux (and POSIX systems with /proc).

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "storage/FilePlatformInjection.h"

namespace orba::platform {

namespace {

Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return Kind::Regular;
  if (S_ISDIR(mode)) return Kind::Directory;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::Device;
  if (S_ISFIFO(mode)) return Kind::Fifo;
  if (S_ISSOCK(mode)) return Kind::Socket;
  if (S_ISLNK(mode)) return Kind::Link;
  return Kind::Other;
}

Status ToStatus(const struct stat& st) {
  Status s;
  s.kind = KindOf(st.st_mode);
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.links = st.st_nlink;
  s.owner = st.st_uid;
  s.group = st.st_gid;
  // The type bits are cut off here because `kind` already carries them: a regular file's st_mode
  // of 0100644 leaves 0644. Set-user-ID, set-group-ID and sticky bits stay in.
  s.mode = st.st_mode & 07777;
  s.mtimeSeconds = st.st_mtim.tv_sec;
  s.mtimeNanoseconds = st.st_mtim.tv_nsec;
  s.ctimeSeconds = st.st_ctim.tv_sec;
  s.ctimeNanoseconds = st.st_ctim.tv_nsec;
  s.atimeSeconds = st.st_atim.tv_sec;
  s.atimeNanoseconds = st.st_atim.tv_nsec;
  return s;
}

// Fits calls that return 0 for success. The system call runs as the argument, so nothing comes
// between it and the read of errno. On success `err` keeps its old value.
bool Done(int result, int& err) {
  if (result == 0) return true;
  err = errno;
  return false;
}

}  // namespace

void Fd::Close() {
  if (fd_ >= 0) ::close(fd_);
  // The -1 makes a second Close do nothing. Without it, the number could be closed again after the
  // system had given it to another file.
  fd_ = -1;
}

std::string ErrorText(int err) { return std::strerror(err); }

Fd OpenPath(const std::string& path, Access access, Create create, int& err) {
  if (Injects(Call::OpenPath, err)) return Fd();
  // Writing asks for O_RDWR, so the same descriptor can also be read. O_NOCTTY keeps a terminal at
  // this path from becoming the process's controlling one, and O_CLOEXEC keeps the descriptor out
  // of programs started by exec.
  int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (create == Create::IfMissing) flags |= O_CREAT;
  if (create == Create::Exclusive) flags |= O_CREAT | O_EXCL;
  // The umask takes bits away from 0666: with a umask of 022 a new file gets 0644. An existing
  // file keeps its mode.
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    err = errno;
    return Fd();
  }
  // O_NONBLOCK only kept a FIFO from blocking the open.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return Fd(fd);
}

Fd OpenIn(const Fd& folder, const std::string& name, int& err) {
  // Unlike OpenPath, a link as the last part of the name fails with ELOOP instead of being
  // followed. O_NONBLOCK lets a FIFO with no writer open at once, so the caller can look at what
  // it got.
  int fd = ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) err = errno;
  return Fd(fd);
}

Fd OpenFolder(const std::string& path, int& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) err = errno;
  return Fd(fd);
}

bool StatusOf(const Fd& fd, Status& status, int& err) {
  if (Injects(Call::Status, err)) return false;
  struct stat st;
  if (!Done(::fstat(fd.get(), &st), err)) return false;
  status = ToStatus(st);
  return true;
}

bool StatusOfPath(const std::string& path, Status& status, int& err) {
  struct stat st;
  if (!Done(::stat(path.c_str(), &st), err)) return false;
  status = ToStatus(st);
  return true;
}

bool StatusIn(const Fd& folder, const std::string& name, Status& status, int& err) {
  if (Injects(Call::Status, err)) return false;
  struct stat st;
  // Describes a link itself, not its target, where StatusOfPath follows it. `status` is written
  // only after success, so a failed call leaves the caller's old value in place.
  if (!Done(::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW), err)) return false;
  status = ToStatus(st);
  return true;
}

LockResult TryLock(const Fd& fd, LockKind kind, int& err) {
  if (Injects(Call::Lock, err)) return LockResult::Failed;
  // The lock belongs to the open file, not the process: a second open of the same file competes
  // with the first even within one program. LOCK_NB turns waiting into an immediate answer.
  int op = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (;;) {
    if (::flock(fd.get(), op) == 0) return LockResult::Locked;
    if (errno == EINTR) continue;
    // Someone else holding the lock is an ordinary outcome, so `err` is not set; it has a meaning
    // only with Failed.
    if (errno == EWOULDBLOCK) return LockResult::Busy;
    err = errno;
    return LockResult::Failed;
  }
}

// Reaching the end of the file is not a failure: the result is true and `got` tells how much was
// read. With a 10-byte file, offset 6 and length 8, the first pread gives 4 bytes, the next gives
// 0, and `got` stays 4. Callers that need the full length must compare.
bool ReadAt(const Fd& fd, std::uint8_t* buffer, std::size_t length, std::int64_t offset, std::size_t& got, int& err) {
  got = 0;
  while (got < length) {
    ssize_t n =
        ::pread(fd.get(), buffer + got, length - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Carries on after a partial write: if 10 bytes go to offset 100 and pwrite takes 6, the next
// round writes 4 bytes at 106. A failure can come after some bytes are already in the file, so
// false does not mean unchanged.
bool WriteAt(const Fd& fd, const std::uint8_t* data, std::size_t length, std::int64_t offset, int& err) {
  if (Injects(Call::WriteAt, err)) return false;
  while (length > 0) {
    ssize_t n = ::pwrite(fd.get(), data, length, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    // No progress and no errno would make this loop spin forever, so it is reported as an I/O
    // error.
    if (n == 0) {
      err = EIO;
      return false;
    }
    data += n;
    offset += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool Truncate(const Fd& fd, std::int64_t size, int& err) {
  if (Injects(Call::Truncate, err)) return false;
  return Done(::ftruncate(fd.get(), static_cast<off_t>(size)), err);
}

bool Sync(const Fd& fd, int& err) {
  if (Injects(Call::Sync, err)) return false;
  // A signal that interrupts the flush leaves the data to flush: try again.
  for (;;) {
    if (::fsync(fd.get()) == 0) return true;
    if (errno != EINTR) break;
  }
  err = errno;
  return false;
}

// Only a hint that starts writing dirty pages, so a later Sync has less to wait for. It promises
// nothing about the data being on disk, and its result is ignored; Sync is still needed.
void StartWriteBack(const Fd& fd) {
#ifdef __linux__
  ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

bool FolderOf(const Fd& fd, Fd& folder, std::string& folderPath, std::string& name, int& err) {
  if (Injects(Call::FolderOf, err)) return false;
  // The kernel's own name of the open file: no link in it, whatever links
  // the path it was opened by went through.
  std::string proc = "/proc/self/fd/" + std::to_string(fd.get());
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = ::readlink(proc.c_str(), buffer.data(), buffer.size());
    if (n < 0) {
      // No /proc (a chroot, a sandbox): not the file's fault.
      err = errno == ENOENT ? ENOSYS : errno;
      return false;
    }
    // readlink cuts a long path without saying so, and a full buffer may be a cut one. A path of
    // exactly 4096 bytes is therefore read again with 8192. No terminating zero is written, hence
    // the resize to `n`.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string real(buffer.begin(), buffer.end());
  struct stat st;
  // Pipes and sockets have a text such as pipe:[123] here, with no leading slash. A file whose
  // last name was removed has a link count of 0, and its text no longer names anything to save
  // beside.
  if (real.empty() || real.front() != '/' || (::fstat(fd.get(), &st) == 0 && st.st_nlink == 0)) {
    err = ENOENT;
    return false;
  }
  auto slash = real.find_last_of('/');
  // For /x/y/f this gives /x/y and f. For /f the slash is at 0, and an empty folder path would be
  // wrong, so the root is named outright.
  folderPath = slash == 0 ? "/" : real.substr(0, slash);
  name = real.substr(slash + 1);
  folder = OpenFolder(folderPath, err);
  return folder.valid();
}

Fd CreateIn(const Fd& folder, const std::string& name, int& err) {
  if (Injects(Call::CreateIn, err)) return Fd();
  // O_EXCL guarantees a file made by this call, never one already there under that name. Mode 0600
  // keeps other users out until SetMode gives it wider rights.
  int fd = ::openat(folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) err = errno;
  return Fd(fd);
}

bool RemoveIn(const Fd& folder, const std::string& name, int& err) {
  return Done(::unlinkat(folder.get(), name.c_str(), 0), err);
}

bool RenameIn(const Fd& folder, const std::string& from, const std::string& to, Fd& /*renamed*/,
              std::string& leftBehind, int& err) {
  leftBehind.clear();
  if (Injects(Call::RenameIn, err)) return false;
  // renameat replaces an existing `to` in one step, and descriptors open on the moved file stay
  // good. So `renamed` needs no reopening here, and nothing is set aside that `leftBehind` would
  // have to report.
  return Done(::renameat(folder.get(), from.c_str(), folder.get(), to.c_str()), err);
}

bool RenameNewIn(const Fd& folder, const std::string& from, const std::string& to, int& err) {
  if (::renameat2(folder.get(), from.c_str(), folder.get(), to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two mean that the file system or the kernel lacks the flag. Other errors, such as EEXIST
  // for a taken name, are the real answer and go to the caller.
  if (errno != EINVAL && errno != ENOSYS) {
    err = errno;
    return false;
  }
  // No RENAME_NOREPLACE on this file system: a hard link fails the same way
  // on an existing name.
  if (!Done(::linkat(folder.get(), from.c_str(), folder.get(), to.c_str(), 0), err)) return false;
  ::unlinkat(folder.get(), from.c_str(), 0);
  return true;
}

bool NamesIn(const Fd& folder, std::vector<std::string>& names, int& err) {
  names.clear();
  // A fresh open of the same folder has its own read position, so each listing starts at the
  // beginning. A dup would share the position with `folder`, and the second listing could come out
  // empty.
  int copy = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) {
    err = errno;
    return false;
  }
  // On success the stream owns `copy`, and closedir closes it; on failure it is still ours to
  // close. `folder` itself stays open either way.
  DIR* stream = ::fdopendir(copy);
  if (stream == nullptr) {
    err = errno;
    ::close(copy);
    return false;
  }
  while (dirent* entry = ::readdir(stream)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(stream);
  return true;
}

// Makes missing parents first by calling itself on the path up to the last slash. With only /a
// present, /a/b/c first makes /a/b, then /a/b/c. The umask reduces `mode` for each folder made.
bool MakeFolders(const std::string& path, std::uint32_t mode, int& err) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    err = ENOTDIR;
    return false;
  }
  auto slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), mode, err)) return false;
  // Another program may make the folder between the stat and this call, so EEXIST counts as done.
  // A trailing slash ends here too: for /a/b/ the inner call makes /a/b, and this mkdir then finds
  // it.
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST) return true;
  err = errno;
  return false;
}

bool SetOwner(const Fd& fd, std::uint32_t owner, std::uint32_t group, int& err) {
  if (Injects(Call::SetOwner, err)) return false;
  // Changing the owner can clear the set-user-ID and set-group-ID bits, so a caller that wants
  // both must call SetMode after this.
  return Done(::fchown(fd.get(), owner, group), err);
}

bool SetMode(const Fd& fd, std::uint32_t mode, int& err) {
  if (Injects(Call::SetMode, err)) return false;
  return Done(::fchmod(fd.get(), static_cast<mode_t>(mode)), err);
}

bool SetAccessTimeKeepingNow(const Fd& fd, std::int64_t seconds, std::int64_t nanoseconds, int& err) {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = static_cast<long>(nanoseconds);
  times[1].tv_sec = 0;
  // The second entry is the modification time: it becomes the current time, and only the access
  // time takes the values passed in.
  times[1].tv_nsec = UTIME_NOW;
  return Done(::futimens(fd.get(), times), err);
}

bool AttributeNames(const Fd& fd, std::vector<std::string>& names, int& err) {
  names.clear();
  std::vector<char> buffer;
  for (;;) {
    ssize_t size = ::flistxattr(fd.get(), nullptr, 0);
    if (size < 0) {
      // A file system without extended attributes counts as a file that has none: true with an
      // empty list.
      if (errno == ENOTSUP || errno == ENOSYS) return true;
      err = errno;
      return false;
    }
    buffer.resize(static_cast<std::size_t>(size));
    // Must return before the second call, because a size of 0 asks flistxattr for the needed
    // length instead of the names.
    if (size == 0) return true;
    ssize_t n = ::flistxattr(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == ERANGE) continue;  // grew in between
    if (n < 0) {
      err = errno;
      return false;
    }
    buffer.resize(static_cast<std::size_t>(n));
    break;
  }
  // The list is names that each end in a zero byte. In the 14 bytes of user.a and user.b, the
  // first zero is at 6, so the next name starts at 7; its zero is at 13, and `at` becomes 14,
  // which ends the loop.
  for (std::size_t at = 0; at < buffer.size();) {
    std::size_t end = std::find(buffer.begin() + static_cast<std::ptrdiff_t>(at), buffer.end(), '\0') - buffer.begin();
    if (end > at) names.emplace_back(buffer.data() + at, end - at);
    at = end + 1;
  }
  return true;
}

bool GetAttribute(const Fd& fd, const std::string& name, std::vector<std::uint8_t>& value, int& err) {
  for (;;) {
    ssize_t size = ::fgetxattr(fd.get(), name.c_str(), nullptr, 0);
    if (size < 0) {
      err = errno;
      return false;
    }
    value.resize(static_cast<std::size_t>(size));
    ssize_t n = ::fgetxattr(fd.get(), name.c_str(), value.data(), value.size());
    // The value grew after its size was asked for, so ask again. A value that shrank is handled by
    // the resize to `n` below.
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    value.resize(static_cast<std::size_t>(n));
    return true;
  }
}

bool SetAttribute(const Fd& fd, const std::string& name, const std::vector<std::uint8_t>& value, int& err) {
  if (Injects(Call::SetAttribute, err)) return false;
  return Done(::fsetxattr(fd.get(), name.c_str(), value.data(), value.size(), 0), err);
}

bool RemoveAttribute(const Fd& fd, const std::string& name, int& err) {
  return Done(::fremovexattr(fd.get(), name.c_str()), err);
}

bool IsNotPermittedOrSupported(int err) {
  return err == EPERM || err == EACCES || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::uint32_t EffectiveUser() { return ::geteuid(); }

// The error a rename gives when the name is a mount point, as with a single file bind-mounted into
// a container.
const int kMountedOnName = EBUSY;
const char kPathSeparator = '/';
const char* const kPathSeparators = "/";
const char* const kNoLocalDataFolder = "neither XDG_DATA_HOME nor HOME is set";

std::string LocalDataFolder() {
  std::string data = EnvironmentValue("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is treated as unset and HOME is used instead. An empty result means
  // that no folder could be found.
  if (!data.empty() && data.front() == '/') return data;
  const std::string home = EnvironmentValue("HOME");
  return home.empty() ? std::string() : home + "/.local/share";
}

std::vector<std::string> SharedDataFolders() {
  std::string dirs = EnvironmentValue("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::vector<std::string> folders;
  std::size_t start = 0;
  // `<=` lets a trailing colon yield one last empty piece, which is dropped below. For /a::b:/c
  // the pieces are /a, an empty one, b and /c, and the result is /a and /c.
  while (start <= dirs.size()) {
    const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, colon - start);
    if (!dir.empty() && dir.front() == '/') folders.push_back(dir);  // relative ones are ignored, as XDG says
    start = colon + 1;
  }
  return folders;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// Lifts the soft limit to the hard one, which needs no privilege, and returns the limit now in
// force: 1024 with a hard limit of 4096 gives 4096. If raising fails, the old soft limit is
// returned; 0 means the limit could not be read.
std::size_t RaiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur != limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return static_cast<std::size_t>(limit.rlim_cur);
}

// The rename in RenameIn never leaves the name missing, so there is no replacement in progress for
// a reader to wait out.
bool ReplacingAt(const std::string&) { return false; }

}  // namespace orba::platform
