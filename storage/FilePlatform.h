#pragma once
// The operating-system calls of the file layer, and nothing else: opening,
// locking, reading and writing descriptors, names inside a folder, and a
// file's metadata. QuestFile.cpp and QuestBackup.cpp hold the logic and make
// no system call of their own, so another platform's version of this file
// can sit beside FilePlatformPosix.cpp.
//
// Every call that can fail returns false (or an empty descriptor) and puts
// the system's error number in `err`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orba::platform {

// Owns one open descriptor (a file descriptor here, a HANDLE on Windows;
// -1 is none on both).
class Fd {
 public:
  using Native = std::intptr_t;
  Fd() = default;
  explicit Fd(Native fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  Native get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Close();

 private:
  Native fd_ = -1;
};

enum class Kind { Regular, Directory, Device, Fifo, Socket, Link, Other };

// What a file of `kind` is, for messages: "a directory", "a FIFO", ...;
// "not a regular file" for the kinds without a name of their own.
const char* KindName(Kind kind);

struct Status {
  Kind kind = Kind::Other;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::uint64_t links = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;  // permission bits with set-id and sticky bits
  std::int64_t mtimeSeconds = 0, mtimeNanoseconds = 0;
  // The last change of the file's data or metadata: unlike the modification
  // time, no unprivileged program can set it back. 0 where the platform
  // keeps none.
  std::int64_t ctimeSeconds = 0, ctimeNanoseconds = 0;
  std::int64_t atimeSeconds = 0, atimeNanoseconds = 0;
};

inline bool SameFile(const Status& a, const Status& b) { return a.device == b.device && a.inode == b.inode; }

std::string ErrorText(int err);
extern const int kNoSuchFile;  // ENOENT
// Whether a save is between the two renames of its replace of `path`, so a
// file missing there is about to be back: on Windows the old file stands
// aside as NAME.orba-old-XXXXXX before the new one takes the name (RenameIn);
// a POSIX rename replaces a file at once.
bool ReplacingAt(const std::string& path);
extern const int kFileExists;     // EEXIST
extern const int kFileTooLarge;   // EFBIG
extern const int kBadDescriptor;  // EBADF
extern const int kInvalid;        // EINVAL
extern const int kIsFolder;       // EISDIR
extern const int kNameTooLong;    // ENAMETOOLONG
extern const int kNotSupported;   // ENOSYS
extern const int kAccessDenied;   // EACCES
extern const int kNotPermitted;   // EPERM
// What a rename over a file mounted on its name (a bind mount) fails with:
// EBUSY here; none on Windows, whose EBUSY is another program's open handle.
extern const int kMountedOnName;

enum class Access { Read, ReadWrite };
enum class Create { No, IfMissing, Exclusive };

// Opens `path` as given; the kernel follows every link and applies its
// checks. Never blocks on a FIFO.
Fd OpenPath(const std::string& path, Access access, Create create, int& err);
// Opens `name` inside `folder` for reading without following a link.
Fd OpenIn(const Fd& folder, const std::string& name, int& err);
// Opens the folder at `path` for listing and syncing.
Fd OpenFolder(const std::string& path, int& err);

bool StatusOf(const Fd& fd, Status& status, int& err);
bool StatusOfPath(const std::string& path, Status& status, int& err);                // links followed
bool StatusIn(const Fd& folder, const std::string& name, Status& status, int& err);  // no link followed

enum class LockKind { Shared, Exclusive };
enum class LockResult { Locked, Busy, Failed };
// One try, without waiting.
LockResult TryLock(const Fd& fd, LockKind kind, int& err);
// A short pause between two tries of a busy lock.
void PauseBeforeRetry(double secondsLeft);
double MonotonicSeconds();

// Reads up to `length` bytes at `offset`, fewer at the end of the file.
bool ReadAt(const Fd& fd, std::uint8_t* buffer, std::size_t length, std::int64_t offset, std::size_t& got, int& err);
bool WriteAt(const Fd& fd, const std::uint8_t* data, std::size_t length, std::int64_t offset, int& err);
bool Truncate(const Fd& fd, std::int64_t size, int& err);
bool Sync(const Fd& fd, int& err);
// Starts writing the file's data to disk without waiting for it, so that
// syncing many files one after the other waits mostly once. Only a hint:
// where the platform has no such call it does nothing.
void StartWriteBack(const Fd& fd);

// The folder the kernel says holds the open file, and the file's name in it.
// Fails with ENOENT when the file has no name any more.
bool FolderOf(const Fd& fd, Fd& folder, std::string& folderPath, std::string& name, int& err);

// Creates `name` in `folder` (mode 0600), failing when it exists.
Fd CreateIn(const Fd& folder, const std::string& name, int& err);
bool RemoveIn(const Fd& folder, const std::string& name, int& err);
// Renames `from`, open and locked as `renamed`, over `to`; the old file
// `to` names stays open and locked by whoever holds it. Where the system
// keeps the old name for `renamed` (Wine does), `renamed` is opened and
// locked again by its new name. Where the rename leaves a copy of the old
// file that cannot be removed (Windows: the old file stepped aside),
// `leftBehind` is its path and why; otherwise empty.
bool RenameIn(const Fd& folder, const std::string& from, const std::string& to, Fd& renamed, std::string& leftBehind,
              int& err);
// Renames without replacing: fails with EEXIST when `to` exists.
bool RenameNewIn(const Fd& folder, const std::string& from, const std::string& to, int& err);
bool NamesIn(const Fd& folder, std::vector<std::string>& names, int& err);
// Creates the folder and those above it, each with `mode` (umask applies).
bool MakeFolders(const std::string& path, std::uint32_t mode, int& err);

bool SetOwner(const Fd& fd, std::uint32_t owner, std::uint32_t group, int& err);
bool SetMode(const Fd& fd, std::uint32_t mode, int& err);
// Sets the access time; the modification time becomes now.
bool SetAccessTimeKeepingNow(const Fd& fd, std::int64_t seconds, std::int64_t nanoseconds, int& err);

// Extended attributes (POSIX ACLs are among them). A file system without
// them lists none.
bool AttributeNames(const Fd& fd, std::vector<std::string>& names, int& err);
bool GetAttribute(const Fd& fd, const std::string& name, std::vector<std::uint8_t>& value, int& err);
bool SetAttribute(const Fd& fd, const std::string& name, const std::vector<std::uint8_t>& value, int& err);
bool RemoveAttribute(const Fd& fd, const std::string& name, int& err);
// EPERM, EACCES, ENOSYS, EOPNOTSUPP/ENOTSUP: the call is not allowed or not
// supported here, as opposed to an I/O failure.
bool IsNotPermittedOrSupported(int err);

std::string EnvironmentValue(const char* name);  // empty when unset
std::uint32_t EffectiveUser();

// Paths. Names are UTF-8 on every platform. kPathSeparator joins a folder
// and a name; kPathSeparators are all the characters that end a folder's part
// of a path ("/" here; "\\" and "/" on Windows).
extern const char kPathSeparator;
extern const char* const kPathSeparators;
// The name `path` ends in: what follows its last separator, all of it where
// it has none.
std::string NameOfPath(const std::string& path);
// Where the program keeps data of its own for this user (the backups):
// $XDG_DATA_HOME, or ~/.local/share, here; %LOCALAPPDATA% on Windows. Empty
// when the environment names no such folder; kNoLocalDataFolder says why.
std::string LocalDataFolder();
extern const char* const kNoLocalDataFolder;
// Where installed data shared by every user lies, searched in this order:
// each absolute folder of $XDG_DATA_DIRS (/usr/local/share and /usr/share
// when unset) here; %PROGRAMDATA% on Windows.
std::vector<std::string> SharedDataFolders();
// The program's folder `what` ("backups", "templates") in the data folder
// `dataFolder`: DATA/orba2_quest/WHAT.
std::string ProgramFolderIn(const std::string& dataFolder, const char* what);

// For a command-line program, before it reads its arguments: standard input
// and output carry bytes as they are (no CR LF translation), a console shows
// UTF-8, and the arguments come as UTF-8 (on Windows from the UTF-16 command
// line; here they are passed through).
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Whether standard output is a terminal (a console on Windows).
bool StandardOutputIsTerminal();

// Raises the process's limit of open files as far as it may (the soft limit
// to the hard one) and returns how many it may hold open now; SIZE_MAX where
// there is no such limit (Windows' handles).
std::size_t RaiseOpenFileLimit();

// Calls that a test can make fail once, with an error number of its choice,
// to reach every failure path of a save.
enum class Call {
  OpenPath,
  Lock,
  CreateIn,
  WriteAt,
  Truncate,
  Sync,
  RenameIn,
  SetOwner,
  SetMode,
  SetAttribute,
  FolderOf,
  Status,  // StatusOf and StatusIn
  kCount
};
// The `skip`+1-th next call of `call` fails with `err` (0 clears).
void FailCallForTest(Call call, int err, int skip = 0);
// `action` runs once, just before the next call of `call` (as another
// program would act at that moment); an empty action clears.
void RunBeforeCallForTest(Call call, std::function<void()> action);

}  // namespace orba::platform
