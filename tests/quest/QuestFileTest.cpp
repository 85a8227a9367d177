/*
 * Checks how one fixed-size quest block is read from and saved to disk, either as a file of its
 * own at offset 0 or as one of three slots inside a larger file. The fixture tests fill a private
 * temporary directory with patterned files, open a handle and pass it to the read or write call.
 * The outcome is then compared with an expected copy built in memory, and often with a directory
 * listing that would show leftover files. An open handle also stands for a lock, which has to last
 * through a save, although the save puts a new file in place of the old one. Failure cases check
 * the error kind and leave the old data as the thing to be preserved.
 */
#include "quest/QuestFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "util/ByteFiles.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A save beyond `ulimit -f` must fail with EFBIG, not end the process.
const bool kIgnoreFileSizeSignal = (std::signal(SIGXFSZ, SIG_IGN), true);

using test::kSaveDataSize;
using test::Pattern;

// Makes a block that the tests can rebuild from its seed alone, so they compare against a second
// call instead of keeping a copy. Adding 1000 keeps these seeds apart from the small ones used for
// whole files; a block that was not written therefore does not pass for one that was.
QuestImage Block(std::uint32_t seed) {
  QuestImage image{};
  Bytes bytes = Pattern(kQuestImageSize, seed + 1000);
  std::copy(bytes.begin(), bytes.end(), image.begin());
  return image;
}

// A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
// comparison in the calling test.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failed write
// therefore ends this helper and marks the test as failed, but the calling test goes on.
void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// The file as a slot save must leave it: extended with zeros up to the slot's
// end when shorter, the slot replaced, every other byte as it was.
Bytes WithSlot(Bytes file, std::size_t offset, const QuestImage& image) {
  // Only grows the file. A 1000-byte file with slot 2 saved becomes 288784 + 26640 = 315424 bytes,
  // with zeros from byte 1000 up to the slot. The file comes in by value, so the caller's copy
  // stays as the "before" state.
  if (file.size() < offset + kQuestImageSize) file.resize(offset + kQuestImageSize, 0);
  std::copy(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  return file;
}

// Directory iteration has no fixed order, so the names are sorted by byte value; expected lists
// have to be written in that order, with a leading dot before letters.
std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process and returns its exit status; flock belongs
// to an open file description, so only another process sees the lock.
template <typename Body>
int InChild(Body body) {
  // The child leaves through _exit so that it does not run the parent's exit handlers or flush its
  // copied output buffers a second time. Only the low eight bits of the result reach the parent,
  // and 100 stands for a child that did not exit normally, so bodies should return other small
  // numbers.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Gives each test an empty directory of its own and a known umask, and undoes both afterwards,
// even when a test has taken away permissions inside the directory.
class QuestFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six X's at the end and overwrites them in place, which is why the string
    // is a mutable local and is copied to dir_ only after the call.
    std::string pattern = (fs::temp_directory_path() / "questfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Makes the mode of newly created files predictable: 0666 without the bits of 022 is 0644, the
    // value the QUE save test expects.
    oldMask_ = umask(022);
  }
  void TearDown() override {
    umask(oldMask_);
    // Entries cannot be removed from a directory without write permission, and one test leaves
    // such a directory behind, so the owner's rights are put back before remove_all.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      // is_directory follows links, so the second condition keeps the permission change from
      // reaching a directory that a link points to. The change is made before the iterator steps
      // on, and so before it enters that directory.
      if (entry.is_directory() && !entry.is_symlink()) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
      }
    }
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  mode_t oldMask_ = 0;
};

TEST(QuestFileLayout, SlotOffsetsFollowEachOtherWithoutGap) {
  // The offsets are written out as numbers so that a changed constant cannot move both sides of
  // the comparison. Place 0 is the stand-alone file; 1 to 3 are the slots.
  const std::size_t expected[4] = {0, 262144, 288784, 315424};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kSlotOffsets[i], expected[i]) << i;
  // Starts at 1 because place 0 belongs to another kind of file and is not one block before slot
  // 1. Between slots the step is 288784 - 262144 = 26640, the block size.
  for (int i = 1; i < 3; ++i) EXPECT_EQ(kSlotOffsets[i + 1] - kSlotOffsets[i], kQuestImageSize) << i;
}

TEST_F(QuestFileTest, ReadsTheBlockAtEachPlace) {
  Bytes file = Pattern(kSaveDataSize, 7);
  // Each slot gets a different block, so reading from a neighbouring slot's offset would not
  // match.
  for (int slot = 1; slot <= 3; ++slot) file = WithSlot(file, kSlotOffsets[slot], Block(slot));
  WriteAll(Path("save.bin"), file);

  for (std::size_t offset : kSlotOffsets) {
    FileError error;
    auto handle = OpenQuestFileForReading(Path("save.bin"), error);
    ASSERT_TRUE(handle) << error.message;
    QuestImage image{};
    ASSERT_TRUE(ReadQuestImage(*handle, offset, image, error)) << error.message;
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
  // The rows cover an offset before, inside, exactly at and beyond the end of the file. A short
  // file is not an error in any of them.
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
    // Stops at the end of the block or of the file, whichever comes first. With the file cut 1000
    // bytes into slot 2, 1000 bytes are copied and 25640 stay zero; for slot 3 of the same file
    // the loop does not run and the whole block is expected to be zero.
    for (std::size_t i = 0; i < kQuestImageSize && c.offset + i < file.size(); ++i) expected[i] = file[c.offset + i];

    FileError error;
    auto handle = OpenQuestFileForReading(Path("short"), error);
    ASSERT_TRUE(handle) << error.message;
    QuestImage image = Block(9);  // the read must overwrite every byte
    ASSERT_TRUE(ReadQuestImage(*handle, c.offset, image, error)) << error.message;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), expected.begin()));
  }
}

TEST_F(QuestFileTest, FailedReadLeavesTheImageUntouched) {
  WriteAll(Path("q.que"), Pattern(kQuestImageSize, 1));
  FileError error;
  auto handle = OpenQuestFileForReading(Path("q.que"), error);
  ASSERT_TRUE(handle);
  QuestImage image = Block(4);
  // Adding the block size of 26640 to this offset wraps round to 26629, which lies inside the
  // 26640-byte file. A bounds check made on the sum would accept it, so the read has to refuse the
  // offset itself.
  EXPECT_FALSE(ReadQuestImage(*handle, SIZE_MAX - 10, image, error));
  EXPECT_EQ(error.kind, FileErrorKind::Read);
  EXPECT_NE(error.message.find(Path("q.que")), std::string::npos) << error.message;
  // The caller's image must be unchanged as a whole, so a failing read may not leave part of its
  // data or zeros in it.
  EXPECT_EQ(image, Block(4));
}

TEST_F(QuestFileTest, QueSaveLeavesExactlyOneBlock) {
  struct Case {
    const char* what;
    long oldSize;  // -1: no file yet
  };
  const std::vector<Case> cases = {
      {"new file", -1}, {"empty file", 0}, {"short file", 100}, {"one block", kQuestImageSize}, {"save-data file", kSaveDataSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Path("q.que"));
    // A negative size leaves the path absent after the removal above, so the save has to create
    // the file.
    if (c.oldSize >= 0) WriteAll(Path("q.que"), Pattern(static_cast<std::size_t>(c.oldSize), 5));

    FileError error;
    auto handle = OpenQuestFileForWriting(Path("q.que"), true, error);
    ASSERT_TRUE(handle) << error.message;
    ASSERT_TRUE(WriteQuestImage(*handle, 0, Block(1), error)) << error.message;
    Bytes saved = ReadAll(Path("q.que"));
    // Longer files must shrink: the save-data row would keep its old tail if the block were merely
    // written over the start.
    ASSERT_EQ(saved.size(), kQuestImageSize);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), Block(1).begin()));
    // Looks at the directory while the handle is still open, so a temporary file must be gone by
    // the time the save returns, not just when the handle closes.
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
  // The mask drops the file type but keeps the set-id and sticky bits, so none of those may be set
  // either.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(QuestFileTest, SlotSaveChangesOnlyThatSlot) {
  struct Case {
    const char* what;
    std::size_t fileSize;
  };
  const std::vector<Case> cases = {
      {"whole save-data file", kSaveDataSize},
      {"file ending inside slot 2", kSlotOffsets[2] + 1000},
      {"file shorter than slot 1", 1000},
  };
  for (const Case& c : cases) {
    for (int slot = 1; slot <= 3; ++slot) {
      SCOPED_TRACE(std::string(c.what) + ", slot " + std::to_string(slot));
      Bytes before = Pattern(c.fileSize, 11);
      // Written afresh for each slot, so the earlier slots' saves do not hide a stray change or
      // supply the length that this save should have added.
      WriteAll(Path("save.bin"), before);

      FileError error;
      auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
      ASSERT_TRUE(handle) << error.message;
      ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[slot], Block(slot), error)) << error.message;
      // Compares the whole file, which covers the bytes before and after the slot as well as its
      // length. For the 1000-byte file and slot 1 the result is 288784 bytes long.
      EXPECT_EQ(ReadAll(Path("save.bin")), WithSlot(before, kSlotOffsets[slot], Block(slot)));
      EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"save.bin"});
    }
  }
}

TEST_F(QuestFileTest, OneHandleReadsWhatItSavedAndKeepsEarlierSaves) {
  Bytes before = Pattern(kSaveDataSize, 2);
  WriteAll(Path("save.bin"), before);
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.message;

  QuestImage image{};
  ASSERT_TRUE(ReadQuestImage(*handle, kSlotOffsets[2], image, error));
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[2], Block(2), error)) << error.message;
  // The save has put another file at this path. A handle that still read from the old one would
  // return the block from before the save.
  ASSERT_TRUE(ReadQuestImage(*handle, kSlotOffsets[2], image, error));
  EXPECT_EQ(image, Block(2));
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[3], Block(3), error)) << error.message;
  // The second save must build on the result of the first. Starting again from the contents seen
  // at opening would bring back the old slot 2.
  EXPECT_EQ(ReadAll(Path("save.bin")), WithSlot(WithSlot(before, kSlotOffsets[2], Block(2)), kSlotOffsets[3], Block(3)));
}

TEST_F(QuestFileTest, OpenFailures) {
  mkdir(Path("folder").c_str(), 0755);
  // A plain blocking open of a FIFO waits for the other end, so code that opened it without care
  // would hang this test instead of failing it.
  mkfifo(Path("fifo").c_str(), 0644);
  struct Case {
    const char* what;
    std::string path;
    enum { Read, WriteQue, WriteSlot } mode;
    const char* reason;
  };
  // A missing file is an error for reading and for a slot save, but not listed for a QUE save,
  // which creates it; there only a missing directory fails.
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
    EXPECT_EQ(error.kind, FileErrorKind::Open);
    EXPECT_NE(error.message.find(c.path), std::string::npos) << error.message;
    // The message also holds the path, so the reasons are words that the file names used here do
    // not contain. The match is case-sensitive: "FIFO" is not satisfied by the name "fifo".
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
  }
  // Nothing was created on the way.
  EXPECT_EQ(DirectoryEntries(dir_), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(QuestFileTest, ReadersShareAndAWriterHasTheFileAlone) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  // Exit statuses of the child. They differ from 0 and from the 100 that InChild returns for a
  // child that was killed, so neither can be taken for an answer.
  enum { kFailedInUse = 1, kOpened = 2, kOther = 3 };
  // Another process's open that does not wait.
  auto tryOpen = [this](int mode) {
    return InChild([&] {
      FileError error;
      // Mode 0 reads, 1 opens for a slot save and 2 for a QUE save.
      QuestFileHandle h = mode == 0   ? OpenQuestFileForReading(Path("save.bin"), error, 0)
                          : mode == 1 ? OpenQuestFileForWriting(Path("save.bin"), false, error, 0)
                                      : OpenQuestFileForWriting(Path("save.bin"), true, error, 0);
      // The child's handle goes away when this body returns, so the lock it took does not outlast
      // the child and the next attempt starts clear.
      if (h) return static_cast<int>(kOpened);
      bool inUse = error.kind == FileErrorKind::InUse && error.message.find("in use") != std::string::npos &&
                   error.message.find(Path("save.bin")) != std::string::npos;
      return static_cast<int>(inUse ? kFailedInUse : kOther);
    });
  };
  struct Holder {
    const char* what;
    bool forWriting;
    bool saveFirst;  // the lock must also cover the file a save renamed into place
    int readerGets;  // what a second reader gets while the holder is open
  };
  const std::vector<Holder> holders = {{"reader", false, false, kOpened},
                                       {"slot writer", true, false, kFailedInUse},
                                       {"slot writer after a save", true, true, kFailedInUse}};
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.what);
    FileError error;
    auto held = holder.forWriting ? OpenQuestFileForWriting(Path("save.bin"), false, error)
                                  : OpenQuestFileForReading(Path("save.bin"), error);
    ASSERT_TRUE(held) << error.message;
    // A save renames a new file to this path, and another process then opens that one. A lock left
    // only on the replaced file would no longer keep anybody out.
    if (holder.saveFirst) {
      ASSERT_TRUE(WriteQuestImage(*held, kSlotOffsets[1], Block(1), error)) << error.message;
    }
    EXPECT_EQ(tryOpen(0), holder.readerGets);
    // Both kinds of writer are refused whoever holds the file, since even a single reader blocks
    // writing.
    for (int mode = 1; mode < 3; ++mode) EXPECT_EQ(tryOpen(mode), kFailedInUse) << "mode " << mode;
    // Releasing the handle must be enough to free the file; the attempts that follow run one after
    // another and do not compete.
    held.reset();
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(tryOpen(mode), kOpened) << "mode " << mode;
  }
}

TEST_F(QuestFileTest, SaveThroughSymbolicLinkWritesTheTarget) {
  mkdir(Path("real").c_str(), 0755);
  struct Case {
    const char* what;
    bool queSelected;
    bool targetExists;
  };
  const std::vector<Case> cases = {{"slot save", false, true}, {"QUE save", true, true}, {"QUE save, dangling link", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // fs::remove takes away a link itself, not its target, and accepts a missing path. The links
    // have to go because symlink fails when the name exists.
    fs::remove(Path("real/save.bin"));
    fs::remove(Path("link1"));
    fs::remove(Path("link2"));
    Bytes before = Pattern(kSaveDataSize, 6);
    if (c.targetExists) WriteAll(Path("real/save.bin"), before);
    // A chain of two links, the first one relative.
    ASSERT_EQ(symlink("real/save.bin", Path("link1").c_str()), 0);
    ASSERT_EQ(symlink(Path("link1").c_str(), Path("link2").c_str()), 0);

    FileError error;
    auto handle = OpenQuestFileForWriting(Path("link2"), c.queSelected, error);
    ASSERT_TRUE(handle) << error.message;
    // The dangling link appears only with a QUE save, which can create its target; a slot save
    // needs an existing file.
    std::size_t offset = c.queSelected ? 0 : kSlotOffsets[2];
    ASSERT_TRUE(WriteQuestImage(*handle, offset, Block(2), error)) << error.message;

    // Renaming the new file onto the name that was opened would turn link2 into a regular file and
    // leave the real file old. Both links must survive, and link1 must keep its relative text.
    EXPECT_TRUE(fs::is_symlink(Path("link1")));
    EXPECT_TRUE(fs::is_symlink(Path("link2")));
    EXPECT_EQ(fs::read_symlink(Path("link1")), "real/save.bin");
    const QuestImage block = Block(2);
    Bytes expected = c.queSelected ? Bytes(block.begin(), block.end()) : WithSlot(before, offset, block);
    EXPECT_EQ(ReadAll(Path("real/save.bin")), expected);
    // Leftovers are looked for beside the target, since that is the directory in which the file is
    // replaced.
    EXPECT_EQ(DirectoryEntries(Path("real")), std::vector<std::string>{"save.bin"});
  }
}

TEST_F(QuestFileTest, SaveKeepsPermissionsAndOwner) {
  // With the umask at 022 a newly created file could not get 0664 by creation alone: it would end
  // as 0644. The narrow modes show the opposite slip, a private file becoming readable to others.
  const std::vector<mode_t> modes = {0600, 0640, 0604, 0664};
  for (mode_t mode : modes) {
    SCOPED_TRACE(mode);
    WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
    ASSERT_EQ(chmod(Path("save.bin").c_str(), mode), 0);
    bool root = geteuid() == 0;
    // Giving a file to another owner needs privilege, so the owner and group are checked only when
    // the tests run as root.
    if (root) {
      ASSERT_EQ(chown(Path("save.bin").c_str(), 1234, 5678), 0);
    }

    FileError error;
    // The QUE save works on the file the slot save has just put in place, so the attributes must
    // survive two replacements in a row.
    for (bool que : {false, true}) {
      auto handle = OpenQuestFileForWriting(Path("save.bin"), que, error);
      ASSERT_TRUE(handle) << error.message;
      ASSERT_TRUE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[1], Block(1), error)) << error.message;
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
  // Lowers only the soft limit. The hard limit stays as it was, which lets the destructor raise
  // the soft one again without privilege. The limit holds for the whole process, so objects of
  // this class should live briefly.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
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
    ASSERT_TRUE(handle) << error.message;
    bool saved;
    {
      // Each limit stops its save early: 10000 is less than one block, and 200000 is below slot 3
      // at 315424. The inner scope lifts the limit before the checks report anything and before
      // the next pass writes its file. Since SIGXFSZ is ignored, the write returns EFBIG.
      FileSizeLimit limit(que ? 10000 : 200000);
      saved = WriteQuestImage(*handle, que ? 0 : kSlotOffsets[3], Block(3), error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error.kind, FileErrorKind::Write);
    EXPECT_NE(error.message.find(std::strerror(EFBIG)), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(Path("save.bin")), std::string::npos) << error.message;
    // Half-written data may exist only outside the target, so the old file must still be complete
    // after the failure.
    EXPECT_EQ(ReadAll(Path("save.bin")), before);
    EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"save.bin"});
  }
}

TEST_F(QuestFileTest, FailedSaveIntoVanishedDirectoryCreatesNothing) {
  mkdir(Path("sub").c_str(), 0755);
  FileError error;
  auto handle = OpenQuestFileForWriting(Path("sub/new.que"), true, error);
  ASSERT_TRUE(handle) << error.message;
  // rmdir succeeds only on an empty directory, so this also shows that opening for a QUE save has
  // not created the file yet.
  ASSERT_EQ(rmdir(Path("sub").c_str()), 0);
  EXPECT_FALSE(WriteQuestImage(*handle, 0, Block(1), error));
  EXPECT_EQ(error.kind, FileErrorKind::Write);
  EXPECT_FALSE(fs::exists(Path("sub")));
}

TEST_F(QuestFileTest, FailedSaveIntoReadOnlyDirectoryLeavesTargetUntouched) {
  if (geteuid() == 0) GTEST_SKIP() << "a read-only directory does not stop root";
  FileError error;
  mkdir(Path("ro").c_str(), 0755);
  Bytes before = Pattern(kSaveDataSize, 4);
  WriteAll(Path("ro/save.bin"), before);
  // Opening the existing file still works, because that depends on the file's own permissions. The
  // save fails later, when it needs to add a name to the directory, hence the Write kind and
  // EACCES.
  chmod(Path("ro").c_str(), 0555);
  auto handle = OpenQuestFileForWriting(Path("ro/save.bin"), false, error);
  ASSERT_TRUE(handle) << error.message;
  EXPECT_FALSE(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error));
  EXPECT_EQ(error.kind, FileErrorKind::Write);
  EXPECT_NE(error.message.find(std::strerror(EACCES)), std::string::npos) << error.message;
  EXPECT_EQ(ReadAll(Path("ro/save.bin")), before);
  EXPECT_EQ(DirectoryEntries(Path("ro")), std::vector<std::string>{"save.bin"});
}

TEST_F(QuestFileTest, SaveRemovesTemporaryFilesOfAKilledSave) {
  WriteAll(Path("save.bin"), Pattern(kSaveDataSize, 1));
  WriteAll(Path("elsewhere"), Pattern(10, 1));
  // Temporary files are ".orba-tmp-" and six letters or digits, whatever the
  // file they stand in for; other names are someone else's.
  for (const char* name : {".orba-tmp-Ab12Cd", ".orba-tmp-zzzzzz", ".orba-tmp-inuse1", ".orba-tmp-Ab12Cd7",
                           ".orba-tmp-Ab.2Cd", "orba-tmp-Ab12Cd", ".save.bin.orba-tmp-Ab12Cd"}) {
    WriteAll(Path(name), Pattern(500, 2));
  }
  // The name fits the temporary pattern, but this is a link and not a regular file. It must stay,
  // and its target must be neither removed nor changed.
  ASSERT_EQ(symlink("elsewhere", Path(".orba-tmp-link00").c_str()), 0);
  // A save still running holds the lock on its temporary file.
  int inUse = open(Path(".orba-tmp-inuse1").c_str(), O_RDONLY);
  // flock ties the lock to this particular open, so it also counts against another open in the
  // same process. The descriptor stays open until the save has returned; closing it sooner would
  // release the lock.
  ASSERT_EQ(flock(inUse, LOCK_EX), 0);

  FileError error;
  auto handle = OpenQuestFileForWriting(Path("save.bin"), false, error);
  ASSERT_TRUE(handle) << error.message;
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error)) << error.message;
  close(inUse);
  // Only "Ab12Cd" and "zzzzzz" behind the full prefix are gone. The others stay for one reason
  // each: a dot among the six characters, a seventh character, a held lock, a link, text before
  // the prefix, or no leading dot.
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
  // The handle itself is valid, so the refusal comes from the write call and has the Write kind,
  // with the file left as it was.
  EXPECT_FALSE(WriteQuestImage(*handle, 0, Block(1), error));
  EXPECT_EQ(error.kind, FileErrorKind::Write);
  EXPECT_EQ(ReadAll(Path("q.que")), before);
}

}  // namespace
}  // namespace orba
