// A save that cannot be written in full, because the disk is full or the
// process's file-size limit is reached, fails with the reason and leaves the
// target with every byte it had and no temporary file beside it.

#include <sys/mount.h>

#include <cstring>

#include "FaultSupport.h"

namespace orba::faults {
namespace {

enum class Saver { Library, Tool };

struct Case {
  const char* what;
  Saver saver;
  int slot;  // 0: QUE file
};

const std::vector<Case> kCases = {
    {"library, QUE file", Saver::Library, 0},
    {"library, save-data slot 2", Saver::Library, 2},
    {"tool, QUE file", Saver::Tool, 0},
    {"tool, save-data slot 2", Saver::Tool, 2},
};

// One save of `target` in a child process, as the editor or the tool does it.
ChildResult Save(const Case& c, const std::string& target, const std::string& edits, const ChildLimits& limits) {
  if (c.saver == Saver::Tool) return RunTool(ApplyFeeArgs(target, edits, c.slot), limits);
  return RunInChild(
      [&] {
        std::signal(SIGXFSZ, SIG_IGN);  // as the program's entry does
        FileError error;
        auto file = OpenQuestFileForWriting(target, c.slot == 0, error);
        if (file && WriteQuestImage(*file, kSlotOffsets[c.slot], SampleBlock(99), error)) return 0;
        std::fprintf(stderr, "%s\n", (error.path + ": " + error.detail).c_str());
        return 1;
      },
      limits);
}

// Writes the old file: a quest alone, or a save-data file with three quests.
Bytes PrepareTarget(const std::string& path, int slot) {
  QuestImage block = SampleBlock(4);
  Bytes before = slot == 0 ? Bytes(block.begin(), block.end()) : SaveDataFile(kSaveDataSize, 5);
  WriteAll(path, before);
  return before;
}

void ExpectCleanFailure(const ChildResult& result, const std::string& target, const Bytes& before, int err,
                        const std::string& dir) {
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_NE(result.output.find(std::strerror(err)), std::string::npos) << Describe(result);
  EXPECT_NE(result.output.find(target), std::string::npos) << Describe(result);
  EXPECT_TRUE(ReadAll(target) == before) << "the target changed";
  EXPECT_EQ(TempFilesIn(dir), std::vector<std::string>{});
}

bool ToolMissing(const Case& c) { return c.saver == Saver::Tool && (ToolPath().empty() || !fs::exists(ToolPath())); }

TEST(SizeLimits, SaveBeyondFileSizeLimitFailsAndKeepsTarget) {
  ScratchDir dir;
  WriteText(dir / "edits.json", FeeEdits(777));
  for (const Case& c : kCases) {
    if (ToolMissing(c)) continue;
    SCOPED_TRACE(c.what);
    std::string target = dir / (c.slot == 0 ? "quest.que" : "save.bin");
    Bytes before = PrepareTarget(target, c.slot);
    // Less than the new file needs, more than the tool needs to start.
    rlim_t limit = c.slot == 0 ? 20000 : 300000;
    ExpectCleanFailure(Save(c, target, dir / "edits.json", {.fileSize = limit}), target, before, EFBIG, dir.path());

    ChildResult retry = Save(c, target, dir / "edits.json", {});
    EXPECT_EQ(retry.exitCode, 0) << Describe(retry);
    EXPECT_FALSE(ReadAll(target) == before);
  }
}

// A tmpfs of its own, mounted for one test.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& at, const char* size) : path_(at) {
    fs::create_directory(at);
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Fills the file system with `filler`, then frees 12 KiB: less than one
// quest block.
void FillAllButAFewPages(const std::string& filler) {
  int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  Bytes chunk(4096, 0xAB);
  off_t size = 0;
  for (ssize_t n; (n = write(fd, chunk.data(), chunk.size())) > 0;) size += n;
  ASSERT_EQ(errno, ENOSPC);
  ASSERT_EQ(ftruncate(fd, std::max<off_t>(0, size - 12288)), 0);
  close(fd);
}

TEST(SizeLimits, SaveOntoFullDiskFailsAndKeepsTarget) {
  ScratchDir dir;
  WriteText(dir / "edits.json", FeeEdits(777));
  SmallTmpfs disk(dir / "disk", "1m");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
  const std::string diskDir = dir / "disk";
  for (const Case& c : kCases) {
    if (ToolMissing(c)) continue;
    SCOPED_TRACE(c.what);
    std::string target = diskDir + (c.slot == 0 ? "/quest.que" : "/save.bin");
    Bytes before = PrepareTarget(target, c.slot);
    FillAllButAFewPages(diskDir + "/filler");
    ExpectCleanFailure(Save(c, target, dir / "edits.json", {}), target, before, ENOSPC, diskDir);

    fs::remove(diskDir + "/filler");
    ChildResult retry = Save(c, target, dir / "edits.json", {});
    EXPECT_EQ(retry.exitCode, 0) << Describe(retry);
    EXPECT_FALSE(ReadAll(target) == before);
    EXPECT_EQ(TempFilesIn(diskDir), std::vector<std::string>{});
    fs::remove(target);
  }
}

}  // namespace
}  // namespace orba::faults
