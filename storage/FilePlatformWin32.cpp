// The file layer's system calls on Windows.
//
// Paths are UTF-8 in the program and UTF-16 here, always made absolute and
// given the \\?\ prefix, so no path is cut at MAX_PATH. Every file is opened
// with all three share modes: readers share a file, a writer can open it
// beside them, and a file can be renamed or removed while it is open. Only
// a rename over a file needs it unopened: RenameIn moves the old one aside.
//
// Locks are LockFileEx locks on one byte far past the end of any quest file
// (kLockOffset): shared for readers, exclusive for writers, per handle like
// flock is per open file. Windows locks are mandatory for the bytes they
// cover; a byte nobody reads keeps them advisory, as they are on Linux, so a
// program that only reads the file is never stopped by them.
//
// Error numbers are errno values where Windows has a code that means the
// same; any other code is kWin32Error plus the code, and ErrorText gives
// Windows's own message for it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// These take windows.h's types.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include "storage/FilePlatformInjection.h"

namespace orba::platform {

const int kMountedOnName = -1;  // no bind mounts; a sharing violation is not one
const char kPathSeparator = '\\';
const char* const kPathSeparators = "\\/";
const char* const kNoLocalDataFolder = "LOCALAPPDATA is not set";

namespace {

constexpr int kWin32Error = 1 << 20;
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// 100-nanosecond ticks from 1601-01-01 (FILETIME) to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;
// NAME + this + six characters: the old file while a save replaces NAME (RenameIn).
constexpr const wchar_t* kAsideSuffix = L".orba-old-";

HANDLE HandleOf(const Fd& fd) { return reinterpret_cast<HANDLE>(fd.get()); }
Fd FromHandle(HANDLE handle) { return Fd(handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<Fd::Native>(handle)); }

int ErrnoOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DELETE_PENDING: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_INVALID_FUNCTION: return ENOSYS;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NO_UNICODE_TRANSLATION: return EINVAL;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return kWin32Error + static_cast<int>(code);
  }
}

bool Failed(int& err) {
  err = ErrnoOf(GetLastError());
  return false;
}

std::wstring Wide(const std::string& text, bool& ok) {
  ok = true;
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) {
    ok = false;
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(n, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// The absolute \\?\ form of `path`: C:\a\b becomes \\?\C:\a\b, a share
// \\server\share\a becomes \\?\UNC\server\share\a.
bool LongPath(const std::string& path, std::wstring& out, int& err) {
  bool ok = true;
  std::wstring wide = Wide(path, ok);
  if (!ok || wide.empty() || wide.find(L'\0') != std::wstring::npos) {
    err = path.empty() ? ENOENT : EINVAL;
    return false;
  }
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) {
    out = wide;
    return true;
  }
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return Failed(err);
  std::wstring full(size, L'\0');
  const DWORD n = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (n == 0 || n >= size) return Failed(err);
  full.resize(n);
  out = StartsWith(full, L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  return true;
}

// Wine answers GetFinalPathNameByHandleW only up to MAX_PATH characters.
// Past that: the file's path inside its volume, on the drive where that path
// is this very file.
bool PathOnDrive(HANDLE handle, std::wstring& out, int& err) {
  std::vector<std::uint8_t> info(sizeof(FILE_NAME_INFO) + 65536);
  BY_HANDLE_FILE_INFORMATION self;
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, info.data(), static_cast<DWORD>(info.size())) ||
      !GetFileInformationByHandle(handle, &self)) {
    return Failed(err);
  }
  const auto* name = reinterpret_cast<const FILE_NAME_INFO*>(info.data());
  const std::wstring inVolume(name->FileName, name->FileNameLength / sizeof(wchar_t));
  wchar_t drives[512] = {};
  GetLogicalDriveStringsW(static_cast<DWORD>(std::size(drives) - 1), drives);
  for (const wchar_t* drive = drives; *drive != L'\0'; drive += std::wcslen(drive) + 1) {
    const std::wstring candidate = L"\\\\?\\" + std::wstring(drive, 2) + inVolume;
    HANDLE other = CreateFileW(candidate.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (other == INVALID_HANDLE_VALUE) continue;
    BY_HANDLE_FILE_INFORMATION found;
    const bool same = GetFileInformationByHandle(other, &found) &&
                      found.dwVolumeSerialNumber == self.dwVolumeSerialNumber &&
                      found.nFileIndexHigh == self.nFileIndexHigh && found.nFileIndexLow == self.nFileIndexLow;
    CloseHandle(other);
    if (same) {
      out = candidate;
      return true;
    }
  }
  err = ENOENT;
  return false;
}

// The path the system has for an open file or folder, in the \\?\ form.
bool FinalPath(HANDLE handle, std::wstring& out, int& err) {
  std::wstring buffer(32768, L'\0');  // the longest path Windows has
  const DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 && GetLastError() == ERROR_MORE_DATA) return PathOnDrive(handle, out, err);
  if (n == 0 || n >= buffer.size()) return Failed(err);
  buffer.resize(n);
  out = buffer;
  return true;
}

// The path as a user writes it: no \\?\ prefix.
std::string ShownPath(const std::wstring& path) {
  if (StartsWith(path, L"\\\\?\\UNC\\")) return Utf8(L"\\\\" + path.substr(8));
  if (StartsWith(path, L"\\\\?\\")) return Utf8(path.substr(4));
  return Utf8(path);
}

bool InFolder(const Fd& folder, const std::string& name, std::wstring& out, int& err) {
  bool ok = true;
  const std::wstring wideName = Wide(name, ok);
  if (!ok || wideName.empty() || wideName.find_first_of(L"\\/") != std::wstring::npos) {
    err = EINVAL;
    return false;
  }
  if (!FinalPath(HandleOf(folder), out, err)) return false;
  if (out.back() != L'\\') out += L'\\';
  out += wideName;
  return true;
}

Fd Open(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags, int& err) {
  HANDLE handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Failed(err);
  return FromHandle(handle);
}

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) -
         kUnixEpochTicks;
}

void SplitTicks(std::int64_t ticks, std::int64_t& seconds, std::int64_t& nanoseconds) {
  seconds = ticks / 10000000;
  std::int64_t rest = ticks % 10000000;
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  nanoseconds = rest * 100;
}

FILETIME FileTimeOf(std::int64_t seconds, std::int64_t nanoseconds) {
  const auto ticks = static_cast<std::uint64_t>(seconds * 10000000 + nanoseconds / 100 + kUnixEpochTicks);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

Kind KindOf(HANDLE handle, DWORD attributes) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR: return Kind::Device;
    case FILE_TYPE_PIPE: return Kind::Fifo;
    case FILE_TYPE_DISK: break;
    default: return Kind::Other;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Directory;
  return Kind::Regular;
}

bool StatusOfHandle(HANDLE handle, Status& status, int& err) {
  status = {};
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    status.kind = KindOf(handle, 0);
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return Failed(err);
  status.kind = KindOf(handle, info.dwFileAttributes);
  // The volume and the file's ID on it: what tells one file from another.
  status.device = info.dwVolumeSerialNumber;
  status.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  status.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  status.links = info.nNumberOfLinks;
  SplitTicks(Ticks(info.ftLastWriteTime), status.mtimeSeconds, status.mtimeNanoseconds);
  // The change time (data or metadata) is only in the basic information.
  FILE_BASIC_INFO basic;
  if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    SplitTicks(basic.ChangeTime.QuadPart - kUnixEpochTicks, status.ctimeSeconds, status.ctimeNanoseconds);
  }
  SplitTicks(Ticks(info.ftLastAccessTime), status.atimeSeconds, status.atimeNanoseconds);
  return true;
}

// Opens what is at `path` only to look at it: no access to its contents, so
// it never waits for or disturbs another program.
bool StatusOfWide(const std::wstring& path, bool followLinks, Status& status, int& err) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  Fd fd = Open(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags, err);
  return fd.valid() && StatusOfHandle(HandleOf(fd), status, err);
}

bool IsFolder(HANDLE handle) {
  FILE_BASIC_INFO info;
  return GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info) &&
         (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

constexpr std::size_t kLargestTransfer = 1u << 30;

}  // namespace

void Fd::Close() {
  if (fd_ >= 0) CloseHandle(reinterpret_cast<HANDLE>(fd_));
  fd_ = -1;
}

std::string ErrorText(int err) {
  if (err < kWin32Error) return std::strerror(err);
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(err - kWin32Error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 ? std::wstring(text, n) : L"";
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.')) {
    message.pop_back();
  }
  return message.empty() ? "Windows error " + std::to_string(err - kWin32Error) : Utf8(message);
}

Fd OpenPath(const std::string& path, Access access, Create create, int& err) {
  if (Injects(Call::OpenPath, err)) return Fd();
  std::wstring wide;
  if (!LongPath(path, wide, err)) return Fd();
  const DWORD rights = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD disposition = create == Create::No          ? OPEN_EXISTING
                            : create == Create::IfMissing ? OPEN_ALWAYS
                                                          : CREATE_NEW;
  // A folder opens only for reading (and then shows as a folder).
  Fd fd = Open(wide, rights, disposition, access == Access::Read ? FILE_FLAG_BACKUP_SEMANTICS : 0, err);
  if (!fd.valid() && err == EACCES) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) err = EISDIR;
  }
  return fd;
}

Fd OpenIn(const Fd& folder, const std::string& name, int& err) {
  std::wstring path;
  if (!InFolder(folder, name, path, err)) return Fd();
  return Open(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, err);
}

Fd OpenFolder(const std::string& path, int& err) {
  std::wstring wide;
  if (!LongPath(path, wide, err)) return Fd();
  Fd fd = Open(wide, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, err);
  if (fd.valid() && !IsFolder(HandleOf(fd))) {
    err = ENOTDIR;
    return Fd();
  }
  return fd;
}

bool StatusOf(const Fd& fd, Status& status, int& err) {
  if (Injects(Call::Status, err)) return false;
  return StatusOfHandle(HandleOf(fd), status, err);
}

bool StatusOfPath(const std::string& path, Status& status, int& err) {
  std::wstring wide;
  return LongPath(path, wide, err) && StatusOfWide(wide, true, status, err);
}

bool StatusIn(const Fd& folder, const std::string& name, Status& status, int& err) {
  if (Injects(Call::Status, err)) return false;
  std::wstring path;
  return InFolder(folder, name, path, err) && StatusOfWide(path, false, status, err);
}

LockResult TryLock(const Fd& fd, LockKind kind, int& err) {
  if (Injects(Call::Lock, err)) return LockResult::Failed;
  OVERLAPPED at = At(static_cast<std::int64_t>(kLockOffset));
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(HandleOf(fd), flags, 0, 1, 0, &at)) return LockResult::Locked;
  const DWORD code = GetLastError();
  if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return LockResult::Busy;
  err = ErrnoOf(code);
  return LockResult::Failed;
}

bool ReadAt(const Fd& fd, std::uint8_t* buffer, std::size_t length, std::int64_t offset, std::size_t& got, int& err) {
  got = 0;
  while (got < length) {
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(got));
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min(length - got, kLargestTransfer));
    if (!ReadFile(HandleOf(fd), buffer + got, chunk, &n, &at)) {
      const DWORD code = GetLastError();
      if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) break;
      err = ErrnoOf(code);
      return false;
    }
    if (n == 0) break;
    got += n;
  }
  return true;
}

bool WriteAt(const Fd& fd, const std::uint8_t* data, std::size_t length, std::int64_t offset, int& err) {
  if (Injects(Call::WriteAt, err)) return false;
  while (length > 0) {
    OVERLAPPED at = At(offset);
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min(length, kLargestTransfer));
    if (!WriteFile(HandleOf(fd), data, chunk, &n, &at)) return Failed(err);
    if (n == 0) {
      err = EIO;
      return false;
    }
    data += n;
    offset += n;
    length -= n;
  }
  return true;
}

bool Truncate(const Fd& fd, std::int64_t size, int& err) {
  if (Injects(Call::Truncate, err)) return false;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return SetFileInformationByHandle(HandleOf(fd), FileEndOfFileInfo, &end, sizeof end) || Failed(err);
}

bool Sync(const Fd& fd, int& err) {
  if (Injects(Call::Sync, err)) return false;
  // A folder's entries are in the file system's journal once a rename
  // returns; Windows has no flush of a folder.
  if (IsFolder(HandleOf(fd))) return true;
  return FlushFileBuffers(HandleOf(fd)) || Failed(err);
}

// Windows has no such hint: each sync writes its file.
void StartWriteBack(const Fd&) {}

bool FolderOf(const Fd& fd, Fd& folder, std::string& folderPath, std::string& name, int& err) {
  if (Injects(Call::FolderOf, err)) return false;
  FILE_STANDARD_INFO standard;
  if (GetFileInformationByHandleEx(HandleOf(fd), FileStandardInfo, &standard, sizeof standard) &&
      (standard.DeletePending || standard.NumberOfLinks == 0)) {
    err = ENOENT;
    return false;
  }
  std::wstring path;
  if (!FinalPath(HandleOf(fd), path, err)) return false;
  const std::size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos || slash + 1 == path.size()) {
    err = ENOENT;
    return false;
  }
  std::wstring folderWide = path.substr(0, slash);
  if (folderWide.size() == 6 && folderWide[5] == L':') folderWide += L'\\';  // \\?\C:\ is a drive's root
  name = Utf8(path.substr(slash + 1));
  folderPath = ShownPath(folderWide);
  folder = Open(folderWide, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, err);
  return folder.valid();
}

Fd CreateIn(const Fd& folder, const std::string& name, int& err) {
  if (Injects(Call::CreateIn, err)) return Fd();
  std::wstring path;
  if (!InFolder(folder, name, path, err)) return Fd();
  return Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, err);
}

bool RemoveIn(const Fd& folder, const std::string& name, int& err) {
  std::wstring path;
  return InFolder(folder, name, path, err) && (DeleteFileW(path.c_str()) || Failed(err));
}

namespace {

Fd OpenLocked(const std::wstring& path) {
  int ignored = 0;
  Fd fd = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, 0, ignored);
  if (fd.valid() && TryLock(fd, LockKind::Exclusive, ignored) != LockResult::Locked) fd.Close();
  return fd;
}

bool BasicInfoOf(const std::wstring& path, FILE_BASIC_INFO& info) {
  int ignored = 0;
  const Fd fd = Open(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, ignored);
  return fd.valid() && GetFileInformationByHandleEx(HandleOf(fd), FileBasicInfo, &info, sizeof info);
}

// Whether the system's name of the open file is still `path`.
bool StillNamed(HANDLE handle, const std::wstring& path) {
  std::wstring now;
  int ignored = 0;
  return FinalPath(handle, now, ignored) && CompareStringOrdinal(now.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Removes the old file that stepped aside. A read-only file is not removed
// until its attribute is cleared (the old file keeps the attributes it had).
bool RemoveAside(const std::wstring& path, int& err) {
  if (DeleteFileW(path.c_str())) return true;
  if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) && DeleteFileW(path.c_str()))
    return true;
  if (!DeleteFileW(path.c_str())) return Failed(err);
  return true;
}

}  // namespace

bool RenameIn(const Fd& folder, const std::string& from, const std::string& to, Fd& renamed, std::string& leftBehind,
              int& err) {
  leftBehind.clear();
  if (Injects(Call::RenameIn, err)) return false;
  std::wstring fromPath, toPath;
  if (!InFolder(folder, from, fromPath, err) || !InFolder(folder, to, toPath, err)) return false;
  // Windows renames nothing over a file that is open, and the old file is:
  // by the save, which keeps its lock on it to the end so that nobody takes
  // it for the current file, and by any program waiting for that lock. So
  // the old file steps aside under NAME.orba-old-XXXXXX (a name of its own
  // for each save: the last one's may still be held by a waiting program),
  // the new one takes the free name, and the old one is removed (for good
  // when its last handle closes). ReplaceFileW with that backup name does
  // all of it and gives the new file the old one's attributes, security
  // descriptor (ACLs) and alternate data streams; where it cannot (a new
  // file held open, as this one is, or a file system without it),
  // MoveFileExW makes the two renames and the new file takes the old one's
  // attributes. A crash between the two leaves the old file aside.
  const std::wstring tag = fromPath.substr(fromPath.size() - std::min<std::size_t>(6, fromPath.size()));
  const std::wstring asidePath = toPath + kAsideSuffix + tag;
  FILE_BASIC_INFO old{};
  const bool knowsAttributes = BasicInfoOf(toPath, old);
  const bool merged = ReplaceFileW(toPath.c_str(), fromPath.c_str(), asidePath.c_str(),
                                   REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr);
  if (!merged) {
    // 1177: the old file is aside already, the new one still has its name.
    const bool aside = GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    if (!aside && !MoveFileExW(toPath.c_str(), asidePath.c_str(), MOVEFILE_WRITE_THROUGH)) {
      return Failed(err);
    }
    if (!MoveFileExW(fromPath.c_str(), toPath.c_str(), MOVEFILE_WRITE_THROUGH)) {
      Failed(err);
      MoveFileExW(asidePath.c_str(), toPath.c_str(), MOVEFILE_WRITE_THROUGH);  // the old file back
      return false;
    }
  }
  if (int cause = 0; !RemoveAside(asidePath, cause)) leftBehind = ShownPath(asidePath) + ": " + ErrorText(cause);
  if (!StillNamed(HandleOf(renamed), toPath)) {
    renamed.Close();
    renamed = OpenLocked(toPath);
  }
  if (!merged && knowsAttributes) {
    FILE_BASIC_INFO attributes{};  // times 0: left as they are
    attributes.FileAttributes = old.FileAttributes & ~FILE_ATTRIBUTE_DIRECTORY;
    if (attributes.FileAttributes == 0) attributes.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(HandleOf(renamed), FileBasicInfo, &attributes, sizeof attributes);
  }
  return true;
}

bool ReplacingAt(const std::string& path) {
  std::wstring wide;
  int err = 0;
  if (!LongPath(path, wide, err)) return false;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW((wide + kAsideSuffix + L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                   nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool RenameNewIn(const Fd& folder, const std::string& from, const std::string& to, int& err) {
  std::wstring fromPath, toPath;
  if (!InFolder(folder, from, fromPath, err) || !InFolder(folder, to, toPath, err)) return false;
  return MoveFileExW(fromPath.c_str(), toPath.c_str(), MOVEFILE_WRITE_THROUGH) || Failed(err);
}

bool NamesIn(const Fd& folder, std::vector<std::string>& names, int& err) {
  names.clear();
  std::wstring pattern;
  if (!FinalPath(HandleOf(folder), pattern, err)) return false;
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    return Failed(err);
  }
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (FindNextFileW(search, &entry));
  const DWORD code = GetLastError();
  FindClose(search);
  if (code != ERROR_NO_MORE_FILES) {
    err = ErrnoOf(code);
    return false;
  }
  return true;
}

namespace {

bool MakeFoldersWide(const std::wstring& path, int& err) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    err = ENOTDIR;
    return false;
  }
  const std::size_t slash = path.find_last_of(L'\\');
  // Past \\?\ and whatever root is there (a drive, a share) exists or not.
  if (slash != std::wstring::npos && slash > 4 && !MakeFoldersWide(path.substr(0, slash), err)) return false;
  if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
  return Failed(err);
}

}  // namespace

// `mode` has no meaning here: a new folder gets the security of the one
// above it, and the user's own folders are the user's alone.
bool MakeFolders(const std::string& path, std::uint32_t /*mode*/, int& err) {
  std::wstring wide;
  return LongPath(path, wide, err) && MakeFoldersWide(wide, err);
}

// Windows has no owner, group or mode bits to give a new file: ReplaceFileW
// carries the old file's security descriptor and attributes over instead, so
// both report "not supported" and Status leaves them 0 on every file.
bool SetOwner(const Fd& /*fd*/, std::uint32_t /*owner*/, std::uint32_t /*group*/, int& err) {
  if (Injects(Call::SetOwner, err)) return false;
  err = ENOSYS;
  return false;
}

bool SetMode(const Fd& /*fd*/, std::uint32_t /*mode*/, int& err) {
  if (Injects(Call::SetMode, err)) return false;
  err = ENOSYS;
  return false;
}

bool SetAccessTimeKeepingNow(const Fd& fd, std::int64_t seconds, std::int64_t nanoseconds, int& err) {
  const FILETIME accessed = FileTimeOf(seconds, nanoseconds);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return SetFileTime(HandleOf(fd), nullptr, &accessed, &now) || Failed(err);
}

// Alternate data streams are Windows's counterpart of extended attributes;
// ReplaceFileW moves them to the new file, so none is listed for copying.
bool AttributeNames(const Fd& /*fd*/, std::vector<std::string>& names, int& /*err*/) {
  names.clear();
  return true;
}

bool GetAttribute(const Fd& /*fd*/, const std::string& /*name*/, std::vector<std::uint8_t>& value, int& err) {
  value.clear();
  err = ENOSYS;
  return false;
}

bool SetAttribute(const Fd& /*fd*/, const std::string& /*name*/, const std::vector<std::uint8_t>& /*value*/, int& err) {
  if (Injects(Call::SetAttribute, err)) return false;
  err = ENOSYS;
  return false;
}

bool RemoveAttribute(const Fd& /*fd*/, const std::string& /*name*/, int& err) {
  err = ENOSYS;
  return false;
}

bool IsNotPermittedOrSupported(int err) {
  return err == EPERM || err == EACCES || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP;
}

std::string EnvironmentValue(const char* name) {
  bool ok = true;
  const std::wstring wideName = Wide(name, ok);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (!ok || size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  value.resize(n < size ? n : 0);
  return Utf8(value);
}

std::uint32_t EffectiveUser() { return 0; }

std::string LocalDataFolder() { return EnvironmentValue("LOCALAPPDATA"); }

std::vector<std::string> SharedDataFolders() {
  const std::string shared = EnvironmentValue("PROGRAMDATA");
  if (shared.empty()) return {};
  return {shared};
}

std::size_t RaiseOpenFileLimit() { return SIZE_MAX; }

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    LocalFree(wide);
    return {argv, argv + argc};
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace orba::platform
