#include "storage/QuestBackup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <vector>

#include "storage/QuestFileInternal.h"

namespace orba {

namespace p = platform;

namespace {

// Of a file name's 255 bytes, what the quest file's own name may take: the
// rest is ".<tag>.<time>.bak" (1 + 32 + 1 + 26 + 4 bytes).
constexpr std::size_t kNameRoom = 191;
constexpr const char* kSuffix = ".bak";
// The full path of the file a backup was made of, kept with the backup where
// the file system keeps extended attributes.
constexpr const char* kSourceAttribute = "user.orba2_quest.source";

__extension__ using Hash128 = unsigned __int128;

// 128-bit FNV-1a of the file's full path, as 32 hex digits: files of one name
// in different folders never share it in practice (32 bits did: two of 77,000
// folders in one place already meet).
std::string PathTag(const std::string& path) {
  Hash128 hash = (Hash128{0x6c62272e07bb0142ull} << 64) | 0x62b821756295c58dull;
  const Hash128 prime = (Hash128{1} << 88) | 0x13Bu;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= prime;
  }
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash >> 64),
                static_cast<unsigned long long>(hash));
  return text;
}

std::string FullPath(const std::string& folderPath, const std::string& name) {
  return folderPath == "/" ? "/" + name : folderPath + p::kPathSeparator + name;
}

// The file's name cut to kNameRoom bytes, never inside a UTF-8 character.
std::string ShortName(const std::string& name) {
  if (name.size() <= kNameRoom) return name;
  std::size_t end = kNameRoom;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

// "<name>.<tag>." : what every backup of one file starts with.
std::string BackupPrefix(const std::string& folderPath, const std::string& name) {
  return ShortName(name) + "." + PathTag(FullPath(folderPath, name)) + ".";
}

// The backup being written keeps the full path of its file; where it cannot
// (no extended attributes), its name alone tells whose backup it is.
void KeepSource(const p::Fd& backup, const std::string& source) {
  int ignored = 0;
  p::SetAttribute(backup, kSourceAttribute, std::vector<std::uint8_t>(source.begin(), source.end()), ignored);
}

// The path a backup keeps; empty when it keeps none.
std::string SourceOf(const p::Fd& backup) {
  std::vector<std::uint8_t> kept;
  int ignored = 0;
  if (!p::GetAttribute(backup, kSourceAttribute, kept, ignored)) return {};
  return std::string(kept.begin(), kept.end());
}

// Whether the backup `name` in `folder` was made of the file at `source`:
// the path it keeps says so; one that keeps none (a file system without
// extended attributes), or a `source` not known, is taken by its name.
bool MadeOf(const p::Fd& folder, const std::string& name, const std::string& source) {
  if (source.empty()) return true;
  int err = 0;
  const p::Fd backup = p::OpenIn(folder, name, err);
  std::vector<std::uint8_t> kept;
  if (!backup.valid() || !p::GetAttribute(backup, kSourceAttribute, kept, err)) return true;
  return std::string(kept.begin(), kept.end()) == source;
}

// UTC time to the nanosecond, fixed length, so names sort by time.
std::string TimeText(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto nanos = duration_cast<nanoseconds>(when.time_since_epoch()).count();
  const sys_days day = floor<days>(sys_time<nanoseconds>(nanoseconds(nanos)));
  const year_month_day date(day);
  const std::int64_t inDay = nanos - duration_cast<nanoseconds>(day.time_since_epoch()).count();
  const std::int64_t seconds = inDay / 1000000000;
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02d.%09dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                static_cast<int>(inDay % 1000000000));
  return text;
}

bool IsBackupOf(const std::string& entry, const std::string& prefix) {
  const std::size_t timeLength = TimeText({}).size();
  const std::string suffix = kSuffix;
  return entry.size() == prefix.size() + timeLength + suffix.size() && entry.compare(0, prefix.size(), prefix) == 0 &&
         entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Backup {
  std::string name;
  std::int64_t seconds = 0, nanoseconds = 0;  // when it was written
  std::int64_t size = 0;
  bool operator<(const Backup& other) const {
    return std::tie(seconds, nanoseconds, name) < std::tie(other.seconds, other.nanoseconds, other.name);
  }
};

// The names in `folder` of the backups of one file (those starting with
// `prefix`).
std::vector<std::string> NamesOfBackups(const p::Fd& folder, const std::string& prefix) {
  std::vector<std::string> names;
  int err = 0;
  if (!p::NamesIn(folder, names, err)) return {};
  std::erase_if(names, [&](const std::string& name) { return !IsBackupOf(name, prefix); });
  return names;
}

// Of `names`, the backups this program made of the file at `source`: regular
// files of this user that keep no other file's path, oldest first by when
// they were written (a name can say anything: one dated in the future is not
// new for it).
std::vector<Backup> BackupsNamed(const p::Fd& folder, std::vector<std::string> names, const std::string& source) {
  std::vector<Backup> backups;
  int err = 0;
  for (std::string& name : names) {
    p::Status status;
    if (!p::StatusIn(folder, name, status, err)) continue;
    if (status.kind != p::Kind::Regular || status.owner != p::EffectiveUser()) continue;
    if (!MadeOf(folder, name, source)) continue;
    backups.push_back({std::move(name), status.mtimeSeconds, status.mtimeNanoseconds, status.size});
  }
  std::sort(backups.begin(), backups.end());
  return backups;
}

// The prefix of a backup's name ("<name>.<tag>."), or empty when `name` is
// not named as a backup.
std::string PrefixOf(const std::string& name) {
  const std::size_t tail = TimeText({}).size() + std::string(kSuffix).size();
  if (name.size() <= tail) return {};
  std::string prefix = name.substr(0, name.size() - tail);
  return IsBackupOf(name, prefix) ? prefix : std::string();
}

// The names of the backups of one file that a run knows of in `folder`:
// the folder is listed the first time the run backs up into it, and the
// backups of every file it holds are kept by their prefix.
std::vector<std::string>& KnownBackups(SaveRunState& run, const FolderId& id, const p::Fd& folder,
                                       const std::string& prefix) {
  auto [listed, fresh] = run.backups.try_emplace(id);
  if (fresh) {
    std::vector<std::string> names;
    int err = 0;
    if (p::NamesIn(folder, names, err)) {
      for (std::string& name : names) {
        if (std::string of = PrefixOf(name); !of.empty()) listed->second[of].push_back(std::move(name));
      }
    }
  }
  return listed->second[prefix];
}

// Removes the oldest of `names` (the backups of one file) beyond
// kBackupsKept; the one just written (`made`) always stays. What is left is
// in `names`.
void Prune(const p::Fd& folder, std::vector<std::string>& names, const std::string& made, const std::string& source) {
  std::erase(names, made);
  std::vector<Backup> backups = BackupsNamed(folder, std::move(names), source);
  names.clear();
  int err = 0;
  for (std::size_t i = 0; i < backups.size(); ++i) {
    if (i + kBackupsKept < backups.size() + 1) {
      p::RemoveIn(folder, backups[i].name, err);
    } else {
      names.push_back(std::move(backups[i].name));
    }
  }
  names.push_back(made);
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string FolderOfPath(const std::string& path) {
  const std::size_t end = path.find_last_of(p::kPathSeparators);
  if (end == std::string::npos) return ".";
  return end == 0 ? path.substr(0, 1) : path.substr(0, end);
}

// A folder the backups go into (or the program's own folder above it) must
// be a real folder, not a link, and this user's; one open to others (made
// with wider modes by an earlier version, or by hand) is narrowed to 0700.
// Empty when it is fit; otherwise why not. `opened` is the folder, checked.
std::string CheckBackupFolder(const std::string& path, p::Fd& opened) {
  int err = 0;
  const std::string parentPath = FolderOfPath(path);
  const p::Fd parent = p::OpenFolder(parentPath, err);
  p::Status status;
  if (!parent.valid() || !p::StatusIn(parent, path.substr(parentPath.size() + 1), status, err))
    return Quoted(path) + ": " + p::ErrorText(err);
  if (status.kind == p::Kind::Link) return Quoted(path) + " is a symbolic link";
  if (status.kind != p::Kind::Directory) return Quoted(path) + " is not a folder";
  if (status.owner != p::EffectiveUser())
    return Quoted(path) + " belongs to another user (" + std::to_string(status.owner) + ")";
  opened = p::OpenFolder(path, err);
  p::Status now;
  if (!opened.valid() || !p::StatusOf(opened, now, err)) return Quoted(path) + ": " + p::ErrorText(err);
  if (!p::SameFile(now, status)) return Quoted(path) + " was replaced while it was checked";
  constexpr std::uint32_t kOthers = 077;
  if ((now.mode & kOthers) != 0 && !p::SetMode(opened, 0700, err))
    return Quoted(path) + " is open to other users and cannot be narrowed to 0700: " + p::ErrorText(err);
  return {};
}

bool CopyAll(const p::Fd& from, const p::Fd& to, int& err) {
  std::vector<std::uint8_t> buffer(1 << 16);
  std::int64_t position = 0;
  for (;;) {
    std::size_t n = 0;
    if (!p::ReadAt(from, buffer.data(), buffer.size(), position, n, err)) return false;
    if (n == 0) return true;
    if (!p::WriteAt(to, buffer.data(), n, position, err)) return false;
    position += static_cast<std::int64_t>(n);
  }
}

// Gives the temporary file of a backup its name, the time `when` moved on
// by a nanosecond while a backup of that moment exists.
bool NameBackup(const p::Fd& backups, const std::string& tempName, const std::string& prefix,
                std::chrono::system_clock::time_point when, std::string& name, int& err) {
  for (int attempt = 0;; ++attempt) {
    name = prefix + TimeText(when) + kSuffix;
    if (p::RenameNewIn(backups, tempName, name, err)) return true;
    if (err != p::kFileExists || attempt == 1000) return false;
    when += std::chrono::nanoseconds(1);
  }
}

std::string ResolvedFolder(const std::string& folder) { return folder.empty() ? DefaultBackupFolder() : folder; }

}  // namespace

std::string DefaultBackupFolder() {
  const std::string data = p::LocalDataFolder();
  if (data.empty()) return {};
  return p::ProgramFolderIn(data, "backups");
}

bool BackupQuestFile(const QuestFile& file, const std::string& folder, std::string& backupPath, FileError& error,
                     SaveRun* run) {
  backupPath.clear();
  if (!file.fd().valid()) return true;
  const std::string where = ResolvedFolder(folder);
  auto fail = [&](const std::string& reason) {
    error = Error{.code = ErrorCode::FileBackup, .path = file.path()};
    error.folder = where;
    error.detail = reason;
    return false;
  };
  if (where.empty()) return fail(std::string("no backup folder (") + p::kNoLocalDataFolder + ")");

  int err = 0;
  p::Fd source, backups;
  std::string sourceFolder, sourceName;
  if (!p::FolderOf(file.fd(), source, sourceFolder, sourceName, err)) return fail(p::ErrorText(err));
  if (!p::MakeFolders(where, 0700, err)) return fail(p::ErrorText(err));
  // The default folder lies in the program's own folder, which is checked too.
  if (folder.empty()) {
    p::Fd ours;
    if (std::string unfit = CheckBackupFolder(FolderOfPath(where), ours); !unfit.empty()) return fail(unfit);
  }
  if (std::string unfit = CheckBackupFolder(where, backups); !unfit.empty()) return fail(unfit);

  p::Status backupsStatus;
  if (!p::StatusOf(backups, backupsStatus, err)) return fail(p::ErrorText(err));
  const FolderId backupsId{backupsStatus.device, backupsStatus.inode};
  RemoveStaleTempFiles(backups, run);
  TempFile temp(backups);
  if (!temp.Create(err)) return fail(p::ErrorText(err));
  const std::string prefix = BackupPrefix(sourceFolder, sourceName);
  const auto when = std::chrono::system_clock::now();
  if (!CopyAll(file.fd(), temp.fd(), err)) return fail(p::ErrorText(err));
  const std::string sourcePath = FullPath(sourceFolder, sourceName);
  KeepSource(temp.fd(), sourcePath);
  if (run) {
    SaveRunState& state = run->state();
    state.staged.push_back({backupsId, file.path(), prefix, temp.name(), std::move(temp.fd()), when});
    temp.Kept();  // FinishBackups names it, or removes it
    state.folders.try_emplace(backupsId, SaveRunState::BackupFolder{where, std::move(backups)});
    return true;
  }

  std::string name;
  if (!p::Sync(temp.fd(), err) || !NameBackup(backups, temp.name(), prefix, when, name, err))
    return fail(p::ErrorText(err));
  temp.Kept();
  backupPath = where + p::kPathSeparator + name;
  p::Sync(backups, err);
  std::vector<std::string> names = NamesOfBackups(backups, prefix);
  Prune(backups, names, name, sourcePath);
  return true;
}

std::size_t SaveRun::StagedBackups() const { return state_->staged.size(); }

// The staged copies are written out together (all asked to be written
// before the first is waited for), then each is named and its file's
// backups pruned, then each folder is synced for the names.
bool SaveRun::FinishBackups(std::vector<std::string>& made, FileError& error) {
  made.clear();
  std::vector<StagedBackup>& staged = state_->staged;
  std::size_t next = 0;
  auto fail = [&](const StagedBackup& backup, const std::string& folder, int err) {
    error = Error{.code = ErrorCode::FileBackup, .path = backup.file};
    error.folder = folder;
    error.detail = p::ErrorText(err);
    int ignored = 0;
    for (std::size_t i = next; i < staged.size(); ++i)
      p::RemoveIn(state_->folders.at(staged[i].folder).fd, staged[i].tempName, ignored);
    staged.clear();
    return false;
  };
  int err = 0;
  for (const StagedBackup& backup : staged) p::StartWriteBack(backup.temp);
  for (const StagedBackup& backup : staged) {
    if (!p::Sync(backup.temp, err)) return fail(backup, state_->folders.at(backup.folder).path, err);
  }
  for (; next < staged.size(); ++next) {
    StagedBackup& backup = staged[next];
    SaveRunState::BackupFolder& folder = state_->folders.at(backup.folder);
    std::string name;
    if (!NameBackup(folder.fd, backup.tempName, backup.prefix, backup.when, name, err))
      return fail(backup, folder.path, err);
    made.push_back(folder.path + p::kPathSeparator + name);
    std::vector<std::string>& known = KnownBackups(*state_, backup.folder, folder.fd, backup.prefix);
    if (std::find(known.begin(), known.end(), name) == known.end()) known.push_back(name);
    // Only a file with more backups than are kept needs a look at their times.
    if (known.size() > static_cast<std::size_t>(kBackupsKept)) Prune(folder.fd, known, name, SourceOf(backup.temp));
  }
  for (auto& [id, folder] : state_->folders) {
    if (!p::Sync(folder.fd, err)) {
      next = staged.size();
      return fail(staged.front(), folder.path, err);
    }
  }
  staged.clear();
  return true;
}

namespace {

// The folder and name the backups of the file at `path` are named by: the
// kernel's names of the open file (no link in them); for a file that is not
// there, the kernel's name of its folder and the name as given.
bool SourceNames(const std::string& path, std::string& folderPath, std::string& name) {
  int err = 0;
  p::Fd source;
  if (const p::Fd file = p::OpenPath(path, p::Access::Read, p::Create::No, err); file.valid())
    return p::FolderOf(file, source, folderPath, name, err);
  if (err != p::kNoSuchFile) return false;
  name = p::NameOfPath(path);
  const p::Fd folder = p::OpenFolder(FolderOfPath(path), err);
  std::string aboveFolder, folderName;
  if (name.empty() || !folder.valid() || !p::FolderOf(folder, source, aboveFolder, folderName, err)) return false;
  folderPath = folderName.empty() ? aboveFolder : FullPath(aboveFolder, folderName);
  return true;
}

std::vector<Backup> BackupsOfFile(const std::string& path, const std::string& where) {
  std::string sourceFolder, sourceName;
  if (!SourceNames(path, sourceFolder, sourceName)) return {};
  int err = 0;
  const p::Fd backups = p::OpenFolder(where, err);
  if (!backups.valid()) return {};
  const std::string prefix = BackupPrefix(sourceFolder, sourceName);
  return BackupsNamed(backups, NamesOfBackups(backups, prefix), FullPath(sourceFolder, sourceName));
}

}  // namespace

std::vector<std::string> BackupsOf(const std::string& path, const std::string& folder) {
  std::vector<std::string> paths;
  const std::string where = ResolvedFolder(folder);
  for (const Backup& backup : BackupsOfFile(path, where)) paths.push_back(where + p::kPathSeparator + backup.name);
  return paths;
}

std::vector<BackupFile> ListBackups(const std::string& path, const std::string& folder) {
  std::vector<BackupFile> files;
  const std::string where = ResolvedFolder(folder);
  std::vector<Backup> backups = BackupsOfFile(path, where);
  for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup)
    files.push_back({where + p::kPathSeparator + backup->name, backup->seconds, backup->nanoseconds, backup->size});
  return files;
}

BackupOrigin OriginOfBackup(const std::string& backupPath, const std::string& path) {
  BackupOrigin origin;
  int err = 0;
  if (const p::Fd backup = p::OpenPath(backupPath, p::Access::Read, p::Create::No, err); backup.valid())
    origin.source = SourceOf(backup);
  std::string sourceFolder, sourceName;
  if (!SourceNames(path, sourceFolder, sourceName)) return origin;
  if (!origin.source.empty()) {
    if (origin.source == FullPath(sourceFolder, sourceName)) origin.owner = BackupOwner::ThisFile;
    return origin;
  }
  if (IsBackupOf(p::NameOfPath(backupPath), BackupPrefix(sourceFolder, sourceName)))
    origin.owner = BackupOwner::ThisFile;
  return origin;
}

}  // namespace orba
