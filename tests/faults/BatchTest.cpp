// Batches of orba2_questtool apply (JSON Lines, each line naming its file)
// at the edges: more files than the process may hold open, stale temporary
// files and old backups beside them, and a disk that fails on the second
// file. The tool runs as its own process.

#include <cstring>

#include "FaultSupport.h"

namespace orba::faults {
namespace {

std::string FeeLine(const std::string& file, int fee) {
  return "{\"file\": \"" + file + "\", \"contractFee\": " + std::to_string(fee) + "}\n";
}

std::string FeeOf(const std::string& file) {
  const ChildResult r = RunTool({"dump", file});
  const std::string key = "\"contractFee\":";
  const std::size_t at = r.output.find(key);
  if (at == std::string::npos) return r.output;
  return r.output.substr(at + key.size(), r.output.find_first_of(",}", at) - at - key.size());
}

std::vector<std::string> BackupsIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

std::string BackupFolder() { return ToolHome() + "/data/orba2_quest/backups"; }

// Under a limit of 64 open files, a batch of 150 files still checks every
// file before it writes one and writes them all, each with its backup; the
// temporary files killed saves left beside them go, and a file that already
// had 20 backups keeps the newest 20.
TEST(Batch, MoreFilesThanTheProcessMayHoldOpen) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  const QuestImage block = SampleBlock(3);
  std::string batch;
  constexpr int kFiles = 150;
  for (int i = 0; i < kFiles; ++i) {
    const std::string file = dir / ("q" + std::to_string(i) + ".que");
    WriteAll(file, Bytes(block.begin(), block.end()));
    batch += FeeLine(file, 1000 + i);
  }
  WriteText(dir / "edits.jsonl", batch);
  WriteAll(dir / ".orba-tmp-Kill01", Pattern(10, 1));
  fs::remove_all(BackupFolder());
  for (int round = 0; round < 21; ++round) {
    WriteText(dir / "one.json", FeeEdits(round));
    ASSERT_EQ(RunTool({"apply", dir / "q0.que", dir / "one.json"}).exitCode, 0);
  }
  ASSERT_EQ(BackupsIn(BackupFolder()).size(), 20u);
  std::vector<std::string> old = BackupsIn(BackupFolder());
  std::sort(old.begin(), old.end());  // one file's backups: by their time

  // One line refused: nothing is written, whatever the limit.
  const std::string feeBefore = FeeOf(dir / "q149.que");
  WriteText(dir / "refused.jsonl", batch + FeeLine(dir / "missing.que", 1));
  const ChildResult refused = RunTool({"apply", dir / "refused.jsonl"}, {.openFiles = 64});
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  EXPECT_NE(refused.output.find("nothing was written"), std::string::npos) << refused.output;
  EXPECT_EQ(FeeOf(dir / "q149.que"), feeBefore);

  const ChildResult r = RunTool({"apply", dir / "edits.jsonl"}, {.openFiles = 64});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  for (int i : {0, 1, 63, 64, 149})
    EXPECT_EQ(FeeOf(dir / ("q" + std::to_string(i) + ".que")), std::to_string(1000 + i));
  EXPECT_TRUE(TempFilesIn(dir.path()).empty());
  EXPECT_TRUE(TempFilesIn(BackupFolder()).empty());
  const std::vector<std::string> backups = BackupsIn(BackupFolder());
  EXPECT_EQ(backups.size(), 20u + kFiles - 1);  // q0.que's oldest went
  std::size_t oldKept = 0;
  for (const std::string& name : old) oldKept += std::count(backups.begin(), backups.end(), name);
  EXPECT_EQ(oldKept, 19u);
  EXPECT_EQ(std::count(backups.begin(), backups.end(), old.front()), 0) << "the oldest backup of q0.que stays";
}

// The disk fails on the second file's write: the first file is written and
// told on stdout, the second and third keep their bytes, no temporary file
// is left, the exit status is 1 and the last line names the files not
// written. With backups, every file was backed up before the first write.
TEST(Batch, AFailureOnTheSecondFileStopsTheBatchThere) {
  ORBA_REQUIRE_TOOL();
  for (const bool backup : {false, true}) {
    SCOPED_TRACE(backup ? "with backups" : "without backups");
    ScratchDir dir;
    const QuestImage block = SampleBlock(4);
    const Bytes before(block.begin(), block.end());
    std::string batch;
    for (const char* name : {"a.que", "b.que", "c.que"}) {
      WriteAll(dir / name, before);
      batch += FeeLine(dir / name, 777);
    }
    WriteText(dir / "edits.jsonl", batch);
    fs::remove_all(BackupFolder());
    std::vector<std::string> args = {"apply", dir / "edits.jsonl"};
    if (!backup) args.push_back("--no-backup");

    ToolHome();
    const ChildResult r = RunInChild([&] {
      setenv("ORBA_TEST_FAIL_RENAME", "1", 1);
      ExecTool(args, ORBA_QUESTTOOL_PAUSED);
      return 127;
    });
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_EQ(FeeOf(dir / "a.que"), "777");
    EXPECT_EQ(ReadAll(dir / "b.que"), before);
    EXPECT_EQ(ReadAll(dir / "c.que"), before);
    EXPECT_TRUE(TempFilesIn(dir.path()).empty());
    EXPECT_NE(r.output.find("\"" + (dir / "a.que") + "\": 2 changes written\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("\n\"" + (dir / "b.que") + "\": "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("cannot write \"" + (dir / "b.que") + "\": " + std::strerror(EIO)), std::string::npos)
        << r.output;
    std::string output = r.output;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    const std::string last = output.substr(output.rfind('\n') + 1);
    EXPECT_EQ(last,
              "orba2_questtool: 2 files of 3 not written: \"" + (dir / "b.que") + "\", \"" + (dir / "c.que") + "\"");
    EXPECT_EQ(BackupsIn(BackupFolder()).size(), backup ? 3u : 0u);
  }
}

}  // namespace
}  // namespace orba::faults
