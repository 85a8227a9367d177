#include "storage/QuestFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "storage/FileKind.h"
#include "storage/QuestBackup.h"
#include "storage/QuestFileInternal.h"

namespace orba {

namespace p = platform;

namespace {

constexpr int kMinimumOpenAttempts = 5;

bool Fail(FileError& error, ErrorCode code, const std::string& path, const std::string& reason) {
  error = Error{.code = code, .path = path};
  error.detail = reason;
  return false;
}

QuestFileHandle FailOpen(FileError& error, const std::string& path, const std::string& reason,
                         ErrorCode code = ErrorCode::FileOpen) {
  Fail(error, code, path, reason);
  return nullptr;
}

std::string KindText(p::Kind kind) { return std::string("it is ") + p::KindName(kind); }

std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of(p::kPathSeparators);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

enum class Opened { Locked, Missing, Failed };

// Waits up to `seconds` for the lock. Busy after the wait: false, no error.
bool LockWaiting(const p::Fd& fd, p::LockKind kind, double deadline, bool& busy, int& err) {
  busy = false;
  for (;;) {
    switch (p::TryLock(fd, kind, err)) {
      case p::LockResult::Locked: return true;
      case p::LockResult::Failed: return false;
      case p::LockResult::Busy: break;
    }
    double left = deadline - p::MonotonicSeconds();
    if (left <= 0) {
      busy = true;
      return false;
    }
    p::PauseBeforeRetry(left);
  }
}

// Opens `path` as given, refuses anything but a regular file, takes the lock
// and checks that the locked file is still the one at `path` (a save by
// another program renames a new file over it; then the open is tried again).
Opened OpenAndLock(const std::string& path, p::Access access, p::LockKind lockKind, double waitSeconds, p::Fd& out,
                   p::Status& status, FileError& error) {
  const double deadline = p::MonotonicSeconds() + std::max(0.0, waitSeconds);
  for (int attempt = 1;; ++attempt) {
    int err = 0;
    p::Fd fd = p::OpenPath(path, access, p::Create::No, err);
    if (!fd.valid()) {
      // Another program's save may be between the two renames of its replace.
      if (err == p::kNoSuchFile && p::MonotonicSeconds() < deadline && p::ReplacingAt(path)) {
        p::PauseBeforeRetry(deadline - p::MonotonicSeconds());
        continue;
      }
      if (err == p::kNoSuchFile) return Opened::Missing;
      FailOpen(error, path, p::ErrorText(err));
      return Opened::Failed;
    }
    if (!p::StatusOf(fd, status, err)) {
      FailOpen(error, path, p::ErrorText(err));
      return Opened::Failed;
    }
    if (status.kind != p::Kind::Regular) {
      FailOpen(error, path, KindText(status.kind));
      return Opened::Failed;
    }
    if (static_cast<std::uint64_t>(status.size) > kLargestQuestFileSize) {
      FailOpen(error, path, {}, ErrorCode::FileTooLarge);
      error.value = status.size;
      error.max = static_cast<std::int64_t>(kLargestQuestFileSize);
      return Opened::Failed;
    }
    bool busy = false;
    if (!LockWaiting(fd, lockKind, deadline, busy, err)) {
      if (busy) {
        FailOpen(error, path, {}, ErrorCode::FileInUse);
      } else {
        FailOpen(error, path, p::ErrorText(err));
      }
      return Opened::Failed;
    }
    p::Status atPath;
    if (p::StatusOfPath(path, atPath, err) && p::SameFile(status, atPath) && p::StatusOf(fd, status, err)) {
      out = std::move(fd);
      return Opened::Locked;
    }
    if (attempt >= kMinimumOpenAttempts && p::MonotonicSeconds() >= deadline) {
      FailOpen(error, path, "the file keeps being replaced by another program");
      return Opened::Failed;
    }
  }
}

bool OffsetFits(std::size_t offset) {
  return offset <= static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()) - kQuestImageSize;
}

// The failures of one save, each naming the file.
struct SaveFailure {
  const std::string& path;
  FileError& error;

  bool Write(int err) const { return Write(p::ErrorText(err)); }
  bool Write(const std::string& reason) const { return Fail(error, ErrorCode::FileWrite, path, reason); }
  bool Changed(const std::string& what) const { return Fail(error, ErrorCode::FileChangedOnDisk, path, what); }
};

// The file the handle holds and the name it has in its folder, looked up
// from the descriptor.
struct Place {
  p::Fd folder;
  std::string folderPath;
  std::string name;
};

bool FindPlace(const QuestFile& file, Place& place, const SaveFailure& fail) {
  int err = 0;
  if (p::FolderOf(file.fd(), place.folder, place.folderPath, place.name, err)) return true;
  if (err == p::kNoSuchFile) return fail.Changed("was removed by another program since it was opened");
  if (err == p::kNameTooLong) return fail.Write("path too long: its full path is longer than the system allows");
  return fail.Write("cannot find the folder that holds it (is /proc mounted?): " + p::ErrorText(err));
}

// The changed-on-disk guard: the open file is what the save expects, and it
// is still the file at its name.
bool StillAsExpected(const QuestFile& file, const Place& place, std::int64_t offset, const FileStamp& expected,
                     const SaveFailure& fail) {
  int err = 0;
  p::Status now, atName;
  if (!p::StatusOf(file.fd(), now, err)) return fail.Write(err);
  if (!p::StatusIn(place.folder, place.name, atName, err) || !p::SameFile(now, atName)) {
    return fail.Changed("was replaced or moved by another program since it was read");
  }
  const FileStamp stamp = StampFrom(now);
  if (stamp.device != expected.device || stamp.inode != expected.inode || !expected.exists) {
    return fail.Changed("is not the file that was read (another program replaced it)");
  }
  if (stamp != expected) return fail.Changed("was changed by another program since it was read");
  if (file.knowsBlockAt(offset)) {
    QuestImage onDisk{};
    std::size_t got = 0;
    if (!p::ReadAt(file.fd(), onDisk.data(), onDisk.size(), offset, got, err)) return fail.Write(err);
    if (onDisk != file.knownBlock()) return fail.Changed("was changed by another program since it was read");
  }
  return true;
}

// The new contents of a save-data file: the current file, read through the
// locked descriptor, with the slot replaced; zeros fill any gap between the
// end of the file and the slot.
// `copied` gets the bytes read, as they were before the slot was laid over them.
bool CopyWithSlotReplaced(const p::Fd& from, const p::Fd& to, std::int64_t offset, const QuestImage& image,
                          std::vector<std::uint8_t>& copied, const SaveFailure& fail) {
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<std::uint8_t> buffer(kChunk);
  const std::int64_t slotEnd = offset + static_cast<std::int64_t>(kQuestImageSize);
  std::int64_t position = 0;
  int err = 0;
  for (;;) {
    std::size_t n = 0;
    if (!p::ReadAt(from, buffer.data(), kChunk, position, n, err)) {
      return fail.Write("reading the current file failed: " + p::ErrorText(err));
    }
    if (n == 0) break;
    copied.insert(copied.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    const std::int64_t chunkEnd = position + static_cast<std::int64_t>(n);
    // Lay the part of the slot that falls in this chunk over it.
    const std::int64_t overlapBegin = std::max(position, offset), overlapEnd = std::min(chunkEnd, slotEnd);
    if (overlapBegin < overlapEnd) {
      std::memcpy(buffer.data() + (overlapBegin - position), image.data() + (overlapBegin - offset),
                  static_cast<std::size_t>(overlapEnd - overlapBegin));
    }
    if (!p::WriteAt(to, buffer.data(), n, position, err)) return fail.Write(err);
    position = chunkEnd;
  }
  if (position < slotEnd) {
    const std::int64_t copyFrom = std::max(position, offset);
    if (copyFrom > position && !p::Truncate(to, copyFrom, err)) return fail.Write(err);
    if (!p::WriteAt(to, image.data() + (copyFrom - offset), static_cast<std::size_t>(slotEnd - copyFrom), copyFrom,
                    err)) {
      return fail.Write(err);
    }
  }
  return true;
}

// True when `file` still holds the bytes a save by rename copied from it
// (`copied`), apart from the slot at `offset` that the save replaces:
// bytes another program wrote during the copy are not lost.
bool CopyStillMatches(const p::Fd& file, const std::vector<std::uint8_t>& copied, std::int64_t offset,
                      const SaveFailure& fail) {
  const std::int64_t slotEnd = offset + static_cast<std::int64_t>(kQuestImageSize);
  std::vector<std::uint8_t> now(copied.size() + 1);
  std::size_t n = 0;
  int err = 0;
  if (!p::ReadAt(file, now.data(), now.size(), 0, n, err))
    return fail.Write("reading the current file failed: " + p::ErrorText(err));
  bool same = n == copied.size();
  for (std::size_t i = 0; same && i < n; ++i) {
    const auto at = static_cast<std::int64_t>(i);
    same = (at >= offset && at < slotEnd) || now[i] == copied[i];
  }
  return same || fail.Changed("was changed by another program while it was being saved");
}

enum class Kept { Yes, No, Failed };

// Gives `temp` what the old file had: owner and group, permission bits,
// every extended attribute (POSIX ACLs are extended attributes) and the
// access time. Kept::No, with the reason, when the new file cannot be made
// the same (the save then goes in place); Kept::Failed on an I/O failure.
Kept KeepMetadata(const p::Fd& old, const p::Status& oldStatus, const p::Fd& temp, std::string& reason,
                  const SaveFailure& fail) {
  int err = 0;
  // Owner first: changing it clears set-id bits. A file system without
  // chown (ENOSYS, EOPNOTSUPP) or a user who may not give a file away (EPERM)
  // is fine as long as the new file has the right owner anyway.
  if (!p::SetOwner(temp, oldStatus.owner, oldStatus.group, err) && !p::IsNotPermittedOrSupported(err)) {
    fail.Write(err);
    return Kept::Failed;
  }
  if (!p::SetMode(temp, oldStatus.mode, err) && !p::IsNotPermittedOrSupported(err)) {
    fail.Write(err);
    return Kept::Failed;
  }
  p::Status made;
  if (!p::StatusOf(temp, made, err)) {
    fail.Write(err);
    return Kept::Failed;
  }
  if (made.owner != oldStatus.owner || made.group != oldStatus.group) {
    reason = "its owner or group cannot be given to a new file";
    return Kept::No;
  }
  if (made.mode != oldStatus.mode) {
    reason = "its permissions cannot be given to a new file";
    return Kept::No;
  }

  std::vector<std::string> oldNames, newNames;
  if (!p::AttributeNames(old, oldNames, err) || !p::AttributeNames(temp, newNames, err)) {
    reason = "its extended attributes cannot be read (" + p::ErrorText(err) + ")";
    return Kept::No;
  }
  for (const std::string& name : oldNames) {
    std::vector<std::uint8_t> value;
    if (!p::GetAttribute(old, name, value, err)) {
      reason = "its extended attribute " + name + " cannot be read (" + p::ErrorText(err) + ")";
      return Kept::No;
    }
    if (!p::SetAttribute(temp, name, value, err)) {
      if (!p::IsNotPermittedOrSupported(err)) {
        fail.Write(err);
        return Kept::Failed;
      }
      reason = "its extended attribute " + name + " cannot be copied (" + p::ErrorText(err) + ")";
      return Kept::No;
    }
  }
  // A new file can inherit attributes the old one did not have (a default
  // ACL of the folder).
  for (const std::string& name : newNames) {
    if (std::find(oldNames.begin(), oldNames.end(), name) != oldNames.end()) continue;
    if (!p::RemoveAttribute(temp, name, err)) {
      reason = "the new file has an extended attribute " + name + " that cannot be removed";
      return Kept::No;
    }
  }
  // Only the modification time changes; a user who may not set times keeps
  // the access time of the save, which is no loss worth an in-place write.
  p::SetAccessTimeKeepingNow(temp, oldStatus.atimeSeconds, oldStatus.atimeNanoseconds, err);
  return Kept::Yes;
}

// Why a rename cannot keep the file as it is, known before trying.
std::string InPlaceReasonOf(const p::Status& status) {
  if (status.links > 1) return "it has " + std::to_string(status.links) + " names (hard links)";
  return {};
}

enum class Renamed { Yes, No, Failed };

// The atomic save: a temporary file in the file's own folder, renamed over
// it once it is complete and looks like the old file.
Renamed SaveByRename(QuestFile& file, const Place& place, std::int64_t offset, const QuestImage& image,
                     const p::Status& oldStatus, const FileStamp& expected, std::string& inPlaceReason,
                     std::string& leftBehind, const SaveFailure& fail) {
  int err = 0;
  TempFile temp(place.folder);
  if (!temp.Create(err)) {
    // A writable file in a folder this user may not write to: the file
    // itself can still take the block.
    if (err == p::kAccessDenied || err == p::kNotPermitted) {
      inPlaceReason = "its folder is read-only here, so no new file can be made beside it";
      return Renamed::No;
    }
    fail.Write(err);
    return Renamed::Failed;
  }

  std::vector<std::uint8_t> copied;  // a slot save: the rest of the file, as copied
  if (file.wholeFile()) {
    if (!p::WriteAt(temp.fd(), image.data(), image.size(), 0, err)) {
      fail.Write(err);
      return Renamed::Failed;
    }
  } else if (!CopyWithSlotReplaced(file.fd(), temp.fd(), offset, image, copied, fail)) {
    return Renamed::Failed;
  }
  switch (KeepMetadata(file.fd(), oldStatus, temp.fd(), inPlaceReason, fail)) {
    case Kept::Yes: break;
    case Kept::No: return Renamed::No;
    case Kept::Failed: return Renamed::Failed;
  }
  if (!p::Sync(temp.fd(), err)) {
    fail.Write(err);
    return Renamed::Failed;
  }
  if (!file.wholeFile() && !CopyStillMatches(file.fd(), copied, offset, fail)) return Renamed::Failed;
  if (!StillAsExpected(file, place, offset, expected, fail)) return Renamed::Failed;
  if (!p::RenameIn(place.folder, temp.name(), place.name, temp.fd(), leftBehind, err)) {
    // A file mounted over its name (a bind mount, as containers use) cannot
    // be renamed over; its contents can be written.
    if (err == p::kMountedOnName) {
      inPlaceReason = "it is mounted on its name (a bind mount), which a rename cannot replace";
      return Renamed::No;
    }
    fail.Write(err);
    return Renamed::Failed;
  }
  temp.Kept();
  // The rename is done; a failed sync of the folder cannot be undone and
  // the new file is in place, so it is not reported.
  p::Sync(place.folder, err);
  p::Status now;
  if (p::StatusOf(temp.fd(), now, err)) file.setStamp(StampFrom(now));
  file.replaceFd(std::move(temp.fd()));
  file.setKnownBlock(offset, image);
  return Renamed::Yes;
}

// The bytes an in-place save writes over, read before it writes: the block
// at the slot, or the whole file for a QUE save that cuts it to one block
// (no file larger than kLargestQuestFileSize is opened).
struct OldBytes {
  std::int64_t offset = 0;
  std::vector<std::uint8_t> bytes;
  std::int64_t fileSize = 0;
};

bool ReadOldBytes(const QuestFile& file, std::int64_t offset, const p::Status& oldStatus, OldBytes& old,
                  const SaveFailure& fail) {
  old.offset = file.wholeFile() ? 0 : offset;
  old.fileSize = oldStatus.size;
  old.bytes.resize(file.wholeFile() ? std::max<std::size_t>(static_cast<std::size_t>(oldStatus.size), kQuestImageSize)
                                    : kQuestImageSize);
  std::size_t got = 0;
  int err = 0;
  if (!p::ReadAt(file.fd(), old.bytes.data(), old.bytes.size(), old.offset, got, err))
    return fail.Write("reading the current file failed: " + p::ErrorText(err));
  old.bytes.resize(got);
  return true;
}

// Writes the old bytes back, gives the file its old size and flushes it.
bool PutBack(const p::Fd& fd, const OldBytes& old) {
  int err = 0;
  return p::WriteAt(fd, old.bytes.data(), old.bytes.size(), old.offset, err) && p::Truncate(fd, old.fileSize, err) &&
         p::Sync(fd, err);
}

// The save into the file itself, for a file a rename would change. A call
// that fails once the writing has begun leaves the file changed: the old
// bytes are put back, and where even that fails the error says that the
// file's contents are not known (and which backup holds the old ones).
bool SaveInPlace(QuestFile& file, const Place& place, std::int64_t offset, const QuestImage& image,
                 const p::Status& oldStatus, const FileStamp& expected, const std::string& backupPath,
                 const SaveFailure& fail) {
  if (!StillAsExpected(file, place, offset, expected, fail)) return false;
  OldBytes old;
  if (!ReadOldBytes(file, offset, oldStatus, old, fail)) return false;
  auto failAfterWriting = [&](int cause) {
    const bool undone = PutBack(file.fd(), old);
    // The file's stamp moved on with this handle's own writes, so a later
    // save through it does not take them for another program's.
    p::Status now;
    int ignored = 0;
    if (p::StatusOf(file.fd(), now, ignored)) file.setStamp(StampFrom(now));
    file.forgetKnownBlock();
    Fail(fail.error, undone ? ErrorCode::FileWriteUndone : ErrorCode::FileWriteUnsure, fail.path, p::ErrorText(cause));
    if (!undone) fail.error.folder = backupPath;
    return false;
  };
  int err = 0;
  if (!p::WriteAt(file.fd(), image.data(), image.size(), offset, err)) return failAfterWriting(err);
  if (file.wholeFile() && oldStatus.size > static_cast<std::int64_t>(kQuestImageSize) &&
      !p::Truncate(file.fd(), static_cast<std::int64_t>(kQuestImageSize), err)) {
    return failAfterWriting(err);
  }
  if (!p::Sync(file.fd(), err)) return failAfterWriting(err);
  p::SetAccessTimeKeepingNow(file.fd(), oldStatus.atimeSeconds, oldStatus.atimeNanoseconds, err);
  p::Status now;
  if (p::StatusOf(file.fd(), now, err)) file.setStamp(StampFrom(now));
  file.setKnownBlock(offset, image);
  return true;
}

// Makes the file of a QUE save whose target did not exist at open, through
// the path as given: the kernel creates it (a dangling link's target
// included, with the kernel's checks on the link). A file that appeared
// since the open is another program's and is not taken over.
bool CreateTarget(QuestFile& file, const std::optional<std::uint32_t>& mode, const SaveFailure& fail) {
  int err = 0;
  p::Fd fd = p::OpenPath(file.path(), p::Access::ReadWrite, p::Create::Exclusive, err);
  if (!fd.valid() && err == p::kFileExists) {
    p::Status atPath;
    if (p::StatusOfPath(file.path(), atPath, err)) {
      return fail.Changed("was created by another program since it was opened");
    }
    // A dangling symbolic link: O_EXCL never follows one.
    fd = p::OpenPath(file.path(), p::Access::ReadWrite, p::Create::IfMissing, err);
  }
  if (!fd.valid()) return fail.Write(err);
  // From here the handle holds the new file, and the caller takes it back
  // on failure.
  file.replaceFd(std::move(fd));
  p::Status status;
  if (!p::StatusOf(file.fd(), status, err)) return fail.Write(err);
  if (status.kind != p::Kind::Regular) {
    file.replaceFd(p::Fd());  // another program's FIFO or device behind a link: not ours to remove
    return fail.Write(KindText(status.kind));
  }
  bool busy = false;
  const double deadline = p::MonotonicSeconds() + file.waitSeconds();
  if (!LockWaiting(file.fd(), p::LockKind::Exclusive, deadline, busy, err)) {
    if (busy) return Fail(fail.error, ErrorCode::FileInUse, file.path(), {});
    return fail.Write(err);
  }
  // The kernel made it 0666 less the umask; the bits asked for, within those.
  if (mode && !p::SetMode(file.fd(), *mode & status.mode, err) && !p::IsNotPermittedOrSupported(err))
    return fail.Write(err);
  if (!p::StatusOf(file.fd(), status, err)) return fail.Write(err);
  file.setStamp(StampFrom(status));
  return true;
}

// Takes back the file that a failed save created, by the name the kernel
// gives it or, where it gives none (a path longer than it can name, no
// /proc), by the path as given, as long as that name is still this file.
void RemoveCreatedTarget(QuestFile& file) {
  Place place;
  int err = 0;
  if (!p::FolderOf(file.fd(), place.folder, place.folderPath, place.name, err)) {
    place.folder = p::OpenFolder(DirectoryOf(file.path()), err);
    place.name = p::NameOfPath(file.path());
  }
  p::Status opened, atName;
  if (place.folder.valid() && p::StatusOf(file.fd(), opened, err) &&
      p::StatusIn(place.folder, place.name, atName, err) && p::SameFile(opened, atName)) {
    p::RemoveIn(place.folder, place.name, err);
  }
  file.replaceFd(p::Fd());
  file.setStamp({});
  file.forgetKnownBlock();
}

bool WriteExisting(QuestFile& file, std::int64_t offset, const QuestImage& image, const FileStamp& expected,
                   bool created, const SaveOptions& options, SaveResult& result, const SaveFailure& fail) {
  Place place;
  if (!FindPlace(file, place, fail)) return false;
  if (!StillAsExpected(file, place, offset, expected, fail)) return false;
  int err = 0;
  p::Status oldStatus;
  if (!p::StatusOf(file.fd(), oldStatus, err)) return fail.Write(err);
  if (options.backup && !created) {
    if (!BackupQuestFile(file, options.backupFolder, result.backupPath, fail.error, options.run)) return false;
    std::vector<std::string> made;
    if (options.run) {
      if (!options.run->FinishBackups(made, fail.error)) return false;
      if (!made.empty()) result.backupPath = made.back();
    }
  }
  RemoveStaleTempFiles(place.folder, options.run);

  std::string reason = InPlaceReasonOf(oldStatus);
  if (reason.empty()) {
    switch (SaveByRename(file, place, offset, image, oldStatus, expected, reason, result.leftBehind, fail)) {
      case Renamed::Yes: return true;
      case Renamed::Failed: return false;
      case Renamed::No: break;
    }
  }
  result.inPlace = true;
  result.inPlaceReason = reason;
  return SaveInPlace(file, place, offset, image, oldStatus, expected, result.backupPath, fail);
}

}  // namespace

std::string NewTempName() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string name = kTempPrefix;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  while (name.size() < kTempNameLength) name += kLetters[pick(random)];
  return name;
}

bool IsTempName(const std::string& name) {
  const std::size_t prefix = std::strlen(kTempPrefix);
  if (name.size() != kTempNameLength || name.compare(0, prefix, kTempPrefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Removes the temporary files that killed saves left in `folder`. A save in
// progress holds a lock on its temporary file, so only files no process
// holds are taken.
void RemoveStaleTempFiles(const p::Fd& folder, SaveRun* run) {
  std::vector<std::string> names;
  int err = 0;
  if (run) {
    p::Status status;
    if (p::StatusOf(folder, status, err) && !run->state().swept.insert({status.device, status.inode}).second) return;
  }
  if (!p::NamesIn(folder, names, err)) return;
  for (const std::string& name : names) {
    if (!IsTempName(name)) continue;
    p::Fd fd = p::OpenIn(folder, name, err);
    p::Status opened, atName;
    if (!fd.valid() || !p::StatusOf(fd, opened, err) || opened.kind != p::Kind::Regular) continue;
    if (p::TryLock(fd, p::LockKind::Exclusive, err) != p::LockResult::Locked) continue;
    if (p::StatusIn(folder, name, atName, err) && p::SameFile(opened, atName)) p::RemoveIn(folder, name, err);
  }
}

p::Fd CreateLockedTempFile(const p::Fd& folder, std::string& name, int& err) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = NewTempName();
    p::Fd fd = p::CreateIn(folder, name, err);
    if (!fd.valid()) {
      if (err == p::kFileExists) continue;
      return fd;
    }
    p::Status opened, atName;
    if (p::TryLock(fd, p::LockKind::Exclusive, err) == p::LockResult::Locked && p::StatusOf(fd, opened, err) &&
        p::StatusIn(folder, name, atName, err) && p::SameFile(opened, atName)) {
      return fd;
    }
    // Not locked, or a clean-up took it in the moment before the lock.
    int ignored = 0;
    if (p::StatusOf(fd, opened, ignored) && p::StatusIn(folder, name, atName, ignored) && p::SameFile(opened, atName)) {
      p::RemoveIn(folder, name, ignored);
    }
    if (err != 0) return p::Fd();
  }
  err = p::kFileExists;
  return p::Fd();
}

TempFile::~TempFile() {
  if (name_.empty()) return;
  int ignored = 0;
  p::RemoveIn(folder_, name_, ignored);
}

bool TempFile::Create(int& err) {
  fd_ = CreateLockedTempFile(folder_, name_, err);
  if (!fd_.valid()) name_.clear();
  return fd_.valid();
}

FileStamp StampFrom(const p::Status& status) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = status.device;
  stamp.inode = status.inode;
  stamp.size = status.size;
  stamp.mtimeSeconds = status.mtimeSeconds;
  stamp.mtimeNanoseconds = status.mtimeNanoseconds;
  stamp.ctimeSeconds = status.ctimeSeconds;
  stamp.ctimeNanoseconds = status.ctimeNanoseconds;
  return stamp;
}

void QuestFileCloser::operator()(QuestFile* file) const { delete file; }

QuestFileHandle OpenQuestFileForReading(const std::string& path, FileError& error, double waitSeconds) {
  error = {};
  p::Fd fd;
  p::Status status;
  switch (OpenAndLock(path, p::Access::Read, p::LockKind::Shared, waitSeconds, fd, status, error)) {
    case Opened::Locked: {
      QuestFileHandle handle(new QuestFile(path, std::move(fd), false, false, waitSeconds));
      handle->setStamp(StampFrom(status));
      return handle;
    }
    case Opened::Missing: return FailOpen(error, path, p::ErrorText(p::kNoSuchFile));
    case Opened::Failed: break;
  }
  return nullptr;
}

QuestFileHandle OpenQuestFileForWriting(const std::string& path, bool wholeFile, FileError& error, double waitSeconds) {
  error = {};
  p::Fd fd;
  p::Status status;
  switch (OpenAndLock(path, p::Access::ReadWrite, p::LockKind::Exclusive, waitSeconds, fd, status, error)) {
    case Opened::Locked: {
      QuestFileHandle handle(new QuestFile(path, std::move(fd), true, wholeFile, waitSeconds));
      handle->setStamp(StampFrom(status));
      return handle;
    }
    case Opened::Missing: {
      if (!wholeFile) return FailOpen(error, path, p::ErrorText(p::kNoSuchFile));
      p::Status folder;
      int err = 0;
      if (!p::StatusOfPath(DirectoryOf(path), folder, err) || folder.kind != p::Kind::Directory) {
        return FailOpen(error, path, "its directory does not exist");
      }
      return QuestFileHandle(new QuestFile(path, p::Fd(), true, wholeFile, waitSeconds));
    }
    case Opened::Failed: break;
  }
  return nullptr;
}

FileStamp StampOf(const QuestFile& file) { return file.stamp(); }

void ForgetBlock(QuestFile& file) { file.forgetKnownBlock(); }

FileStamp StampOfPath(const std::string& path) {
  p::Status status;
  int err = 0;
  if (!p::StatusOfPath(path, status, err)) return {};
  return StampFrom(status);
}

const std::string& PathOf(const QuestFile& file) { return file.path(); }

bool ReadQuestImage(QuestFile& file, std::size_t offset, QuestImage& image, FileError& error) {
  error = {};
  QuestImage buffer{};
  if (file.fd().valid()) {
    auto failRead = [&](int err) { return Fail(error, ErrorCode::FileRead, file.path(), p::ErrorText(err)); };
    if (!OffsetFits(offset)) return failRead(p::kInvalid);
    std::size_t got = 0;
    int err = 0;
    if (!p::ReadAt(file.fd(), buffer.data(), buffer.size(), static_cast<std::int64_t>(offset), got, err)) {
      return failRead(err);
    }
    file.setKnownBlock(static_cast<std::int64_t>(offset), buffer);
  }
  image = buffer;
  return true;
}

bool WriteQuestImage(QuestFile& file, std::size_t offset, const QuestImage& image, const SaveOptions& options,
                     SaveResult& result, FileError& error) {
  error = {};
  result = {};
  const SaveFailure fail{file.path(), error};
  if (!file.writable()) return fail.Write(p::kBadDescriptor);
  if (file.wholeFile()) offset = 0;
  if (!OffsetFits(offset)) return fail.Write(p::kInvalid);

  FileStamp expected = options.expected.value_or(file.stamp());
  const bool created = !file.fd().valid();
  if (!created && options.expectedBlock) file.setKnownBlock(static_cast<std::int64_t>(offset), *options.expectedBlock);
  if (created) {
    if (expected.exists) return fail.Changed("was removed by another program since it was read");
    if (!CreateTarget(file, options.newFileMode, fail)) {
      if (file.fd().valid()) RemoveCreatedTarget(file);
      return false;
    }
    expected = file.stamp();
  }
  if (WriteExisting(file, static_cast<std::int64_t>(offset), image, expected, created, options, result, fail)) {
    return true;
  }
  if (created) RemoveCreatedTarget(file);
  return false;
}

bool WriteQuestImage(QuestFile& file, std::size_t offset, const QuestImage& image, FileError& error) {
  SaveResult ignored;
  return WriteQuestImage(file, offset, image, SaveOptions{}, ignored, error);
}

}  // namespace orba
