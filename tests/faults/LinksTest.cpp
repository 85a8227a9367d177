// Saves through links. A symbolic link survives the save and its target gets
// the new bytes with the permissions and owner the old file had. A hard link
// is a second name of the same file: the save writes into that file, so
// every name shows the new quest and the names stay one file.

#include <sys/stat.h>

#include "FaultSupport.h"

namespace orba::faults {
namespace {

struct Target {
  Bytes before;
  Bytes after;  // the same apply on a plain copy
};

// Writes the old file at `path` and works out what the apply must make of it.
Target PrepareTarget(const ScratchDir& dir, const std::string& path, int slot, const std::string& edits) {
  Target t;
  if (slot == 0) {
    QuestImage block = SampleBlock(21);
    t.before.assign(block.begin(), block.end());
  } else {
    t.before = SaveDataFile(kSaveDataSize, 21);
  }
  WriteAll(dir / "copy", t.before);
  ChildResult r = RunTool(ApplyFeeArgs(dir / "copy", edits, slot));
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  t.after = ReadAll(dir / "copy");
  fs::remove(dir / "copy");
  WriteAll(path, t.before);
  return t;
}

TEST(Links, SaveThroughSymbolicLinkWritesTargetAndKeepsLinkAndPermissions) {
  ORBA_REQUIRE_TOOL();
  struct Case {
    const char* what;
    int slot;
    mode_t mode;
  };
  const std::vector<Case> cases = {{"QUE file", 0, 0640}, {"save-data slot 3", 3, 0604}, {"save-data slot 1", 1, 0600}};
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    fs::create_directory(dir / "data");
    fs::create_directory(dir / "links");
    WriteText(dir / "edits.json", FeeEdits(4321));
    Target t = PrepareTarget(dir, dir / "data/quest", c.slot, dir / "edits.json");
    ASSERT_EQ(chmod((dir / "data/quest").c_str(), c.mode), 0);
    if (root) {
      ASSERT_EQ(chown((dir / "data/quest").c_str(), 1234, 5678), 0);
    }
    // links/second -> links/first -> ../data/quest
    ASSERT_EQ(symlink("../data/quest", (dir / "links/first").c_str()), 0);
    ASSERT_EQ(symlink((dir / "links/first").c_str(), (dir / "links/second").c_str()), 0);

    ChildResult r = RunTool(ApplyFeeArgs(dir / "links/second", dir / "edits.json", c.slot));
    ASSERT_EQ(r.exitCode, 0) << Describe(r);

    EXPECT_EQ(fs::read_symlink(dir / "links/first"), "../data/quest");
    EXPECT_EQ(fs::read_symlink(dir / "links/second"), dir / "links/first");
    EXPECT_TRUE(ReadAll(dir / "data/quest") == t.after);
    struct stat st;
    ASSERT_EQ(lstat((dir / "data/quest").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (root) {
      EXPECT_EQ(st.st_uid, 1234u);
      EXPECT_EQ(st.st_gid, 5678u);
    }
    EXPECT_EQ(TempFilesIn(dir / "data"), std::vector<std::string>{});
    EXPECT_EQ(TempFilesIn(dir / "links"), std::vector<std::string>{});
  }
}

TEST(Links, NewQueFileThroughDanglingLinkIsCreatedAtItsTarget) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  Bytes save = SaveDataFile(kSaveDataSize, 22);
  WriteAll(dir / "save.bin", save);
  ASSERT_EQ(symlink("made.que", (dir / "link.que").c_str()), 0);

  ChildResult r = RunTool({"extract", dir / "save.bin", "--slot", "2", "--output", dir / "link.que"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(fs::is_symlink(dir / "link.que"));
  Bytes slot2(save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2]),
              save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2] + kQuestImageSize));
  EXPECT_TRUE(ReadAll(dir / "made.que") == slot2);
}

TEST(Links, HardLinkedFileKeepsAllItsNames) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  WriteText(dir / "edits.json", FeeEdits(4321));
  Target t = PrepareTarget(dir, dir / "save.bin", 2, dir / "edits.json");
  ASSERT_EQ(link((dir / "save.bin").c_str(), (dir / "other-name.bin").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat((dir / "save.bin").c_str(), &before), 0);

  ChildResult r = RunTool(ApplyFeeArgs(dir / "save.bin", dir / "edits.json", 2));
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(ReadAll(dir / "save.bin") == t.after);
  EXPECT_TRUE(ReadAll(dir / "other-name.bin") == t.after);
  struct stat one, other;
  ASSERT_EQ(stat((dir / "save.bin").c_str(), &one), 0);
  ASSERT_EQ(stat((dir / "other-name.bin").c_str(), &other), 0);
  EXPECT_EQ(one.st_ino, before.st_ino);
  EXPECT_EQ(other.st_ino, before.st_ino);
  EXPECT_EQ(one.st_nlink, 2u);
  EXPECT_EQ(TempFilesIn(dir.path()), std::vector<std::string>{});
}

TEST(Links, LinkToSomethingThatIsNotAFileIsAnOpenFailure) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  WriteText(dir / "edits.json", FeeEdits(4321));
  fs::create_directory(dir / "folder");
  ASSERT_EQ(symlink("folder", (dir / "to-folder").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "to-device").c_str()), 0);
  ASSERT_EQ(symlink("loop-b", (dir / "loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (dir / "loop-b").c_str()), 0);
  for (const char* name : {"to-folder", "to-device", "loop-a"}) {
    for (int slot : {0, 2}) {
      SCOPED_TRACE(std::string(name) + ", slot " + std::to_string(slot));
      ChildResult r = RunTool(ApplyFeeArgs(dir / name, dir / "edits.json", slot));
      EXPECT_EQ(r.exitCode, 1) << Describe(r);
      EXPECT_NE(r.output.find(dir / name), std::string::npos) << Describe(r);
    }
  }
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_TRUE(fs::is_symlink(dir / "to-device"));
  EXPECT_EQ(TempFilesIn(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace orba::faults
