#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "storage/FilePlatform.h"
#include "storage/QuestBackup.h"
#include "storage/SaveRun.h"
#include "util/ByteFiles.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::DirectoryEntries;
using test::kSaveDataSize;
using test::Pattern;
using test::ReadAll;
using test::WriteAll;

QuestImage Block(std::uint32_t seed) { return test::PatternBlock(seed); }

std::vector<std::string> TempFilesIn(const std::string& folder) {
  std::vector<std::string> names = DirectoryEntries(folder);
  std::erase_if(names, [](const std::string& name) { return name.rfind(".orba-tmp-", 0) != 0; });
  return names;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // A null `value` removes the variable, which is different from setting it to an empty string.
  // The old value is copied first, because the pointer from getenv may go stale once the
  // environment changes.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts back the old value, or removes the variable if it was not set before.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Held as a pointer without a copy, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

class QuestBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "questbackup-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer itself, so `pattern` holds the real name
    // after this call and not before.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ + "/data");
    backups_ = dir_ + "/backups";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/data/" + name; }

  std::string dir_;
  // A name with nothing on disk yet: the first backup has to create the folder, which is how its
  // mode can be checked.
  std::string backups_;
};

TEST_F(QuestBackupTest, DefaultFolderFollowsXdgDataHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // An absolute XDG_DATA_HOME wins. Unset, empty and relative values fall back to .local/share
  // below HOME, and with neither variable the result is an empty string.
  const std::vector<Case> cases = {
      {"/x/data", "/home/u", "/x/data/orba2_quest/backups"},
      {nullptr, "/home/u", "/home/u/.local/share/orba2_quest/backups"},
      {"", "/home/u", "/home/u/.local/share/orba2_quest/backups"},
      {"relative/path", "/home/u", "/home/u/.local/share/orba2_quest/backups"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultBackupFolder(), c.expected);
  }
}

TEST_F(QuestBackupTest, ABackupIsTheWholeFileAsItIsNamedAfterItAndTheTime) {
  const Bytes before = Pattern(kSaveDataSize, 5);
  WriteAll(Path("save.bin"), before);
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  std::string backup;
  ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error)) << error.path << ": " << error.detail;

  EXPECT_EQ(fs::path(backup).parent_path(), fs::path(backups_));
  const std::string name = fs::path(backup).filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(save\.bin\.[0-9a-f]{32}\.\d{8}T\d{6}\.\d{9}Z\.bak)"))) << name;
  EXPECT_EQ(ReadAll(backup), before);
  EXPECT_EQ(fs::status(backups_).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(backup).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(BackupsOf(Path("save.bin"), backups_), std::vector<std::string>{backup});
  // The file itself is untouched and still held.
  EXPECT_EQ(ReadAll(Path("save.bin")), before);
  EXPECT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error)) << error.path << ": " << error.detail;
  EXPECT_EQ(ReadAll(backup), before);
}

TEST_F(QuestBackupTest, BackupsInTheSameSecondAreAllKeptAndTheNewest20Stay) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  // A file of the same name in another folder has backups of its own.
  fs::create_directory(Path("other"));
  WriteAll(Path("other/save.bin"), Pattern(100, 2));
  FileError error;
  std::string otherBackup;
  {
    auto other = OpenQuestFileForWriting(Path("other/save.bin"), true, error);
    ASSERT_TRUE(other && BackupQuestFile(*other, backups_, otherBackup, error)) << error.path << ": " << error.detail;
  }

  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  std::vector<std::string> made;
  // Makes five more backups than are kept, with a save to slot 1 after each so that the copies
  // differ in content.
  for (int i = 0; i < kBackupsKept + 5; ++i) {
    // Each backup holds the file as it was before that save.
    std::string backup;
    ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error)) << error.path << ": " << error.detail;
    made.push_back(backup);
    ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(static_cast<std::uint32_t>(i)), error));
  }
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size()) << "two backups got one name";
  const std::vector<std::string> kept(made.end() - kBackupsKept, made.end());
  EXPECT_EQ(BackupsOf(Path("save.bin"), backups_), kept);
  for (std::size_t i = 1; i < kept.size(); ++i) {
    Bytes expected = Pattern(kSaveDataSize, 1);
    // kept[i] is made[5 + i], taken just after the save of Block(5 + i - 1). For i = 1 that is
    // made[6], which holds Block(5).
    const QuestImage block = Block(static_cast<std::uint32_t>(made.size() - kept.size() + i - 1));
    std::copy(block.begin(), block.end(), expected.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[1]));
    EXPECT_EQ(ReadAll(kept[i]), expected) << kept[i];
  }
  EXPECT_EQ(BackupsOf(Path("other/save.bin"), backups_), std::vector<std::string>{otherBackup});
  // The extra one is the other save.bin's backup: pruning counts per file, not per folder.
  EXPECT_EQ(DirectoryEntries(backups_).size(), static_cast<std::size_t>(kBackupsKept + 1));
}

TEST_F(QuestBackupTest, ASaveCanMakeTheBackupFirst) {
  const Bytes before = Pattern(kSaveDataSize, 3);
  struct Case {
    const char* what;
    bool hardLinked;  // the save goes in place
  };
  for (const Case& c : {Case{"by rename", false}, Case{"in place", true}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(backups_);
    WriteAll(Path("save.bin"), before);
    if (c.hardLinked) fs::create_hard_link(Path("save.bin"), Path("second"));
    FileError error;
    auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    SaveOptions options;
    options.backup = true;
    options.backupFolder = backups_;
    SaveResult result;
    ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[2], Block(2), options, result, error))
        << error.path << ": " << error.detail;
    EXPECT_EQ(result.inPlace, c.hardLinked);
    ASSERT_FALSE(result.backupPath.empty());
    EXPECT_EQ(ReadAll(result.backupPath), before);
    EXPECT_EQ(BackupsOf(Path("save.bin"), backups_), std::vector<std::string>{result.backupPath});
    handle.reset();
    fs::remove(Path("second"));
  }

  // A file the save creates has nothing to back up.
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("new.que"), true, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  SaveOptions options;
  options.backup = true;
  options.backupFolder = backups_ + "-unused";
  SaveResult result;
  ASSERT_TRUE(WriteQuestImage(*handle, 0, Block(1), options, result, error)) << error.path << ": " << error.detail;
  EXPECT_EQ(result.backupPath, "");
  EXPECT_FALSE(fs::exists(backups_ + "-unused"));
}

TEST_F(QuestBackupTest, AFailedBackupStopsTheSave) {
  const Bytes before = Pattern(kSaveDataSize, 3);
  WriteAll(Path("save.bin"), before);
  WriteAll(dir_ + "/not-a-folder", Pattern(10, 1));
  struct Case {
    const char* what;
    std::string folder;
    std::string reason;
  };
  // A backups folder that is a link, or (as root) another user's folder,
  // is not used.
  fs::create_directory(dir_ + "/theirs");
  fs::create_directory_symlink(dir_ + "/theirs", dir_ + "/link");
  std::vector<Case> cases = {
      {"folder is a file", dir_ + "/not-a-folder", std::strerror(ENOTDIR)},
      {"folder below a file", dir_ + "/not-a-folder/backups", std::strerror(ENOTDIR)},
      {"a link to a folder", dir_ + "/link", "\"" + dir_ + "/link\" is a symbolic link"},
  };
  // Giving a folder to another user needs root, so this case is added just for such a run.
  if (geteuid() == 0) {
    fs::create_directory(dir_ + "/owned");
    ASSERT_EQ(chown((dir_ + "/owned").c_str(), 4242, 4242), 0);
    cases.push_back({"a folder of another user", dir_ + "/owned", "belongs to another user (4242)"});
  }
  const auto modified = fs::last_write_time(Path("save.bin"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileError error;
    auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    SaveOptions options;
    options.backup = true;
    options.backupFolder = c.folder;
    SaveResult result;
    EXPECT_FALSE(WriteQuestImage(*handle, kSlotOffsets[2], Block(2), options, result, error));
    // A failed backup has a code of its own, apart from FileWrite. The error names the quest file
    // in `path` and the backups folder in `folder`.
    EXPECT_EQ(error.code, ErrorCode::FileBackup);
    EXPECT_NE(error.path.find(Path("save.bin")), std::string::npos) << error.path << ": " << error.detail;
    EXPECT_NE(error.folder.find(c.folder), std::string::npos) << error.path << ": " << error.detail;
    EXPECT_NE(error.detail.find(c.reason), std::string::npos) << error.path << ": " << error.detail;
    EXPECT_EQ(ReadAll(Path("save.bin")), before);
    // Equal bytes alone would not rule out a rewrite with the same content; the unchanged time
    // does.
    EXPECT_EQ(fs::last_write_time(Path("save.bin")), modified);
    EXPECT_EQ(DirectoryEntries(dir_ + "/data"), std::vector<std::string>{"save.bin"});
    // The link was refused, so nothing may have been written to the folder behind it.
    EXPECT_EQ(DirectoryEntries(dir_ + "/theirs"), std::vector<std::string>{});
  }

  // A copy that cannot be written in full (the disk or a size limit) leaves
  // no half backup behind.
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  // The failure is armed after the file is open and switched off again with 0 below, because the
  // next backup on the same handle has to work.
  platform::FailCallForTest(platform::Call::WriteAt, ENOSPC, 2);
  std::string backup;
  EXPECT_FALSE(BackupQuestFile(*handle, backups_, backup, error));
  platform::FailCallForTest(platform::Call::WriteAt, 0);
  EXPECT_NE(error.detail.find(std::strerror(ENOSPC)), std::string::npos) << error.path << ": " << error.detail;
  EXPECT_EQ(DirectoryEntries(backups_), std::vector<std::string>{});
  // A backup killed midway leaves its temporary file; the next one clears it.
  WriteAll(backups_ + "/.orba-tmp-Killed", Pattern(10, 1));
  ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error)) << error.path << ": " << error.detail;
  EXPECT_EQ(DirectoryEntries(backups_), std::vector<std::string>{fs::path(backup).filename().string()});

  // Without a folder to use, it says so.
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  // An empty folder name asks for the default folder, and DefaultBackupFolder gives an empty
  // string when both variables are unset.
  EXPECT_FALSE(BackupQuestFile(*handle, "", backup, error));
  EXPECT_EQ(error.code, ErrorCode::FileBackup);
  EXPECT_NE(error.detail.find("HOME"), std::string::npos) << error.path << ": " << error.detail;
}

// The tag of earlier versions: FNV-1a of the full path folded to 32 bits.
std::uint32_t OldPathTag(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return static_cast<std::uint32_t>((hash >> 32) ^ (hash & 0xFFFFFFFFu));
}

TEST_F(QuestBackupTest, FilesOfOneNameInFoldersWhose32BitTagsMetKeepTheirBackupsApart) {
  // Two folders here whose save.bin shared a 32-bit tag: 5 backups of the
  // first, then 25 of the second, left the first none.
  std::map<std::uint32_t, int> seen;
  std::optional<std::pair<int, int>> met;
  for (int i = 0; !met && i < 400000; ++i) {
    const auto [at, fresh] = seen.try_emplace(OldPathTag(Path("d" + std::to_string(i) + "/save.bin")), i);
    if (!fresh) met = std::pair(at->second, i);
  }
  ASSERT_TRUE(met) << "no two folders met";
  const std::string first = "d" + std::to_string(met->first), second = "d" + std::to_string(met->second);
  std::map<std::string, std::vector<std::string>> made;
  for (const auto& [folder, count] : {std::pair(first, 5), std::pair(second, kBackupsKept + 5)}) {
    fs::create_directory(Path(folder));
    WriteAll(Path(folder + "/save.bin"), Pattern(kQuestImageSize, 3));
    FileError error;
    auto handle = OpenQuestFileForWriting(Path(folder + "/save.bin"), true, error);
    ASSERT_TRUE(handle) << error.detail;
    for (int i = 0; i < count; ++i) {
      std::string backup;
      ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error)) << error.detail;
      made[folder].push_back(backup);
    }
  }
  EXPECT_EQ(BackupsOf(Path(first + "/save.bin"), backups_), made[first]);
  EXPECT_EQ(BackupsOf(Path(second + "/save.bin"), backups_),
            std::vector<std::string>(made[second].end() - kBackupsKept, made[second].end()));
}

TEST_F(QuestBackupTest, ABackupKeepsThePathOfItsFileAndPruningLeavesAnotherFilesBackup) {
  WriteAll(Path("save.bin"), Pattern(kQuestImageSize, 4));
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), true, error);
  ASSERT_TRUE(handle) << error.detail;
  std::string first;
  ASSERT_TRUE(BackupQuestFile(*handle, backups_, first, error)) << error.detail;
  char kept[4096];
  const ssize_t length = getxattr(first.c_str(), "user.orba2_quest.source", kept, sizeof kept);
  if (length < 0) GTEST_SKIP() << "no user extended attributes here";
  EXPECT_EQ(std::string(kept, static_cast<std::size_t>(length)), fs::canonical(Path("save.bin")).string());

  // A backup named as this file's, but made of another file (as a backup
  // whose tag met this one's would be), is neither counted nor removed.
  const std::string stranger = fs::path(first).replace_filename(
      fs::path(first).filename().string().replace(fs::path(first).filename().string().size() - 14, 4, "0000"));
  fs::copy_file(first, stranger);
  const std::string elsewhere = "/elsewhere/save.bin";
  ASSERT_EQ(setxattr(stranger.c_str(), "user.orba2_quest.source", elsewhere.data(), elsewhere.size(), 0), 0);
  std::vector<std::string> made = {first};
  for (int i = 1; i < kBackupsKept + 3; ++i) {
    std::string backup;
    ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error)) << error.detail;
    made.push_back(backup);
  }
  EXPECT_TRUE(fs::exists(stranger));
  EXPECT_EQ(BackupsOf(Path("save.bin"), backups_), std::vector<std::string>(made.end() - kBackupsKept, made.end()));
}

TEST_F(QuestBackupTest, ALongFileNameGetsABackupToo) {
  // 255 bytes is the longest name common Linux file systems allow. Adding tag, time and suffix
  // would go past that, so the backup's name has to shorten the original part.
  const std::string longName(255, 'b');
  WriteAll(Path(longName), Pattern(kQuestImageSize, 1));
  FileError error;
  auto handle = OpenQuestFileForWriting(Path(longName), true, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  std::string backup;
  ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error)) << error.path << ": " << error.detail;
  EXPECT_LE(fs::path(backup).filename().string().size(), 255u);
  EXPECT_EQ(ReadAll(backup), Pattern(kQuestImageSize, 1));
}

// Sets the modification time of `path` to `seconds` after the epoch.
void SetModified(const std::string& path, std::int64_t seconds) {
  // Element 0 is the access time and element 1 the modification time.
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Names dated far in the future (a clock set ahead, or anyone who can write
// there) do not make a new backup the oldest: pruning goes by when a file
// was written, counts only this user's regular files, and never takes the
// backup just made.
TEST_F(QuestBackupTest, BackupsNobodyCanMakeVanish) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  std::string first;
  ASSERT_TRUE(BackupQuestFile(*handle, backups_, first, error)) << error.path << ": " << error.detail;
  // "save.bin.<tag>": the name without its time and suffix.
  const std::string firstName = fs::path(first).filename().string();
  const std::string prefix =
      firstName.substr(0, firstName.size() - std::string(".20261224T070506.123456789Z.bak").size());
  std::vector<std::string> planted;
  for (int i = 0; i < kBackupsKept; ++i) {
    planted.push_back(backups_ + "/" + prefix + ".2099" + std::to_string(10 + i) + "01T000000.000000000Z.bak");
    WriteAll(planted.back(), Pattern(10, 9));
    SetModified(planted.back(), 1000000000 + i);  // written long ago, whatever the name says
  }
  std::string made;
  ASSERT_TRUE(BackupQuestFile(*handle, backups_, made, error)) << error.path << ": " << error.detail;
  EXPECT_TRUE(fs::exists(made));
  EXPECT_TRUE(fs::exists(first));  // newer than every planted one
  EXPECT_FALSE(fs::exists(planted[0]));
  EXPECT_FALSE(fs::exists(planted[1]));
  std::vector<std::string> order = BackupsOf(Path("save.bin"), backups_);
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kBackupsKept));
  EXPECT_EQ(order.back(), made);
  EXPECT_EQ(order[order.size() - 2], first);

  // Entries this program did not make are neither counted nor removed: a
  // folder with a backup's name, and (as root) another user's file.
  const std::string folderNamed = backups_ + "/" + prefix + ".20000101T000000.000000000Z.bak";
  fs::create_directory(folderNamed);
  const bool root = geteuid() == 0;
  const std::string theirs = backups_ + "/" + prefix + ".20000101T000000.000000001Z.bak";
  if (root) {
    WriteAll(theirs, Pattern(10, 3));
    ASSERT_EQ(chown(theirs.c_str(), 4242, 4242), 0);
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(BackupQuestFile(*handle, backups_, made, error));
  EXPECT_TRUE(fs::is_directory(folderNamed));
  if (root) {
    EXPECT_TRUE(fs::exists(theirs));
  }
  order = BackupsOf(Path("save.bin"), backups_);
  EXPECT_EQ(order.size(), static_cast<std::size_t>(kBackupsKept));
  EXPECT_EQ(order.back(), made);
}

// A run of saves (a batch) lists each folder once: stale temporary files a
// killed save left are removed by its first save there, backups made before
// the run count when a file is pruned, other files' backups stay, and a
// temporary file that appears after the run looked stays for the next run.
// Its backups become durable with one sync of their folder.
TEST_F(QuestBackupTest, ARunListsEachFolderOnceAndStillPrunesAndSweeps) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  WriteAll(Path("b.que"), Pattern(kQuestImageSize, 2));
  FileError error;
  std::vector<std::string> before;
  {
    auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    for (int i = 0; i < kBackupsKept - 2; ++i) {
      std::string backup;
      ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error)) << error.path << ": " << error.detail;
      before.push_back(backup);
    }
  }
  WriteAll(Path(".orba-tmp-Kill01"), Pattern(10, 1));
  WriteAll(backups_ + "/.orba-tmp-Kill02", Pattern(10, 1));

  SaveRun run;
  std::vector<std::string> made;
  for (int i = 0; i < 5; ++i) {
    for (const char* name : {"save.bin", "b.que"}) {
      const bool que = std::string(name) == "b.que";
      auto handle = OpenQuestFileForWriting(Path(name), que, error);
      ASSERT_TRUE(handle) << error.path << ": " << error.detail;
      SaveOptions options;
      options.backup = true;
      options.backupFolder = backups_;
      options.run = &run;
      SaveResult result;
      ASSERT_TRUE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[1], Block(static_cast<std::uint32_t>(i)), options,
                                  result, error))
          << error.path << ": " << error.detail;
      if (!que) made.push_back(result.backupPath);
    }
    if (i == 0) {
      EXPECT_FALSE(fs::exists(Path(".orba-tmp-Kill01")));
      EXPECT_FALSE(fs::exists(backups_ + "/.orba-tmp-Kill02"));
      WriteAll(Path(".orba-tmp-Later1"), Pattern(10, 1));
    }
  }
  std::vector<std::string> kept(before.begin() + 3, before.end());
  kept.insert(kept.end(), made.begin(), made.end());
  EXPECT_EQ(BackupsOf(Path("save.bin"), backups_), kept);
  EXPECT_EQ(BackupsOf(Path("b.que"), backups_).size(), 5u);
  EXPECT_TRUE(fs::exists(Path(".orba-tmp-Later1")));

  // A backup of the run waits for FinishBackups to be synced and named; one
  // that cannot be synced is not kept.
  auto handle = OpenQuestFileForWriting(Path("b.que"), true, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  std::string backup;
  std::vector<std::string> finished;
  ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error, &run)) << error.path << ": " << error.detail;
  EXPECT_EQ(backup, "");
  EXPECT_EQ(run.StagedBackups(), 1u);
  EXPECT_EQ(BackupsOf(Path("b.que"), backups_).size(), 5u);
  platform::FailCallForTest(platform::Call::Sync, EIO);
  EXPECT_FALSE(run.FinishBackups(finished, error));
  platform::FailCallForTest(platform::Call::Sync, 0);
  EXPECT_EQ(error.code, ErrorCode::FileBackup);
  EXPECT_EQ(error.folder, backups_);
  EXPECT_EQ(error.path, Path("b.que"));
  EXPECT_TRUE(TempFilesIn(backups_).empty());
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(BackupQuestFile(*handle, backups_, backup, error, &run)) << error.path << ": " << error.detail;
  ASSERT_TRUE(run.FinishBackups(finished, error)) << error.path << ": " << error.detail;
  ASSERT_EQ(finished.size(), 2u);
  const std::vector<std::string> all = BackupsOf(Path("b.que"), backups_);
  EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()), finished);
  EXPECT_EQ(all.size(), 7u);
  EXPECT_EQ(ReadAll(finished[1]), ReadAll(Path("b.que")));
}

// The program's own folder above the default backups folder must be a real
// folder too (the backups folder itself: AFailedBackupStopsTheSave); our
// folders open to others are narrowed to 0700.
TEST_F(QuestBackupTest, OurFoldersAreNarrowedAndMustBeRealFolders) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 3));
  fs::create_directory(dir_ + "/theirs");
  // Our own folders, made with wider modes: narrowed, and used.
  ScopedEnv xdg("XDG_DATA_HOME", (dir_ + "/xdg").c_str());
  fs::create_directories(dir_ + "/xdg/orba2_quest/backups");
  // Modes are set in a separate step because create_directories is subject to the umask.
  fs::permissions(dir_ + "/xdg/orba2_quest", fs::perms::all);
  fs::permissions(dir_ + "/xdg/orba2_quest/backups", fs::perms::owner_all | fs::perms::group_read |
                                                         fs::perms::group_exec | fs::perms::others_read |
                                                         fs::perms::others_exec);
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  std::string backup;
  // The empty folder name leads to orba2_quest/backups below XDG_DATA_HOME.
  ASSERT_TRUE(BackupQuestFile(*handle, "", backup, error)) << error.path << ": " << error.detail;
  EXPECT_EQ(fs::status(dir_ + "/xdg/orba2_quest").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir_ + "/xdg/orba2_quest/backups").permissions() & fs::perms::all, fs::perms::owner_all);

  // The program's own folder as a link is refused too.
  fs::remove_all(dir_ + "/xdg/orba2_quest");
  fs::create_directory_symlink(dir_ + "/theirs", dir_ + "/xdg/orba2_quest");
  EXPECT_FALSE(BackupQuestFile(*handle, "", backup, error));
  // The message names the program's folder and not the backups folder below it, which does not
  // exist behind the link.
  EXPECT_NE(error.detail.find("orba2_quest\" is a symbolic link"), std::string::npos) << error.detail;
}

// The listing of a file's backups: each backup of that file (none of the
// file of the same name elsewhere), newest first, with the time it was
// written and its size; still found once the file is gone.
TEST_F(QuestBackupTest, TheBackupsOfAFileAreListedNewestFirstAlsoOnceItIsGone) {
  fs::create_directory(Path("other"));
  WriteAll(Path("other/save.bin"), Pattern(kQuestImageSize, 9));
  FileError error;
  std::string otherBackup;
  {
    auto other = OpenQuestFileForWriting(Path("other/save.bin"), true, error);
    ASSERT_TRUE(other && BackupQuestFile(*other, backups_, otherBackup, error)) << error.detail;
  }
  std::vector<std::string> made;
  for (std::size_t size : {kQuestImageSize, kSaveDataSize, kQuestImageSize + 7}) {
    WriteAll(Path("save.bin"), Pattern(size, static_cast<std::uint32_t>(size)));
    auto handle = OpenQuestFileForWriting(Path("save.bin"), true, error);
    std::string backup;
    ASSERT_TRUE(handle && BackupQuestFile(*handle, backups_, backup, error)) << error.detail;
    made.push_back(backup);
  }

  const auto expectListed = [&] {
    const std::vector<BackupFile> listed = ListBackups(Path("save.bin"), backups_);
    ASSERT_EQ(listed.size(), 3u);
    const std::size_t sizes[] = {kQuestImageSize + 7, kSaveDataSize, kQuestImageSize};
    for (std::size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(listed[i].path, made[2 - i]);
      EXPECT_EQ(listed[i].size, static_cast<std::int64_t>(sizes[i]));
      struct stat status {};
      ASSERT_EQ(::stat(listed[i].path.c_str(), &status), 0);
      EXPECT_EQ(listed[i].seconds, status.st_mtim.tv_sec);
      EXPECT_EQ(listed[i].nanoseconds, status.st_mtim.tv_nsec);
      if (i > 0)
        EXPECT_GE(std::tie(listed[i - 1].seconds, listed[i - 1].nanoseconds),
                  std::tie(listed[i].seconds, listed[i].nanoseconds));
    }
  };
  expectListed();
  fs::remove(Path("save.bin"));
  expectListed();
  EXPECT_TRUE(ListBackups(Path("never.bin"), backups_).empty());
  EXPECT_TRUE(ListBackups(Path("save.bin"), dir_ + "/no-such-folder").empty());
}

// Whose backup a file is: the path it keeps, or where it keeps none, its
// name; a backup of the file of the same name in another folder, or any
// other file, is not the file's.
TEST_F(QuestBackupTest, ABackupIsTheFilesWhenItKeepsItsPathOrBearsItsName) {
  fs::create_directory(Path("other"));
  WriteAll(Path("save.bin"), Pattern(kQuestImageSize, 1));
  WriteAll(Path("other/save.bin"), Pattern(kQuestImageSize, 2));
  FileError error;
  std::string mine, theirs;
  for (auto [name, backup] : {std::pair{"save.bin", &mine}, std::pair{"other/save.bin", &theirs}}) {
    auto handle = OpenQuestFileForWriting(Path(name), true, error);
    ASSERT_TRUE(handle && BackupQuestFile(*handle, backups_, *backup, error)) << error.detail;
  }
  EXPECT_EQ(OriginOfBackup(mine, Path("save.bin")).owner, BackupOwner::ThisFile);
  const BackupOrigin other = OriginOfBackup(theirs, Path("save.bin"));
  EXPECT_EQ(other.owner, BackupOwner::OtherFile);
  const bool keepsPaths = !other.source.empty();
  if (keepsPaths) EXPECT_EQ(other.source, fs::canonical(Path("other/save.bin")).string());
  WriteAll(Path("stray.bak"), Pattern(kQuestImageSize, 1));
  EXPECT_EQ(OriginOfBackup(Path("stray.bak"), Path("save.bin")).owner, BackupOwner::OtherFile);
  if (!keepsPaths) GTEST_SKIP() << "no user extended attributes here";

  // Without the path kept, the name decides; a copy under another name
  // keeps the path it was made of.
  ASSERT_EQ(removexattr(mine.c_str(), "user.orba2_quest.source"), 0);
  ASSERT_EQ(removexattr(theirs.c_str(), "user.orba2_quest.source"), 0);
  EXPECT_EQ(OriginOfBackup(mine, Path("save.bin")).owner, BackupOwner::ThisFile);
  EXPECT_EQ(OriginOfBackup(theirs, Path("save.bin")), (BackupOrigin{BackupOwner::OtherFile, ""}));
  const std::string elsewhere = Path("other/save.bin");
  ASSERT_EQ(setxattr(mine.c_str(), "user.orba2_quest.source", elsewhere.data(), elsewhere.size(), 0), 0);
  EXPECT_EQ(OriginOfBackup(mine, Path("save.bin")).owner, BackupOwner::OtherFile);
  // The file gone, its backups are still its own.
  fs::remove(Path("other/save.bin"));
  EXPECT_EQ(OriginOfBackup(mine, elsewhere).owner, BackupOwner::ThisFile);
}

}  // namespace
}  // namespace orba
