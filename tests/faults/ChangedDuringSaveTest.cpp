// Another program changes the file while orba2_questtool saves it and puts
// the modification time back (as `touch -r` does). The tool runs as its own
// process (orba2_questtool_paused, the tool with a hook that runs a shell
// command just before its first sync); the other program is that command.
// The tool stops with exit 1 naming the file, and the file holds the other
// program's bytes with its times as that program left them.

#include <sys/stat.h>

#include "FaultSupport.h"

namespace orba::faults {
namespace {

struct Case {
  const char* what;
  int slot;            // 0: a QUE file
  std::size_t offset;  // the byte the other program changes
  bool backup;         // with a backup the hook runs at the backup's sync
};

std::int64_t MtimeNanoseconds(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A shell command that flips the byte at `offset` of `path` in place and
// sets the file's times back to what they were; it leaves `marker` behind.
std::string OtherProgram(const std::string& path, std::size_t offset, std::uint8_t newByte, const std::string& marker) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "\\%03o", newByte);
  return "touch -r '" + path + "' '" + marker + "' && printf '" + octal + "' | dd of='" + path +
         "' bs=1 seek=" + std::to_string(offset) + " conv=notrunc status=none && touch -r '" + marker + "' '" + path +
         "'";
}

TEST(ChangedDuringSave, TheToolStopsAndTheOtherProgramsBytesStay) {
  ORBA_REQUIRE_TOOL();
  const Case cases[] = {
      {"another slot, save by rename", 2, kSlotOffsets[3] + 100, false},
      {"the slot being saved", 2, kSlotOffsets[2] + 100, false},
      {"bytes after the slots", 1, kSaveDataSize - 1, false},
      {"another slot, during the backup", 2, kSlotOffsets[1] + 100, true},
      {"a QUE file", 0, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string target = dir / (c.slot == 0 ? "quest.que" : "save.bin");
    Bytes before;
    if (c.slot == 0) {
      const QuestImage block = SampleBlock(5);
      before.assign(block.begin(), block.end());
    } else {
      before = SaveDataFile(kSaveDataSize, 5);
    }
    WriteAll(target, before);
    Bytes expected = before;
    expected[c.offset] ^= 0xFF;
    WriteText(dir / "edits.json", FeeEdits(4321));
    const std::string marker = dir / "other-program-ran";
    const std::string command = OtherProgram(target, c.offset, expected[c.offset], marker);
    std::vector<std::string> args = ApplyFeeArgs(target, dir / "edits.json", c.slot);
    if (!c.backup) args.push_back("--no-backup");
    const std::int64_t mtime = MtimeNanoseconds(target);

    ToolHome();
    const ChildResult r = RunInChild([&] {
      setenv("ORBA_TEST_BEFORE_SYNC", command.c_str(), 1);
      ExecTool(args, ORBA_QUESTTOOL_PAUSED);
      return 127;
    });

    ASSERT_TRUE(fs::exists(marker)) << "the other program did not run: " << Describe(r);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.output.find(target), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("changed by another program"), std::string::npos) << r.output;
    EXPECT_EQ(ReadAll(target), expected);
    EXPECT_EQ(MtimeNanoseconds(target), mtime);
    EXPECT_TRUE(TempFilesIn(dir.path()).empty());
  }
}

}  // namespace
}  // namespace orba::faults
