/*
 * Exercises opening, reading and saving quest images on real files in a temporary folder. A
 * typical test writes a known byte pattern, opens a handle, reads or saves one block through it,
 * then compares the whole file and the folder listing with an expected copy, so stray writes and
 * leftover temporary files both show. Locks and user rights are tried from forked children, which
 * report back through their exit status. Rare failures come from hooks in the platform layer;
 * these are armed after the handle is open and taken away again before later saves that must work.
 */
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/FileKind.h"
#include "storage/FilePlatform.h"
#include "storage/QuestFile.h"
#include "util/ByteFiles.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A save beyond `ulimit -f` must fail with EFBIG, not end the process.
const bool kIgnoreFileSizeSignal = (std::signal(SIGXFSZ, SIG_IGN), true);

using test::DirectoryEntries;
using test::kSaveDataSize;
using test::Pattern;
using test::ReadAll;
using test::WithSlot;
using test::WriteAll;

// Shifts the seed so that blocks and file patterns ask for different ones: Block(4) uses seed
// 1004, while the tests give Pattern seeds from 1 to 77. The tests call this again with the same
// seed instead of keeping a copy, so equal seeds must give equal blocks.
QuestImage Block(std::uint32_t seed) { return test::PatternBlock(seed + 1000); }

// Runs `body` in a child process and returns its exit status; flock belongs
// to an open file description, so only another process sees the lock.
template <typename Body>
int InChild(Body body) {
  // The child gets a copy of the test's memory, so nothing it changes there, such as a FileError
  // or a failed assertion, reaches the parent. The exit status is the one result, and it keeps
  // just the low eight bits, so bodies must return values from 0 to 255.
  pid_t pid = fork();
  // _exit skips static destructors, buffered output and the rest of the test. A plain return would
  // let the child run on into TearDown and delete the folder that the parent still uses.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // 100 stands for a child that a signal ended. The bodies here return small codes, or 90 from
  // AsUser, so it can't be mistaken for one of them.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Runs `body` in a child process as another user with the given groups.
template <typename Body>
int AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, Body body) {
  // The identity is changed in the child, so the test process itself stays root and can still
  // inspect and delete the files afterwards.
  return InChild([&] {
    // The order matters: once the user id is an ordinary one, the process may no longer set its
    // groups. Setting the real, effective and saved ids together leaves no root id to fall back to
    // during the body.
    if (setgroups(groups.size(), groups.data()) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0) {
      // Tells a failed change of user from the codes that the bodies return.
      return 90;
    }
    return body();
  });
}

// Gives a test its own empty folder and a known umask, and puts both right afterwards. GoogleTest
// makes a new fixture object for each test, so the two fields carry nothing over.
class QuestFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen letters over the six X's, so the string must be writable and holds
    // the real folder name after the call. The folder is created with mode 0700, which is why
    // tests that switch user open it up first.
    std::string pattern = (fs::temp_directory_path() / "questfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Fixes the mode of new files whatever the caller's shell has set: 0666 with mask 022 gives
    // 0644, the mode that the QUE save test expects for a file it creates.
    oldMask_ = umask(022);
  }
  void TearDown() override {
    // The mask belongs to the whole process and would otherwise carry over into the tests that run
    // next.
    umask(oldMask_);
    // Rights are given back before anything is deleted, because an ordinary user can't remove
    // entries from a folder without write permission, such as the 0555 one that a test here
    // leaves.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    // The iterator enters a folder only when it advances, after the loop body has run, so the
    // rights added below are in place in time for the descent.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      // is_directory follows links, so the second test is needed: without it, a link to a folder
      // would have the permissions of its target changed, even outside the test folder.
      if (entry.is_directory() && !entry.is_symlink()) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
      }
    }
    fs::remove_all(dir_);
  }
  // The name may itself hold a folder, as in "real/save.bin"; the result is absolute as long as
  // the temporary path is.
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  mode_t oldMask_ = 0;
};

TEST(QuestFileLayout, SlotOffsetsFollowEachOtherWithoutGap) {
  // The first offset is that of a QUE file, whose block starts at byte 0; the other three are the
  // slots of a save-data file. With blocks of 26640 bytes, 262144 + 26640 = 288784 and 288784 +
  // 26640 = 315424.
  const std::size_t expected[4] = {0, 262144, 288784, 315424};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kSlotOffsets[i], expected[i]) << i;
  // Starts at 1 because the step from the QUE offset to slot 1 is 262144 bytes, not one block. The
  // two steps checked are 2 to 1 and 3 to 2, both 26640.
  for (int i = 1; i < 3; ++i) EXPECT_EQ(kSlotOffsets[i + 1] - kSlotOffsets[i], kQuestImageSize) << i;
}

TEST_F(QuestFileTest, ReadsTheBlockAtEachPlace) {
  Bytes file = Pattern(kSaveDataSize, 7);
  // Each slot gets a different block, so a read that lands on the wrong slot can't pass.
  for (int slot = 1; slot <= 3; ++slot) file = WithSlot(file, kSlotOffsets[slot], Block(slot));
  WriteAll(Path("save.bin"), file);

  // A new handle is opened for each offset and closed at the end of the round, so no read depends
  // on where an earlier one stopped.
  for (std::size_t offset : kSlotOffsets) {
    FileError error;
    auto handle = OpenQuestFileForReading(Path("save.bin"), error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    QuestImage image{};
    ASSERT_TRUE(ReadQuestImage(*handle, offset, image, error)) << error.path << ": " << error.detail;
    // Compared with the file's own bytes rather than with Block, since offset 0 holds plain
    // pattern and no block was put there.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(offset)))
        << "offset " << offset;
  }
}

TEST_F(QuestFileTest, ShortFileGivesTheBytesItHasThenZeros) {
  struct Case {
    const char* what;
    std::size_t fileSize;
    std::size_t offset;
  };
  // Worked through for slot 2: the file has 288784 + 1000 = 289784 bytes, so the read gives 1000
  // real bytes and then 25640 zeros. Slot 3 starts at 315424, past that end, and comes back as
  // zeros alone; that counts as success, not as a read error.
  const std::vector<Case> cases = {
      {"empty QUE file", 0, 0},
      {"one byte", 1, 0},
      {"QUE file cut short", 100, 0},
      {"exactly one block", kQuestImageSize, 0},
      {"save-data file cut inside slot 2", kSlotOffsets[2] + 1000, kSlotOffsets[2]},
      {"slot 3 wholly beyond the end", kSlotOffsets[2] + 1000, kSlotOffsets[3]},
      {"file ending where slot 1 starts", kSlotOffsets[1], kSlotOffsets[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = Pattern(c.fileSize, 3);
    WriteAll(Path("short"), file);
    Bytes expected(kQuestImageSize, 0);
    // Stops at whichever comes first, the end of the block or the end of the file. For slot 3 the
    // first test is already 315424 < 289784, so nothing is copied and the expected block stays
    // zero.
    for (std::size_t i = 0; i < kQuestImageSize && c.offset + i < file.size(); ++i) expected[i] = file[c.offset + i];

    FileError error;
    auto handle = OpenQuestFileForReading(Path("short"), error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    QuestImage image = Block(9);  // the read must overwrite every byte
    ASSERT_TRUE(ReadQuestImage(*handle, c.offset, image, error)) << error.path << ": " << error.detail;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), expected.begin()));
  }
}

// The opposite of the short-file rule: a read that really fails must report it and hand back the
// caller's image as it was, not half filled or zeroed.
TEST_F(QuestFileTest, FailedReadLeavesTheImageUntouched) {
  WriteAll(Path("q.que"), Pattern(kQuestImageSize, 1));
  FileError error;
  auto handle = OpenQuestFileForReading(Path("q.que"), error);
  ASSERT_TRUE(handle);
  QuestImage image = Block(4);
  // Adding the block size to this offset would wrap round past zero. It must be refused as a read
  // error, not taken for a place beyond the end, which would give zeros and success.
  EXPECT_FALSE(ReadQuestImage(*handle, SIZE_MAX - 10, image, error));
  EXPECT_EQ(error.code, ErrorCode::FileRead);
  EXPECT_NE(error.path.find(Path("q.que")), std::string::npos) << error.path << ": " << error.detail;
  EXPECT_EQ(image, Block(4));
}

// A QUE save replaces the whole file, so whatever was there before, missing, shorter or much
// longer, the result is one block and nothing after it.
TEST_F(QuestFileTest, QueSaveLeavesExactlyOneBlock) {
  struct Case {
    const char* what;
    long oldSize;  // -1: no file yet
  };
  const std::vector<Case> cases = {{"new file", -1},
                                   {"empty file", 0},
                                   {"short file", 100},
                                   {"one block", kQuestImageSize},
                                   {"save-data file", kSaveDataSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing a file that isn't there is not an error, so the first round, which has none, passes
    // through here too.
    fs::remove(Path("q.que"));
    if (c.oldSize >= 0) WriteAll(Path("q.que"), Pattern(static_cast<std::size_t>(c.oldSize), 5));

    FileError error;
    // The flag marks a QUE save: it may create the file, and it leaves one block in it. With false
    // the call prepares a slot save, which needs a file that exists.
    auto handle = OpenQuestFileForWriting(Path("q.que"), true, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    ASSERT_TRUE(WriteQuestImage(*handle, 0, Block(1), error)) << error.path << ": " << error.detail;
    Bytes saved = ReadAll(Path("q.que"));
    ASSERT_EQ(saved.size(), kQuestImageSize);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), Block(1).begin()));
    // The listing shows that the temporary file of the save has gone as well.
    EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"q.que"});
  }
  // A created file is an ordinary file with the usual permissions.
  fs::remove(Path("q.que"));
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("q.que"), true, error);
  ASSERT_TRUE(handle && WriteQuestImage(*handle, 0, Block(1), error));
  struct stat st;
  ASSERT_EQ(stat(Path("q.que").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // 07777 strips the file type and leaves the permission and set-id bits. The save must not leave
  // the tighter mode that a temporary file may have had.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(QuestFileTest, SlotSaveChangesOnlyThatSlot) {
  struct Case {
    const char* what;
    std::size_t fileSize;
  };
  // The shorter files make the save grow the file. With 1000 bytes and slot 1 at 262144, there are
  // 261144 bytes between the old end and the block.
  const std::vector<Case> cases = {
      {"whole save-data file", kSaveDataSize},
      {"file ending inside slot 2", kSlotOffsets[2] + 1000},
      {"file shorter than slot 1", 1000},
  };
  for (const Case& c : cases) {
    for (int slot = 1; slot <= 3; ++slot) {
      SCOPED_TRACE(std::string(c.what) + ", slot " + std::to_string(slot));
      // Written afresh for every slot, so a slot is tested against the original bytes and not
      // against the result of the round before.
      Bytes before = Pattern(c.fileSize, 11);
      WriteAll(Path("save.bin"), before);

      FileError error;
      auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
      ASSERT_TRUE(handle) << error.path << ": " << error.detail;
      ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[slot], Block(slot), error))
          << error.path << ": " << error.detail;
      // Comparing the whole file proves that bytes before and after the slot survived, which
      // reading the slot alone would not show.
      EXPECT_EQ(ReadAll(Path("save.bin")), WithSlot(before, kSlotOffsets[slot], Block(slot)));
      EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"save.bin"});
    }
  }
}

// A save may put a new file under the name, so the handle must move on to that file. Reading
// through the handle and saving a second time both depend on it.
TEST_F(QuestFileTest, OneHandleReadsWhatItSavedAndKeepsEarlierSaves) {
  Bytes before = Pattern(kSaveDataSize, 2);
  WriteAll(Path("save.bin"), before);
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;

  QuestImage image{};
  ASSERT_TRUE(ReadQuestImage(*handle, kSlotOffsets[2], image, error));
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[2], Block(2), error)) << error.path << ": " << error.detail;
  // Must give the saved block and not the bytes of the file that was first opened, which may by
  // now have lost its name.
  ASSERT_TRUE(ReadQuestImage(*handle, kSlotOffsets[2], image, error));
  EXPECT_EQ(image, Block(2));
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[3], Block(3), error)) << error.path << ": " << error.detail;
  // Both blocks must be present. A second save built from the file as it was at opening would
  // bring the old slot 2 back.
  EXPECT_EQ(ReadAll(Path("save.bin")),
            WithSlot(WithSlot(before, kSlotOffsets[2], Block(2)), kSlotOffsets[3], Block(3)));
}

TEST_F(QuestFileTest, OpenFailures) {
  mkdir(Path("folder").c_str(), 0755);
  // An ordinary open of a FIFO blocks until the other end is opened, and nobody does that here. If
  // the open under test waited in that way, the test would hang instead of failing.
  mkfifo(Path("fifo").c_str(), 0644);
  struct Case {
    const char* what;
    std::string path;
    // Selects the function and the flag: Read opens for reading, WriteQue opens for writing with
    // true, WriteSlot with false.
    enum { Read, WriteQue, WriteSlot } mode;
    // A part of the expected detail text; a match anywhere in it is enough.
    const char* reason;
  };
  // A missing file is refused for reading and for a slot save but has no QUE case, since a QUE
  // save may create it. A missing folder is refused already at opening.
  const std::vector<Case> cases = {
      {"missing file, read", Path("missing.bin"), Case::Read, "No such file"},
      {"missing file, slot save", Path("missing.bin"), Case::WriteSlot, "No such file"},
      {"missing directory, QUE save", Path("nodir/q.que"), Case::WriteQue, "directory"},
      {"directory, read", Path("folder"), Case::Read, "directory"},
      {"directory, QUE save", Path("folder"), Case::WriteQue, "directory"},
      {"directory, slot save", Path("folder"), Case::WriteSlot, "directory"},
      {"device, read", "/dev/zero", Case::Read, "device"},
      {"device, slot save", "/dev/zero", Case::WriteSlot, "device"},
      {"FIFO, read", Path("fifo"), Case::Read, "FIFO"},
      {"FIFO, QUE save", Path("fifo"), Case::WriteQue, "FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileError error;
    QuestFileHandle handle = c.mode == Case::Read ? OpenQuestFileForReading(c.path, error)
                                                  : OpenQuestFileForWriting(c.path, c.mode == Case::WriteQue, error);
    EXPECT_FALSE(handle);
    EXPECT_EQ(error.code, ErrorCode::FileOpen);
    EXPECT_NE(error.path.find(c.path), std::string::npos) << error.path << ": " << error.detail;
    EXPECT_NE(error.detail.find(c.reason), std::string::npos) << error.path << ": " << error.detail;
  }
  // Nothing was created on the way.
  EXPECT_EQ(DirectoryEntries(dir_), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(QuestFileTest, ReadersShareAndAWriterHasTheFileAlone) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  // The children's answers. None is 0, so a child that merely ended well isn't counted as an
  // answer.
  enum { kFailedInUse = 1, kOpened = 2, kOther = 3 };
  // Another process's open that does not wait.
  auto tryOpen = [this](int mode) {
    return InChild([&] {
      FileError error;
      // The last argument is the time to wait for the lock; 0 makes a busy file fail at once.
      // Without it, a refused open could hold up the test before it answered.
      QuestFileHandle h = mode == 0   ? OpenQuestFileForReading(Path("save.bin"), error, 0)
                          : mode == 1 ? OpenQuestFileForWriting(Path("save.bin"), false, error, 0)
                                      : OpenQuestFileForWriting(Path("save.bin"), true, error, 0);
      // The handle is closed as the lambda returns, so a successful attempt leaves no lock behind
      // for the next one.
      if (h) return static_cast<int>(kOpened);
      // Being refused isn't enough: the error must be the in-use kind and name the file. Other
      // failures count as kOther and fail the test.
      bool inUse = error.code == ErrorCode::FileInUse && error.path.find(Path("save.bin")) != std::string::npos;
      return static_cast<int>(inUse ? kFailedInUse : kOther);
    });
  };
  struct Holder {
    const char* what;
    bool forWriting;
    bool saveFirst;  // the lock must also cover the file a save renamed into place
    int readerGets;  // what a second reader gets while the holder is open
  };
  // A reader lets another reader in but keeps writers out; a writer keeps out both. The third row
  // saves first, because a lock on the old file alone would no longer guard the name after a
  // rename.
  const std::vector<Holder> holders = {{"reader", false, false, kOpened},
                                       {"slot writer", true, false, kFailedInUse},
                                       {"slot writer after a save", true, true, kFailedInUse}};
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.what);
    FileError error;
    auto held = holder.forWriting ? OpenQuestFileForWriting(Path("save.bin"), false, error)
                                  : OpenQuestFileForReading(Path("save.bin"), error);
    ASSERT_TRUE(held) << error.path << ": " << error.detail;
    if (holder.saveFirst) {
      ASSERT_TRUE(WriteQuestImage(*held, kSlotOffsets[1], Block(1), error)) << error.path << ": " << error.detail;
    }
    EXPECT_EQ(tryOpen(0), holder.readerGets);
    // Both kinds of writer are refused whoever holds the file, even if the holder only reads.
    for (int mode = 1; mode < 3; ++mode) EXPECT_EQ(tryOpen(mode), kFailedInUse) << "mode " << mode;
    // Dropping the handle must release the lock, also the one on a file that a save brought in.
    // The three attempts below would otherwise still be refused.
    held.reset();
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(tryOpen(mode), kOpened) << "mode " << mode;
  }
}

TEST_F(QuestFileTest, SaveThroughSymbolicLinkWritesTheTarget) {
  mkdir(Path("real").c_str(), 0755);
  struct Case {
    const char* what;
    bool wholeFile;
    bool targetExists;
  };
  const std::vector<Case> cases = {
      {"slot save", false, true}, {"QUE save", true, true}, {"QUE save, dangling link", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove takes away a link itself and not what it points to, so the target and both links are
    // cleared separately, ready for symlink, which fails if the name exists.
    fs::remove(Path("real/save.bin"));
    fs::remove(Path("link1"));
    fs::remove(Path("link2"));
    Bytes before = Pattern(kSaveDataSize, 6);
    if (c.targetExists) WriteAll(Path("real/save.bin"), before);
    // A chain of two links, the first one relative.
    ASSERT_EQ(symlink("real/save.bin", Path("link1").c_str()), 0);
    // The second link is absolute while the first is relative to its own folder, so the save has
    // to resolve both kinds to reach real/save.bin.
    ASSERT_EQ(symlink(Path("link1").c_str(), Path("link2").c_str()), 0);

    FileError error;
    auto handle = OpenQuestFileForWriting(Path("link2"), c.wholeFile, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    // A QUE file has its one block at 0; the slot save uses slot 2.
    std::size_t offset = c.wholeFile ? 0 : kSlotOffsets[2];
    ASSERT_TRUE(WriteQuestImage(*handle, offset, Block(2), error)) << error.path << ": " << error.detail;

    // A rename onto the name that was given would have put a regular file where the link stood and
    // left the real file unchanged.
    EXPECT_TRUE(fs::is_symlink(Path("link1")));
    EXPECT_TRUE(fs::is_symlink(Path("link2")));
    EXPECT_EQ(fs::read_symlink(Path("link1")), "real/save.bin");
    const QuestImage block = Block(2);
    // In the dangling case nothing was written beforehand, but that is a QUE save, whose result
    // doesn't depend on the old bytes.
    Bytes expected = c.wholeFile ? Bytes(block.begin(), block.end()) : WithSlot(before, offset, block);
    EXPECT_EQ(ReadAll(Path("real/save.bin")), expected);
    // The temporary file belongs beside the real file, not beside the link, so this is the folder
    // to look in for leftovers.
    EXPECT_EQ(DirectoryEntries(Path("real")), std::vector<std::string>{"save.bin"});
  }
}

TEST_F(QuestFileTest, SaveKeepsPermissionsAndOwner) {
  // None of these equals 0644, which a new file gets under the test's umask, so a save that
  // forgets to copy the mode is caught. 0664 also has the group write bit that umask 022 would
  // strip.
  const std::vector<mode_t> modes = {0600, 0640, 0604, 0664};
  for (mode_t mode : modes) {
    SCOPED_TRACE(mode);
    WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
    ASSERT_EQ(chmod(Path("save.bin").c_str(), mode), 0);
    // Giving a file to another user needs root, so without it the owner checks are left out and
    // the mode alone is tested.
    bool root = geteuid() == 0;
    if (root) {
      ASSERT_EQ(chown(Path("save.bin").c_str(), 1234, 5678), 0);
    }

    FileError error;
    // The QUE save works on the file that the slot save left, so mode and owner have to survive
    // two saves in a row.
    for (bool que : {false, true}) {
      auto handle = OpenQuestFileForWriting(Path("save.bin"), que, error);
      ASSERT_TRUE(handle) << error.path << ": " << error.detail;
      ASSERT_TRUE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[1], Block(1), error))
          << error.path << ": " << error.detail;
      struct stat st;
      ASSERT_EQ(stat(Path("save.bin").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
      if (root) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
      }
    }
  }
}

// Sets a soft file-size limit for the life of the object.
class FileSizeLimit {
 public:
  // Lowers the soft limit and leaves the hard one alone, since an ordinary process may raise its
  // soft limit again only up to the hard one.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit holds for the whole process, so it has to go before the test writes its next file.
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST_F(QuestFileTest, FailedSaveUnderSizeLimitLeavesTargetUntouched) {
  for (bool que : {false, true}) {
    SCOPED_TRACE(que ? "QUE save" : "slot save");
    Bytes before = Pattern(kSaveDataSize, 8);
    WriteAll(Path("save.bin"), before);
    FileError error;
    auto handle = OpenQuestFileForWriting(Path("save.bin"), que, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    bool saved;
    {
      // Both limits lie below what the save has to write: a QUE block is 26640 bytes against
      // 10000, and slot 3 starts at 315424 against 200000. The inner braces end the limit before
      // the next round prepares its full-size file.
      FileSizeLimit limit(que ? 10000 : 200000);
      saved = WriteQuestImage(*handle, que ? 0 : kSlotOffsets[3], Block(3), error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error.code, ErrorCode::FileWrite);
    // The system's own reason must come through to the user. This works because SIGXFSZ is
    // ignored, so the write returns an error.
    EXPECT_NE(error.detail.find(std::strerror(EFBIG)), std::string::npos) << error.path << ": " << error.detail;
    EXPECT_NE(error.path.find(Path("save.bin")), std::string::npos) << error.path << ": " << error.detail;
    // The old file keeps its full length even for the QUE save, which was going to cut it to one
    // block.
    EXPECT_EQ(ReadAll(Path("save.bin")), before);
    EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"save.bin"});
  }
}

TEST_F(QuestFileTest, FailedSaveIntoVanishedDirectoryCreatesNothing) {
  mkdir(Path("sub").c_str(), 0755);
  FileError error;
  // Opening succeeds although the file is missing, because its folder exists at this moment.
  auto handle = OpenQuestFileForWriting(Path("sub/new.que"), true, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  // rmdir removes empty folders alone, so its success also shows that opening for a QUE save
  // creates nothing ahead of the save.
  ASSERT_EQ(rmdir(Path("sub").c_str()), 0);
  EXPECT_FALSE(WriteQuestImage(*handle, 0, Block(1), error));
  EXPECT_EQ(error.code, ErrorCode::FileWrite);
  // The save must not make the folder again in order to succeed.
  EXPECT_FALSE(fs::exists(Path("sub")));
}

TEST_F(QuestFileTest, ASaveIntoAReadOnlyFolderGoesInPlaceAfterTheBackup) {
  // A read-only directory does not stop root: root runs the save as a user.
  const bool root = geteuid() == 0;
  // With root, the files are handed to this user and the save runs as that user; otherwise the
  // current user owns everything already.
  const uid_t user = root ? 41004 : geteuid();
  mkdir(Path("ro").c_str(), 0755);
  mkdir(Path("backups").c_str(), 0700);
  Bytes before = Pattern(kSaveDataSize, 4);
  WriteAll(Path("ro/save.bin"), before);
  if (root) {
    // The folder from mkdtemp has mode 0700, so the other user couldn't even pass through it to
    // reach the files.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chown(Path("ro").c_str(), user, user), 0);
    ASSERT_EQ(chown(Path("ro/save.bin").c_str(), user, user), 0);
    ASSERT_EQ(chown(Path("backups").c_str(), user, user), 0);
  }
  // Comes after save.bin is written and handed over, since creating a file in a 0555 folder would
  // fail for an ordinary user.
  chmod(Path("ro").c_str(), 0555);
  // Answers with a number because it may run in a child, where a failed assertion would be lost.
  // The codes are spelled out in the message of the check below.
  auto save = [&] {
    FileError error;
    auto handle = OpenQuestFileForWriting(Path("ro/save.bin"), false, error);
    if (!handle) return 1;
    SaveOptions options;
    options.backup = true;
    options.backupFolder = Path("backups");
    SaveResult result;
    if (!WriteQuestImage(*handle, kSlotOffsets[1], Block(1), options, result, error)) return 2;
    // Writing in place is the exception, so the save must admit it and give the folder as the
    // reason.
    if (!result.inPlace || result.inPlaceReason.find("folder is read-only") == std::string::npos) return 3;
    // The backup must hold the complete old file, not just the slot, since an in-place write
    // overwrites the original bytes.
    return ReadAll(result.backupPath) == before ? 0 : 4;
  };
  // Without root the lambda runs in this process, as the folder already stops the current user.
  EXPECT_EQ(root ? AsUser(user, user, {}, save) : save(), 0)
      << "1: not opened, 2: not saved, 3: not in place with the reason, 4: no backup of the old file";
  EXPECT_EQ(ReadAll(Path("ro/save.bin")), WithSlot(before, kSlotOffsets[1], Block(1)));
  EXPECT_EQ(DirectoryEntries(Path("ro")), std::vector<std::string>{"save.bin"});
}

TEST_F(QuestFileTest, AFileMountedOnItsNameIsWrittenInPlace) {
  // A rename over a bind mount fails with EBUSY, as in a container whose
  // save-data file is mounted from outside.
  const std::string path = Path("save.bin");
  const Bytes before = Pattern(kSaveDataSize, 5);
  WriteAll(path, before);
  // The first round injects the error and so runs anywhere; the second makes a real bind mount,
  // where the machine allows one.
  for (bool realMount : {false, true}) {
    SCOPED_TRACE(realMount ? "a bind mount" : "EBUSY from the rename");
    const std::string outside = Path("outside.bin");
    if (realMount) {
      WriteAll(outside, before);
      // The file under the mount is emptied, so finding the old pattern through its name proves
      // that the mounted file was the one read and written.
      WriteAll(path, {});
      // Mounting needs a privilege that many machines and containers don't give. The round then
      // reports itself as not run and the test goes on.
      if (mount(outside.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        std::printf("cannot bind-mount here (%s): the real mount not run\n", std::strerror(errno));
        continue;
      }
    }
    FileError error;
    auto handle = OpenQuestFileForWriting(path, false, error);
    ASSERT_TRUE(handle) << error.detail;
    if (!realMount) platform::FailCallForTest(platform::Call::RenameIn, EBUSY);
    SaveResult result;
    const bool saved = WriteQuestImage(*handle, kSlotOffsets[2], Block(2), SaveOptions{}, result, error);
    platform::FailCallForTest(platform::Call::RenameIn, 0);
    // The handle has to go before the unmount, because an open file keeps the mount busy.
    handle.reset();
    // Read while the mount is still there; after the unmount the name would show the empty file
    // beneath.
    const Bytes now = ReadAll(path);
    // Unmounted before the checks, so a failed check can't leave a mount in the folder that
    // TearDown has to delete.
    if (realMount) umount2(path.c_str(), 0);
    EXPECT_TRUE(saved) << error.detail;
    EXPECT_TRUE(result.inPlace);
    EXPECT_NE(result.inPlaceReason.find("bind mount"), std::string::npos) << result.inPlaceReason;
    EXPECT_EQ(now, WithSlot(before, kSlotOffsets[2], Block(2)));
    // The bytes must have reached the file outside, which is what someone who mounts a file
    // expects.
    if (realMount) EXPECT_EQ(ReadAll(outside), WithSlot(before, kSlotOffsets[2], Block(2)));
    // Counts by prefix instead of comparing the full list, since outside.bin is there in the
    // second round but not in the first.
    const std::vector<std::string> entries = DirectoryEntries(dir_);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& name) { return name.starts_with(".orba-tmp-"); }),
              0);
  }
}

TEST_F(QuestFileTest, SaveRemovesTemporaryFilesOfAKilledSave) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  WriteAll(Path("elsewhere"), Pattern(10, 1));
  // Temporary files are ".orba-tmp-" and six letters or digits, whatever the
  // file they stand in for; other names are someone else's.
  for (const char* name : {".orba-tmp-Ab12Cd", ".orba-tmp-zzzzzz", ".orba-tmp-inuse1", ".orba-tmp-Ab12Cd7",
                           ".orba-tmp-Ab.2Cd", "orba-tmp-Ab12Cd", ".save.bin.orba-tmp-Ab12Cd"}) {
    // The contents don't matter; the choice between removing and keeping rests on name, type and
    // lock.
    WriteAll(Path(name), Pattern(500, 2));
  }
  // This name fits the pattern, but it is a link. The cleanup must leave both the link and the
  // file it points to.
  ASSERT_EQ(symlink("elsewhere", Path(".orba-tmp-link00").c_str()), 0);
  // A save still running holds the lock on its temporary file.
  int inUse = open(Path(".orba-tmp-inuse1").c_str(), O_RDONLY);
  // flock conflicts between separate opens of a file, even within one process, so holding it here
  // is enough to make the file look busy to the save below.
  ASSERT_EQ(flock(inUse, LOCK_EX), 0);

  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error)) << error.path << ": " << error.detail;
  // Closed after the save, since closing releases the lock and the file would then look abandoned.
  close(inUse);
  // Two names have gone, .orba-tmp-Ab12Cd and .orba-tmp-zzzzzz. The others stay because one is
  // locked, one is a link, one has seven characters after the prefix, one has a dot among the six,
  // and two don't begin with the prefix.
  EXPECT_EQ(DirectoryEntries(dir_),
            (std::vector<std::string>{".orba-tmp-Ab.2Cd", ".orba-tmp-Ab12Cd7", ".orba-tmp-inuse1", ".orba-tmp-link00",
                                      ".save.bin.orba-tmp-Ab12Cd", "elsewhere", "orba-tmp-Ab12Cd", "save.bin"}));
  EXPECT_EQ(ReadAll(Path("elsewhere")), Pattern(10, 1));
}

TEST_F(QuestFileTest, WriteThroughReadingHandleIsRefused) {
  Bytes before = Pattern(kQuestImageSize, 1);
  WriteAll(Path("q.que"), before);
  FileError error;
  auto handle = OpenQuestFileForReading(Path("q.que"), error);
  ASSERT_TRUE(handle);
  // The handle was opened for reading, so it may share the file with other readers. A save through
  // it must fail before it touches the file.
  EXPECT_FALSE(WriteQuestImage(*handle, 0, Block(1), error));
  EXPECT_EQ(error.code, ErrorCode::FileWrite);
  EXPECT_EQ(ReadAll(Path("q.que")), before);
}

// --- Locks that wait ---------------------------------------------------

// True once process `pid` has `path` open: it is then at (or past) the lock.
bool HasOpen(pid_t pid, const std::string& path) {
  // Errors count as "not open": a folder that can't be read gives an empty loop, and a link that
  // vanishes meanwhile gives an empty path. Both can happen while the process starts or ends.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
    // The kernel shows the resolved absolute path here, so the path given must be absolute and
    // free of links to match.
    if (fs::read_symlink(entry.path(), ignored) == fs::path(path)) return true;
  }
  return false;
}

TEST_F(QuestFileTest, ABusyLockIsWaitedForUpToTheGivenTime) {
  const std::string path = Path("save.bin");
  WriteAll(path, Pattern(kSaveDataSize, 1));
  // A reader in another process holds the file until told to let go.
  int ready[2], release[2];
  // Two pipes keep the processes in step: on the first the holder says that it has the lock, and
  // closing the second tells it to let go.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t holder = fork();
  if (holder == 0) {
    // The holder waits for end of file on this pipe, which comes only when no process has the
    // writing end open, itself included.
    close(release[1]);
    FileError error;
    auto reader = OpenQuestFileForReading(path, error);
    char byte = reader ? 1 : 0;
    // A read of 0 bytes is the expected end, the signal to let go; just a negative result is a
    // failure. The lock goes when the process exits.
    if (write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) < 0) _exit(1);
    _exit(0);
  }
  char byte = 0;
  // Blocks until the holder has reported, so the attempts below really meet a held lock.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);

  // No wait: refused at once, with the kind and message the callers show.
  FileError error;
  // This runs in the parent with a wait of 0, so a lock that made it wait would show as a hang.
  auto writer = OpenQuestFileForWriting(path, false, error, 0);
  EXPECT_FALSE(writer);
  EXPECT_EQ(error.code, ErrorCode::FileInUse);
  EXPECT_NE(error.path.find(path), std::string::npos) << error.path << ": " << error.detail;

  // A writer that may wait gets the file once the reader lets go.
  pid_t waiter = fork();
  if (waiter == 0) {
    // The waiter inherited this end as well. If it stayed open, the holder would wait for the
    // waiter to exit while the waiter waited for the holder's lock.
    close(release[1]);
    FileError childError;
    auto waited = OpenQuestFileForWriting(path, false, childError, 120);
    if (!waited) _exit(1);
    _exit(WriteQuestImage(*waited, kSlotOffsets[2], Block(2), childError) ? 0 : 2);
  }
  while (!HasOpen(waiter, path)) usleep(1000);
  // The waiter has the file open and cannot have the lock yet.
  int status = 0;
  // With WNOHANG, 0 means that the child is still running. A waiter that had given up or had saved
  // already would give its process id instead.
  EXPECT_EQ(waitpid(waiter, &status, WNOHANG), 0);
  // The parent has the last writing end, so this close gives the holder its end of file and starts
  // the hand-over.
  close(release[1]);
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  ASSERT_EQ(waitpid(waiter, &status, 0), waiter);
  // Exit code 1 would mean that the waiter didn't get the file, 2 that it got it but couldn't
  // save.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadAll(path), WithSlot(Pattern(kSaveDataSize, 1), kSlotOffsets[2], Block(2)));
  for (int fd : {ready[0], ready[1], release[0]}) close(fd);
}

TEST_F(QuestFileTest, ConcurrentWritersThatWaitAllSave) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  constexpr int kWriters = 12;
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      FileError error;
      // Every writer queues for the lock and then reads, changes and saves under that one handle.
      // One that has waited must work on the file the previous save put in place, not on the one
      // it began to wait for.
      auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error, 120);
      QuestImage image{};
      if (!handle || !ReadQuestImage(*handle, kSlotOffsets[1], image, error)) _exit(1);
      // Each writer adds one to its own byte of slot 1: a lost update shows.
      image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(image[static_cast<std::size_t>(i)] + 1);
      // 1 says that opening or reading failed, 2 that saving did. _exit also keeps the child from
      // going on with the loop and forking writers of its own.
      _exit(WriteQuestImage(*handle, kSlotOffsets[1], image, error) ? 0 : 2);
    }
    children.push_back(pid);
  }
  // The parent waits for all the writers before it reads the file, so the comparison sees the
  // final state.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  Bytes expected = Pattern(kSaveDataSize, 1);
  // Bytes 262144 to 262155 must each have gone up by one. Two writers that started from the same
  // old file would leave one of these bytes at its first value.
  for (int i = 0; i < kWriters; ++i) ++expected[kSlotOffsets[1] + static_cast<std::size_t>(i)];
  EXPECT_EQ(ReadAll(Path("save.bin")), expected);
  EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"save.bin"});
}

// --- Changed on disk ----------------------------------------------------

// Waits until the file system's clock has moved past `path`'s modification
// time, so that a change made now shows in the stamp even where timestamps
// are coarse.
void LetTheClockTick(const std::string& path) {
  struct stat st;
  // An ASSERT in a helper leaves the helper alone and marks the test as failed; the test itself
  // goes on.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  for (;;) {
    timespec now;
    // The coarse clock moves in kernel ticks, as file timestamps commonly do. The precise clock
    // could already be past the file's time while the next stamp would still come out the same.
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // Strictly later, comparing seconds first and then nanoseconds; an equal time would give the
    // change the same stamp.
    if (now.tv_sec > st.st_mtim.tv_sec || (now.tv_sec == st.st_mtim.tv_sec && now.tv_nsec > st.st_mtim.tv_nsec)) return;
    usleep(1000);
  }
}

// Another program that takes no lock: writes `bytes` at `offset` in place.
void WriteWithoutLock(const std::string& path, std::size_t offset, const Bytes& bytes) {
  // Opened without truncation, so the other bytes and the inode stay as they are and, for an
  // offset inside the file, so does the length.
  int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// The same, then the file's times put back as they were (as `touch -r`
// would): only the status-change time tells.
void WriteWithoutLockKeepingTimes(const std::string& path, std::size_t offset, const Bytes& bytes) {
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  WriteWithoutLock(path, offset, bytes);
  // In the order utimensat expects, access time first and then modification time. Setting them
  // makes the kernel move the status-change time to now.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // Size and modification time match again, so a stamp built from these two alone would miss the
  // change.
  ASSERT_EQ(after.st_size, st.st_size);
  ASSERT_EQ(after.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
}

// Another program's atomic save: a new file renamed over `path`.
void ReplaceByRename(const std::string& path, const Bytes& bytes) {
  // The new file is written beside the target, because rename works only within one file system.
  // The name then leads to a different inode.
  WriteAll(path + ".other-program", bytes);
  ASSERT_EQ(rename((path + ".other-program").c_str(), path.c_str()), 0);
}

// A save must notice changes made by programs that ignore the locks, at two moments: between
// opening and saving, and while the new file is being prepared. Noticing one, it gives up and
// leaves the other program's result alone.
TEST_F(QuestFileTest, AFileChangedByAnotherProgramIsNotWrittenOver) {
  struct Case {
    const char* what;
    bool que;
    bool duringSave;     // the change comes while the save runs, after the new file is written
    std::size_t offset;  // where the change lands (the read slot, or elsewhere)
    int how;             // 0 in place without lock, 1 replaced by rename, 2 removed, 3 in place with the times put back
  };
  // The offsets are inside the slot read, in another slot or outside the slots, as the whole file
  // counts and not just the part that was read. For example, 288784 + 100 puts the four changed
  // bytes at 288884 to 288887.
  const std::vector<Case> cases = {
      {"slot read and changed in place, before the save", false, false, kSlotOffsets[2] + 100, 0},
      {"slot read and changed in place, during the save", false, true, kSlotOffsets[2] + 100, 0},
      {"other slot changed in place, during the save", false, true, kSlotOffsets[3] + 100, 0},
      {"bytes outside the slots changed, before the save", false, false, 10, 0},
      {"replaced by another program's rename, before the save", false, false, 0, 1},
      {"replaced by another program's rename, during the save", false, true, 0, 1},
      {"removed, during the save", false, true, 0, 2},
      {"other slot changed with the times put back, before the save", false, false, kSlotOffsets[3] + 100, 3},
      {"other slot changed with the times put back, during the save", false, true, kSlotOffsets[3] + 100, 3},
      {"slot read changed with the times put back, during the save", false, true, kSlotOffsets[2] + 100, 3},
      {"QUE file changed with the times put back, before the save", true, false, 500, 3},
      {"QUE file changed in place, during the save", true, true, 500, 0},
      {"QUE file replaced, during the save", true, true, 0, 1},
  };
  const Bytes change = {1, 2, 3, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("save.bin");
    // A QUE case starts from exactly one block, so a change at byte 500 or a replacement keeps the
    // size that a QUE file should have.
    Bytes before = Pattern(c.que ? kQuestImageSize : kSaveDataSize, 3);
    WriteAll(path, before);
    FileError error;
    auto handle = OpenQuestFileForWriting(path, c.que, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    const std::size_t slot = c.que ? 0 : kSlotOffsets[2];
    QuestImage image{};
    ASSERT_TRUE(ReadQuestImage(*handle, slot, image, error));

    // Follows what the other program does, so at the end it tells what the file must still hold.
    Bytes expected = before;
    // Captures by reference, as the hook may run it in the middle of the save and the test needs
    // the updated expected bytes afterwards.
    auto otherProgram = [&] {
      if (c.how == 0) {
        LetTheClockTick(path);
        WriteWithoutLock(path, c.offset, change);
        std::copy(change.begin(), change.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
      } else if (c.how == 3) {
        WriteWithoutLockKeepingTimes(path, c.offset, change);
        std::copy(change.begin(), change.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
      } else if (c.how == 1) {
        // The replacement has the same size as the old file, so the size can't give it away.
        expected = Pattern(before.size(), 77);
        ReplaceByRename(path, expected);
      } else {
        fs::remove(path);
      }
    };
    if (c.duringSave) {
      // The new file is complete and flushed next: the last moment before the rename.
      platform::RunBeforeCallForTest(platform::Call::Sync, otherProgram);
    } else {
      otherProgram();
    }
    EXPECT_FALSE(WriteQuestImage(*handle, slot, Block(5), error));
    // The hook refers to variables of this round, so it must be taken away before they go out of
    // scope.
    platform::RunBeforeCallForTest(platform::Call::Sync, nullptr);
    EXPECT_EQ(error.code, ErrorCode::FileChangedOnDisk) << error.path << ": " << error.detail;
    EXPECT_NE(error.path.find(path), std::string::npos) << error.path << ": " << error.detail;
    // A removed file must stay removed: the save may not bring it back from what it read earlier.
    if (c.how == 2) {
      EXPECT_FALSE(fs::exists(path));
      EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{});
    } else {
      EXPECT_EQ(ReadAll(path), expected) << "the other program's change was lost";
      EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"save.bin"});
    }
    handle.reset();
    fs::remove(path);
  }
}

// The default is to compare with the file as it was when the handle was opened. A caller that
// closed its reader long ago can hand in the older stamp instead, and the save then notices
// changes made in between.
TEST_F(QuestFileTest, TheCallerDecidesWhichStampTheSaveExpects) {
  const std::string path = Path("save.bin");
  WriteAll(path, Pattern(kSaveDataSize, 3));
  // The editor reads the quest, then another program changes the file.
  FileError error;
  auto reader = OpenQuestFileForReading(path, error);
  ASSERT_TRUE(reader) << error.path << ": " << error.detail;
  const FileStamp whenRead = StampOf(*reader);
  EXPECT_TRUE(whenRead.exists);
  EXPECT_EQ(whenRead.size, static_cast<std::int64_t>(kSaveDataSize));
  // The stamp of a handle and that of its path must be equal for an unchanged file, or later
  // comparisons would report changes that never happened.
  EXPECT_EQ(whenRead, StampOfPath(path));
  // The reader's lock would keep out the writer opened further down.
  reader.reset();
  LetTheClockTick(path);
  WriteWithoutLock(path, 5, {9, 9});
  Bytes changed = ReadAll(path);

  // Opened after the change, so this handle regards the changed file as the normal state. The
  // stamp in the options is what makes the difference.
  auto writer = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(writer) << error.path << ": " << error.detail;
  EXPECT_NE(StampOf(*writer), whenRead);  // what the editor asks the user about
  SaveOptions options;
  options.expected = whenRead;
  SaveResult result;
  EXPECT_FALSE(WriteQuestImage(*writer, kSlotOffsets[1], Block(1), options, result, error));
  EXPECT_EQ(error.code, ErrorCode::FileChangedOnDisk);
  // The refused save has written nothing, and the handle remains usable for the second attempt.
  EXPECT_EQ(ReadAll(path), changed);

  // The user chose to overwrite: the save expects the file as it is now.
  options.expected = StampOf(*writer);
  ASSERT_TRUE(WriteQuestImage(*writer, kSlotOffsets[1], Block(1), options, result, error))
      << error.path << ": " << error.detail;
  // Overwriting concerns just the slot: bytes 5 and 6, set to 9 by the other program, are still
  // there because the save starts from the file as it is now.
  EXPECT_EQ(ReadAll(path), WithSlot(changed, kSlotOffsets[1], Block(1)));
  // After a save the handle must hold the stamp of its own new file, or the next save would take
  // that file for a foreign change.
  EXPECT_EQ(StampOf(*writer), StampOfPath(path));
  EXPECT_FALSE(StampOfPath(Path("missing")).exists);

  // A QUE target missing at open that another program creates meanwhile.
  auto creator = OpenQuestFileForWriting(Path("new.que"), true, error);
  ASSERT_TRUE(creator) << error.path << ": " << error.detail;
  EXPECT_FALSE(StampOf(*creator).exists);
  WriteAll(Path("new.que"), Pattern(10, 1));
  // A file that appears where there was none is a change too. This call passes no options, so the
  // state at opening, a missing file, is what it expects.
  EXPECT_FALSE(WriteQuestImage(*creator, 0, Block(1), error));
  EXPECT_EQ(error.code, ErrorCode::FileChangedOnDisk);
  EXPECT_EQ(ReadAll(Path("new.que")), Pattern(10, 1));
}

// --- Metadata -----------------------------------------------------------

// A POSIX ACL as the kernel stores it in system.posix_acl_access.
Bytes AclValue(std::uint32_t extraUser) {
  Bytes value = {2, 0, 0, 0};  // version
  // Appends one entry of eight bytes, low byte first: two for the tag, two for the permissions,
  // four for the id. User 4242 is 0x1092 and becomes 92 10 00 00. Five entries after the four-byte
  // header make 44 bytes.
  auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    for (int i = 0; i < 2; ++i) value.push_back(static_cast<std::uint8_t>(tag >> (8 * i)));
    for (int i = 0; i < 2; ++i) value.push_back(static_cast<std::uint8_t>(perm >> (8 * i)));
    for (int i = 0; i < 4; ++i) value.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
  };
  // Stands in the id field of entries that name no particular user or group.
  const std::uint32_t kUndefined = 0xFFFFFFFFu;
  // The kernel takes the entries in this order alone, and an entry for a named user requires a
  // mask. The mask shows up as the group bits of the file mode, so this list reads as 0660.
  entry(0x01, 6, kUndefined);  // owner rw
  entry(0x02, 6, extraUser);   // one more user rw
  entry(0x04, 4, kUndefined);  // group r
  entry(0x10, 6, kUndefined);  // mask rw
  entry(0x20, 0, kUndefined);  // others none
  return value;
}

std::optional<Bytes> Attribute(const std::string& path, const char* name) {
  // A value longer than the buffer makes getxattr fail, so it looks the same as a missing
  // attribute. The values stored here are far shorter.
  Bytes value(4096);
  ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
  if (n < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(n));
  return value;
}

TEST_F(QuestFileTest, SaveKeepsExtendedAttributesAclsAndAccessTime) {
  const std::string path = Path("save.bin");
  WriteAll(path, Pattern(kSaveDataSize, 1));
  // tmpfs before Linux 6.6 has ACLs but no user attributes; check what the
  // file system has.
  const std::string label = "made by hand";
  const bool haveUser = setxattr(path.c_str(), "user.orba-test", label.data(), label.size(), 0) == 0;
  // Kept at once, because the next setxattr call may overwrite errno before the message is
  // printed.
  const int userErr = errno;
  const Bytes acl = AclValue(4242);
  const bool haveAcl = setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  const int aclErr = errno;
  if (!haveUser) std::printf("no user extended attributes on %s (%s)\n", dir_.c_str(), std::strerror(userErr));
  if (!haveAcl) std::printf("no POSIX ACLs on %s (%s)\n", dir_.c_str(), std::strerror(aclErr));
  // An access and a modification time far in the past. The save must keep the first and replace
  // the second.
  const timespec old[2] = {{1000000000, 123456789}, {1000000000, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  // The slot save runs first and the QUE save starts from its result, so attributes, ACL and
  // access time are carried over twice.
  for (bool que : {false, true}) {
    SCOPED_TRACE(que ? "QUE save" : "slot save");
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    FileError error;
    auto handle = OpenQuestFileForWriting(path, que, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    SaveResult result;
    ASSERT_TRUE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[1], Block(1), SaveOptions{}, result, error))
        << error.path << ": " << error.detail;
    // With a single name and attributes that can be copied, there is no reason to write in place.
    EXPECT_FALSE(result.inPlace) << result.inPlaceReason;
    if (haveUser) {
      EXPECT_EQ(Attribute(path, "user.orba-test"), Bytes(label.begin(), label.end()));
    }
    if (haveAcl) {
      EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
    }
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A different inode proves that a new file took the name, so everything compared here was
    // really copied and not simply left alone.
    EXPECT_NE(after.st_ino, before.st_ino) << "not saved by a rename";
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The save has to read the old file to build the new one, and that reading may not show in the
    // access time.
    EXPECT_EQ(after.st_atim.tv_sec, old[0].tv_sec);
    EXPECT_EQ(after.st_atim.tv_nsec, old[0].tv_nsec);
    // The old time lies in 2001, so the seconds differ once the save has given the file a current
    // time.
    EXPECT_NE(after.st_mtim.tv_sec, old[1].tv_sec);
    EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"save.bin"});
  }
}

TEST_F(QuestFileTest, AFolderDefaultAclIsNotAddedToTheSavedFile) {
  // The new file would inherit the folder's default ACL; the old file has none.
  mkdir(Path("shared").c_str(), 0755);
  const std::string path = Path("shared/save.bin");
  // Written before the folder gets its default ACL, so the old file has none to keep.
  WriteAll(path, Pattern(kSaveDataSize, 1));
  const Bytes acl = AclValue(4242);
  if (setxattr(Path("shared").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no POSIX ACLs on " << dir_ << " (" << std::strerror(errno) << ")";
  }
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle && WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error))
      << error.path << ": " << error.detail;
  // The inherited ACL must be taken off the new file; otherwise a save would quietly give one more
  // user access.
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), std::nullopt);
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(QuestFileTest, AHardLinkedFileIsWrittenInPlaceAndKeepsEveryName) {
  for (bool que : {false, true}) {
    SCOPED_TRACE(que ? "QUE save" : "slot save");
    const Bytes before = Pattern(kSaveDataSize, 2);
    WriteAll(Path("save.bin"), before);
    // A second name for the same inode. A rename would move just one name to the new file and
    // leave the other with the old contents.
    ASSERT_EQ(link(Path("save.bin").c_str(), Path("second-name.bin").c_str()), 0);
    FileError error;
    auto handle = OpenQuestFileForWriting(Path("save.bin"), que, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    SaveResult result;
    const std::size_t offset = que ? 0 : kSlotOffsets[3];
    ASSERT_TRUE(WriteQuestImage(*handle, offset, Block(3), SaveOptions{}, result, error))
        << error.path << ": " << error.detail;
    EXPECT_TRUE(result.inPlace);
    EXPECT_NE(result.inPlaceReason.find("hard links"), std::string::npos) << result.inPlaceReason;
    const QuestImage block = Block(3);
    // The QUE save cuts the shared inode to one block, so both names become shorter.
    const Bytes expected = que ? Bytes(block.begin(), block.end()) : WithSlot(before, offset, block);
    EXPECT_EQ(ReadAll(Path("save.bin")), expected);
    EXPECT_EQ(ReadAll(Path("second-name.bin")), expected);
    // Equal contents alone could come from two files; the count shows that they are still one.
    EXPECT_EQ(fs::hard_link_count(Path("save.bin")), 2u);
    // Writing in place changes the file's own times, so the handle must take a new stamp, or its
    // next save would be refused as a foreign change.
    EXPECT_EQ(StampOf(*handle), StampOfPath(Path("save.bin")));
    // A second save through the same handle still sees its own file.
    ASSERT_TRUE(WriteQuestImage(*handle, offset, Block(4), SaveOptions{}, result, error))
        << error.path << ": " << error.detail;
    EXPECT_EQ(ReadAll(Path("second-name.bin")), ReadAll(Path("save.bin")));
    EXPECT_EQ(DirectoryEntries(dir_), (std::vector<std::string>{"save.bin", "second-name.bin"}));
    // Both names go before the next round, because link fails if the second one exists.
    handle.reset();
    fs::remove(Path("save.bin"));
    fs::remove(Path("second-name.bin"));
  }
}

TEST_F(QuestFileTest, SavingAnotherUsersFileInASharedFolderKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make two users and a shared setgid folder";
  const uid_t owner = 41001, saver = 41002;
  const gid_t team = 41000;
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const std::string folder = Path("shared");
  // The umask takes the group write bit from this mode, 0775 to 0755, so the chmod below is needed
  // to set it along with the setgid bit.
  ASSERT_EQ(mkdir(folder.c_str(), 0775), 0);
  ASSERT_EQ(chown(folder.c_str(), owner, team), 0);
  ASSERT_EQ(chmod(folder.c_str(), 02775), 0);
  const std::string path = folder + "/save.bin";
  const Bytes before = Pattern(kSaveDataSize, 6);
  WriteAll(path, before);
  ASSERT_EQ(chown(path.c_str(), owner, team), 0);
  ASSERT_EQ(chmod(path.c_str(), 0660), 0);

  // The saver is in the team through a supplementary group, so it may write the file and the
  // folder but may not give a file to the owner. A rename would leave the file belonging to the
  // saver, so the save has to go in place.
  int code = AsUser(saver, saver, {team}, [&] {
    FileError error;
    auto handle = OpenQuestFileForWriting(path, false, error);
    SaveResult result;
    if (!handle || !WriteQuestImage(*handle, kSlotOffsets[1], Block(1), SaveOptions{}, result, error)) {
      // A child can't pass a message back through its exit status, so the reason goes to the error
      // output.
      std::fprintf(stderr, "%s\n", (error.path + ": " + error.detail).c_str());
      return 1;
    }
    return result.inPlace ? 0 : 2;
  });
  EXPECT_EQ(code, 0) << "1: save failed, 2: not written in place";
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, team);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(ReadAll(path), WithSlot(before, kSlotOffsets[1], Block(1)));
  EXPECT_EQ(DirectoryEntries(folder), std::vector<std::string>{"save.bin"});
}

TEST_F(QuestFileTest, AFileSystemWithoutChownStillSaves) {
  // FUSE file systems answer chown with ENOSYS or EOPNOTSUPP; a user who may
  // not give files away gets EPERM. The new file has the right owner anyway.
  for (int err : {ENOSYS, EOPNOTSUPP, EPERM}) {
    SCOPED_TRACE(std::strerror(err));
    WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
    FileError error;
    auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    // The owner can't be set, but the new file already belongs to the right user. So the save must
    // still go by rename, as the check of inPlace demands.
    platform::FailCallForTest(platform::Call::SetOwner, err);
    SaveResult result;
    EXPECT_TRUE(WriteQuestImage(*handle, kSlotOffsets[2], Block(2), SaveOptions{}, result, error))
        << error.path << ": " << error.detail;
    // Error number 0 takes the injected failure away again.
    platform::FailCallForTest(platform::Call::SetOwner, 0);
    EXPECT_FALSE(result.inPlace) << result.inPlaceReason;
    EXPECT_EQ(ReadAll(Path("save.bin")), WithSlot(Pattern(kSaveDataSize, 1), kSlotOffsets[2], Block(2)));
  }
}

TEST_F(QuestFileTest, AnAttributeThatCannotBeCopiedMeansInPlace) {
  const std::string path = Path("save.bin");
  const Bytes before = Pattern(kSaveDataSize, 1);
  WriteAll(path, before);
  // A user attribute, or an ACL where the file system has no user attributes.
  const Bytes acl = AclValue(4242);
  // The attribute that could be set is remembered by name, because the reason given for writing in
  // place has to mention it.
  std::string name = "user.orba-test";
  Bytes value = {'x'};
  if (setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) {
    name = "system.posix_acl_access";
    value = acl;
    if (setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) {
      GTEST_SKIP() << "no extended attributes on " << dir_ << " (" << std::strerror(errno) << ")";
    }
  }
  struct stat old;
  ASSERT_EQ(stat(path.c_str(), &old), 0);
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle) << error.path << ": " << error.detail;
  // Refusing permission is not an I/O failure: the save can't carry the attribute to a new file,
  // so it writes into the old one, where the attribute already is. Compare ENOSPC in the table of
  // failing calls, which ends the save.
  platform::FailCallForTest(platform::Call::SetAttribute, EPERM);
  SaveResult result;
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[2], Block(2), SaveOptions{}, result, error))
      << error.path << ": " << error.detail;
  EXPECT_TRUE(result.inPlace);
  EXPECT_NE(result.inPlaceReason.find(name), std::string::npos) << result.inPlaceReason;
  EXPECT_EQ(ReadAll(path), WithSlot(before, kSlotOffsets[2], Block(2)));
  struct stat now;
  ASSERT_EQ(stat(path.c_str(), &now), 0);
  // The same inode confirms the in-place write, apart from what the result says.
  EXPECT_EQ(now.st_ino, old.st_ino);
  EXPECT_EQ(Attribute(path, name.c_str()), value);
  EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"save.bin"});
}

// --- Every failure path -------------------------------------------------

TEST_F(QuestFileTest, EveryFailingCallOfASaveLeavesTheTargetAndNoTemporaryFile) {
  using platform::Call;
  struct Case {
    const char* what;
    Call call;
    int err;
    // Selects both the file and the kind of save. Existing, New and HardLinkedQue are QUE saves
    // and the others slot saves; New starts without a file, the two HardLinked ones have a second
    // name.
    enum { Existing, Slot, New, HardLinked, HardLinkedQue, ShortSlot, WithAttribute } target;
  };
  // Each row makes one step of the save fail with the given error. The hard-linked rows reach the
  // in-place steps, the others the way through a temporary file.
  const std::vector<Case> cases = {
      {"temporary file not created", Call::CreateIn, EIO, Case::Slot},
      {"temporary file not locked", Call::Lock, ENOLCK, Case::Slot},
      {"write of the temporary file", Call::WriteAt, EIO, Case::Existing},
      {"write of the temporary save-data file", Call::WriteAt, ENOSPC, Case::Slot},
      {"gap before a slot past the end", Call::Truncate, EIO, Case::ShortSlot},
      {"flush of the temporary file", Call::Sync, EIO, Case::Slot},
      {"owner not set for an I/O reason", Call::SetOwner, EIO, Case::Slot},
      {"mode not set", Call::SetMode, EIO, Case::Existing},
      {"rename", Call::RenameIn, EXDEV, Case::Slot},
      {"folder of the file not found", Call::FolderOf, ENOMEM, Case::Slot},
      {"new file not created", Call::OpenPath, EACCES, Case::New},
      {"new file: write of the temporary file", Call::WriteAt, EIO, Case::New},
      {"new file: rename", Call::RenameIn, EIO, Case::New},
      {"new file not locked", Call::Lock, ENOLCK, Case::New},
      {"in place: write", Call::WriteAt, EIO, Case::HardLinked},
      {"in place: flush", Call::Sync, EIO, Case::HardLinked},
      {"in place: QUE file cut to one block", Call::Truncate, EIO, Case::HardLinkedQue},
      {"attribute copy fails for an I/O reason", Call::SetAttribute, ENOSPC, Case::WithAttribute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from an empty folder, so leftovers of one case can't hide in the listing of the next.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string path = Path(c.target == Case::New ? "new.que" : "save.bin");
    // For the short file slot 2 starts 288784 - 1000 = 287784 bytes past the end, so the save must
    // first lengthen its new file, the step that this case makes fail.
    const Bytes before = Pattern(c.target == Case::ShortSlot ? 1000 : kSaveDataSize, 4);
    if (c.target != Case::New) WriteAll(path, before);
    const bool inPlace = c.target == Case::HardLinked || c.target == Case::HardLinkedQue;
    if (inPlace) {
      ASSERT_EQ(link(path.c_str(), Path("second").c_str()), 0);
    }
    if (c.target == Case::WithAttribute && setxattr(path.c_str(), "user.orba-test", "x", 1, 0) != 0) {
      std::printf("no user extended attributes here: \"%s\" not run\n", c.what);
      continue;
    }
    // Taken before the handle is opened, so a file created by the opening would show as well as
    // one left by the save.
    const std::vector<std::string> entries = DirectoryEntries(dir_);
    const bool que = c.target == Case::Existing || c.target == Case::New || c.target == Case::HardLinkedQue;

    FileError error;
    auto handle = OpenQuestFileForWriting(path, que, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    // Armed after the opening, so the failure strikes the save and not the steps that opening
    // needs.
    platform::FailCallForTest(c.call, c.err);
    SaveResult result;
    EXPECT_FALSE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[2], Block(2), SaveOptions{}, result, error));
    platform::FailCallForTest(c.call, 0);
    // An in-place save that fails once it has begun writing puts the old
    // bytes back and says so; every other failure has written nothing.
    EXPECT_EQ(error.code, inPlace ? ErrorCode::FileWriteUndone : ErrorCode::FileWrite)
        << error.path << ": " << error.detail;
    EXPECT_NE(error.path.find(path), std::string::npos) << error.path << ": " << error.detail;
    // The error number injected must be the one reported; a later failure during the clean-up may
    // not take its place.
    EXPECT_NE(error.detail.find(std::strerror(c.err)), std::string::npos) << error.path << ": " << error.detail;
    EXPECT_EQ(DirectoryEntries(dir_), entries);
    if (c.target != Case::New) EXPECT_EQ(ReadAll(path), before);

    // The handle is still good for a save that works.
    ASSERT_TRUE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[2], Block(2), error))
        << error.path << ": " << error.detail;
    const QuestImage block = Block(2);
    // The expected bytes are built from the original file, so this also shows that the failed
    // attempt left nothing behind in the result.
    EXPECT_EQ(ReadAll(path), que ? Bytes(block.begin(), block.end()) : WithSlot(before, kSlotOffsets[2], block));
  }
}

// Every flush from the `first`-th on fails with EIO, as on a disk that has
// gone bad.
void FailFlushesFrom(int first) {
  // Static because the hook runs long after this function has returned; the counter is set back on
  // each call, so every use starts at the first flush.
  static int seen = 0;
  static std::function<void()> action;
  seen = 0;
  // Counts a flush, arms the failure once the count is reached, then registers itself again for
  // the next one. With first = 3, flushes 1 and 2 go through and flushes 3, 4 and so on fail.
  action = [first] {
    if (++seen >= first) platform::FailCallForTest(platform::Call::Sync, EIO);
    platform::RunBeforeCallForTest(platform::Call::Sync, action);
  };
  platform::RunBeforeCallForTest(platform::Call::Sync, action);
}

void StopFailingFlushes() {
  // Both parts have to go: the hook that would arm more failures and the failure that may still be
  // armed.
  platform::RunBeforeCallForTest(platform::Call::Sync, nullptr);
  platform::FailCallForTest(platform::Call::Sync, 0);
}

TEST_F(QuestFileTest, AnInPlaceSaveThatCannotPutTheOldBytesBackSaysTheFileIsUnsure) {
  // The flush after the write fails, and so does the one after the old bytes
  // are written back: nobody knows what the disk holds.
  for (bool withBackup : {true, false}) {
    SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string path = Path("save.bin");
    const Bytes before = Pattern(kSaveDataSize, 6);
    const Bytes after = WithSlot(before, kSlotOffsets[1], Block(3));
    WriteAll(path, before);
    // The second name forces the save to write in place, the one way in which a failure can leave
    // the target itself half changed.
    ASSERT_EQ(link(path.c_str(), Path("second").c_str()), 0);
    FileError error;
    auto handle = OpenQuestFileForWriting(path, false, error);
    ASSERT_TRUE(handle) << error.detail;
    SaveOptions options;
    options.backup = withBackup;
    options.backupFolder = Path("backups");
    // With a backup, flush 3 is that of the written file and flush 4 that of the restored one;
    // without a backup these are flushes 1 and 2. Both must fail for the result to be unsure.
    FailFlushesFrom(withBackup ? 3 : 1);  // the backup's copy and folder are flushed first
    SaveResult result;
    EXPECT_FALSE(WriteQuestImage(*handle, kSlotOffsets[1], Block(3), options, result, error));
    StopFailingFlushes();
    EXPECT_EQ(error.code, ErrorCode::FileWriteUnsure) << error.detail;
    EXPECT_NE(error.detail.find(std::strerror(EIO)), std::string::npos) << error.detail;
    const Bytes now = ReadAll(path);
    // Either version is accepted, but not a mixture of the two.
    EXPECT_TRUE(now == before || now == after);
    if (withBackup) {
      ASSERT_NE(error.folder, "");
      // On an unsure result the error carries the path of the backup, so the user can be led to a
      // good copy. Without a backup it must be empty.
      EXPECT_EQ(ReadAll(error.folder), before) << error.folder;
    } else {
      EXPECT_EQ(error.folder, "");
    }
    // The handle's own writes are not another program's change.
    EXPECT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(4), error)) << error.detail;
    // Slot 1 is written over completely, so the result is the same whichever version the failed
    // save left there.
    EXPECT_EQ(ReadAll(path), WithSlot(before, kSlotOffsets[1], Block(4)));
  }
}

TEST_F(QuestFileTest, AnInPlaceQueSaveThatFailsPutsBackTheWholeLongerFile) {
  // A save-data file written as one QUE block in place: the cut to one
  // block is undone too.
  const std::string path = Path("save.bin");
  const Bytes before = Pattern(kSaveDataSize, 8);
  WriteAll(path, before);
  ASSERT_EQ(link(path.c_str(), Path("second").c_str()), 0);
  FileError error;
  auto handle = OpenQuestFileForWriting(path, true, error);
  ASSERT_TRUE(handle) << error.detail;
  // The flush comes after the block is written and the file is cut, so both have to be undone. The
  // expected code is FileWriteUndone, not FileWriteUnsure: putting the old bytes back must
  // succeed.
  platform::FailCallForTest(platform::Call::Sync, EIO);
  SaveResult result;
  EXPECT_FALSE(WriteQuestImage(*handle, 0, Block(5), SaveOptions{}, result, error));
  platform::FailCallForTest(platform::Call::Sync, 0);
  EXPECT_EQ(error.code, ErrorCode::FileWriteUndone) << error.detail;
  EXPECT_EQ(ReadAll(path), before);
  // The second name shares the inode, so it must show the restored bytes too.
  EXPECT_EQ(ReadAll(Path("second")), before);
}

TEST_F(QuestFileTest, EveryFailingCallOfASaveThatCreatesTheFileLeavesNoFile) {
  // Each call of the file layer that can be made to fail, at each of its
  // calls during the save: the save fails and leaves the folder as it was,
  // or it succeeds and the file holds the block.
  using platform::Call;
  const Call calls[] = {Call::OpenPath, Call::Lock,         Call::CreateIn, Call::WriteAt,
                        Call::Truncate, Call::Sync,         Call::RenameIn, Call::SetOwner,
                        Call::SetMode,  Call::SetAttribute, Call::FolderOf, Call::Status};
  int failures = 0;
  for (Call call : calls) {
    // skip is the number of calls let through before the failing one. Once it passes the number
    // that a save makes, the failure isn't reached and the save succeeds, which the branch below
    // allows.
    for (int skip = 0; skip < 12; ++skip) {
      SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + ", failing at its call " +
                   std::to_string(skip + 1));
      const std::string path = Path("new.que");
      FileError error;
      auto handle = OpenQuestFileForWriting(path, true, error);
      ASSERT_TRUE(handle) << error.detail;
      platform::FailCallForTest(call, EIO, skip);
      SaveResult result;
      const bool saved = WriteQuestImage(*handle, 0, Block(1), SaveOptions{}, result, error);
      platform::FailCallForTest(call, 0);
      // A save may also succeed with the failure reached, if it can do without that call. The
      // block must then be complete.
      if (saved) {
        const QuestImage block = Block(1);
        EXPECT_EQ(ReadAll(path), Bytes(block.begin(), block.end()));
        // The next round needs a missing file again, as this test is about creating one.
        fs::remove(path);
      } else {
        ++failures;
        EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{}) << error.detail;
      }
    }
  }
  // Guards the test itself: if the injection stopped working, all 144 saves would succeed and the
  // loop would prove nothing.
  EXPECT_GE(failures, 20);
}

TEST_F(QuestFileTest, APathLongerThanTheSystemNamesIsRefusedAsTooLongAndLeavesNothing) {
  // Folders of 200 bytes each, entered one by one: the full path passes
  // 4,096 bytes while the path given stays short.
  const std::string part(200, 'd');
  const fs::path oldDirectory = fs::current_path();
  fs::current_path(dir_);
  for (int depth = 0; depth < 22; ++depth) {
    // Made by relative name because the full path becomes too long on the way: each level adds 201
    // bytes with its slash, and 22 levels give 4422.
    ASSERT_EQ(mkdir(part.c_str(), 0700), 0);
    fs::current_path(part);
  }
  WriteAll("old.que", Pattern(kQuestImageSize, 2));
  struct Case {
    const char* name;
    bool exists;
  };
  for (const Case c : {Case{"new.que", false}, Case{"old.que", true}}) {
    SCOPED_TRACE(c.name);
    FileError error;
    auto handle = OpenQuestFileForWriting(c.name, true, error);
    // Opening works, since the name given is short. The refusal has to come from the save, both
    // for a new file and for an existing one.
    ASSERT_TRUE(handle) << error.detail;
    EXPECT_FALSE(WriteQuestImage(*handle, 0, Block(1), error));
    EXPECT_EQ(error.code, ErrorCode::FileWrite);
    EXPECT_NE(error.detail.find("path too long"), std::string::npos) << error.detail;
    // The message must speak of the user's path and not of a /proc name used inside the program.
    EXPECT_EQ(error.detail.find("/proc"), std::string::npos) << error.detail;
  }
  EXPECT_EQ(DirectoryEntries("."), std::vector<std::string>{"old.que"});
  EXPECT_EQ(ReadAll("old.que"), Pattern(kQuestImageSize, 2));
  // Taken down the way it was built: no name of the deepest folder fits.
  fs::remove("old.que");
  for (int depth = 0; depth < 22; ++depth) {
    // One step up first, since the folder to be removed is named relative to its parent.
    fs::current_path("..");
    fs::remove(part);
  }
  // The working directory belongs to the whole process, and TearDown is about to delete the folder
  // it was in.
  fs::current_path(oldDirectory);
}

TEST_F(QuestFileTest, AFileLargerThanAnyQuestFileIsRefusedBeforeItIsRead) {
  struct Case {
    std::uint64_t size;
    bool refused;
  };
  // The limit itself is still accepted and one byte more is refused. 3 << 30 is 3221225472, more
  // than a signed 32-bit number holds, so a size cut to 32 bits on the way would be noticed.
  for (const Case c :
       {Case{kLargestQuestFileSize, false}, Case{kLargestQuestFileSize + 1, true}, Case{3ull << 30, true}}) {
    SCOPED_TRACE(c.size);
    const std::string path = Path("big.bin");
    WriteAll(path, {});
    // Lengthening an empty file leaves a hole, so the file has its size without taking up the disk
    // space or the time to write it.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
    FileError error;
    for (bool writing : {false, true}) {
      auto handle = writing ? OpenQuestFileForWriting(path, false, error) : OpenQuestFileForReading(path, error);
      // Size is judged at opening, in the same way for readers and writers; a refused open gives
      // no handle.
      EXPECT_EQ(handle == nullptr, c.refused);
      if (!c.refused) continue;
      EXPECT_EQ(error.code, ErrorCode::FileTooLarge);
      // The error carries the real size and the limit as numbers, from which a message can be
      // made.
      EXPECT_EQ(error.value, static_cast<std::int64_t>(c.size));
      EXPECT_EQ(error.max, static_cast<std::int64_t>(kLargestQuestFileSize));
    }
    EXPECT_EQ(fs::file_size(path), c.size);
  }
}

TEST_F(QuestFileTest, AnExceptionDuringASaveLeavesNoTemporaryFile) {
  // Thrown where a flush begins: of the backup's copy, then of the new file.
  const std::string path = Path("save.bin");
  const Bytes before = Pattern(kSaveDataSize, 9);
  WriteAll(path, before);
  for (int flush = 0; flush < 2; ++flush) {
    SCOPED_TRACE(flush == 0 ? "the backup's flush" : "the new file's flush");
    FileError error;
    auto handle = OpenQuestFileForWriting(path, false, error);
    ASSERT_TRUE(handle) << error.detail;
    SaveOptions options;
    options.backup = true;
    options.backupFolder = Path("backups");
    if (flush == 0) {
      // Throws at the first flush, while the backup's copy is still unfinished under its temporary
      // name.
      platform::RunBeforeCallForTest(platform::Call::Sync, [] { throw std::bad_alloc(); });
    } else {
      // Three hooks inside one another: the first two flushes, of the backup's copy and its
      // folder, just arm the next hook, and the third, of the new file, throws.
      platform::RunBeforeCallForTest(platform::Call::Sync, [] {
        platform::RunBeforeCallForTest(platform::Call::Sync, [] {
          platform::RunBeforeCallForTest(platform::Call::Sync, [] { throw std::bad_alloc(); });
        });
      });
    }
    SaveResult result;
    // The exception must reach the caller; the clean-up happens as the stack unwinds, not by
    // turning it into an error code.
    EXPECT_THROW(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), options, result, error), std::bad_alloc);
    platform::RunBeforeCallForTest(platform::Call::Sync, nullptr);
    EXPECT_EQ(ReadAll(path), before);
    const std::vector<std::string> backups = DirectoryEntries(Path("backups"));
    // A finished backup may stay in the folder, as in the second round, so the check looks for
    // temporary names alone.
    EXPECT_EQ(std::count_if(backups.begin(), backups.end(),
                            [](const std::string& name) { return name.find(".orba-tmp-") != std::string::npos; }),
              0);
    EXPECT_EQ(DirectoryEntries(dir_), (std::vector<std::string>{"backups", "save.bin"}));
  }
}

// --- Limits -------------------------------------------------------------

TEST_F(QuestFileTest, LongestFileNameAndLongestLinkChainAreSaved) {
  // 255 bytes is the longest name common Linux file systems take. A temporary name made by adding
  // to the target's name would be too long here; the fixed form with its prefix and six characters
  // fits.
  const std::string longName(255, 'q');
  for (bool que : {false, true}) {
    for (bool exists : {true, false}) {
      // A slot save can't create a file, so this combination is left out.
      if (!que && !exists) continue;
      SCOPED_TRACE(std::string(que ? "QUE" : "slot") + (exists ? ", existing file" : ", new file"));
      fs::remove(Path(longName));
      if (exists) WriteAll(Path(longName), Pattern(kSaveDataSize, 1));
      FileError error;
      auto handle = OpenQuestFileForWriting(Path(longName), que, error);
      ASSERT_TRUE(handle) << error.path << ": " << error.detail;
      EXPECT_TRUE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[1], Block(1), error))
          << error.path << ": " << error.detail;
      EXPECT_EQ(ReadAll(Path(longName)).size(), que ? kQuestImageSize : kSaveDataSize);
      EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{longName});
    }
  }
  fs::remove(Path(longName));

  // link1 -> save.bin, link2 -> link1, ...: the kernel follows 40 links.
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  constexpr int kKernelLimit = 40;
  // One link more than the kernel follows, so the last allowed chain and the first refused one are
  // both there.
  for (int i = 1; i <= kKernelLimit + 1; ++i) {
    const std::string to = i == 1 ? "save.bin" : "link" + std::to_string(i - 1);
    ASSERT_EQ(symlink(to.c_str(), Path("link" + std::to_string(i)).c_str()), 0);
  }
  for (bool que : {false, true}) {
    SCOPED_TRACE(que ? "QUE save through 40 links" : "slot save through 40 links");
    FileError error;
    // Reaching save.bin from link40 takes exactly 40 steps. A save that resolves links by itself
    // must count in the same way as the kernel.
    auto handle = OpenQuestFileForWriting(Path("link40"), que, error);
    ASSERT_TRUE(handle) << error.path << ": " << error.detail;
    EXPECT_TRUE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[1], Block(7), error))
        << error.path << ": " << error.detail;
    EXPECT_TRUE(fs::is_symlink(Path("link1")));
    // symlink_status doesn't follow links, so this shows that the name itself still belongs to a
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("save.bin"))));
  }
  FileError error;
  // 41 steps are one too many. Writing and reading must both refuse with the system's own error.
  EXPECT_FALSE(OpenQuestFileForWriting(Path("link41"), false, error));
  EXPECT_NE(error.detail.find(std::strerror(ELOOP)), std::string::npos) << error.path << ": " << error.detail;
  EXPECT_FALSE(OpenQuestFileForReading(Path("link41"), error));
  EXPECT_NE(error.detail.find(std::strerror(ELOOP)), std::string::npos) << error.path << ": " << error.detail;
  for (int i = 1; i <= kKernelLimit + 1; ++i) fs::remove(Path("link" + std::to_string(i)));
}

}  // namespace
}  // namespace orba
