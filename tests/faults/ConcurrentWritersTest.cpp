// Three processes run `orba2_questtool apply` on the three slots of one
// save-data file at the same time, each many times with a rising contract
// fee. Each apply waits for the lock as long as it takes, so every one of
// them saves; at the end every slot holds the last fee its writer saved, and
// the file is exactly the original with those three edits: no save was
// undone by another writer and no other byte changed. Readers share the
// file: many dumps at once that do not wait all get it.

#include "FaultSupport.h"
#include "codec/QuestCodec.h"
#include "quest/QuestModel.h"

namespace orba::faults {
namespace {

constexpr int kWriters = 3;
constexpr int kAppliesPerWriter = 100;

int FeeOf(int writer, int round) { return 1000 * (writer + 1) + round; }

struct WriterReport {
  int lastSaved = -1;  // fee of the last apply that exited 0
  int saved = 0;
  int openFailures = 0;
  int otherExits = 0;  // anything but 0 or 1: the test fails
  int undone = 0;      // saves that another writer had reverted by the next round
};

int ContractFeeInSlot(const Bytes& file, int slot) {
  QuestImage image{};
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[slot]), kQuestImageSize, image.begin());
  QuestModel model;
  model = QuestModel{};
  DecodeQuestImage(image, model);
  return model.contractFee;
}

// The writer of slot `writer + 1`: applies its rising fees one after another
// and reports through `reportFd`.
int RunWriter(const ScratchDir& dir, const std::string& target, int writer, int reportFd) {
  WriterReport report;
  const std::string edits = dir / ("edits" + std::to_string(writer) + ".json");
  for (int round = 0; round < kAppliesPerWriter; ++round) {
    // Only this writer changes its slot, so its last save must still be
    // there: the rename makes each read see one whole file.
    if (report.lastSaved >= 0 && ContractFeeInSlot(ReadAll(target), writer + 1) != report.lastSaved) {
      ++report.undone;
    }
    WriteText(edits, FeeEdits(FeeOf(writer, round)));
    std::vector<std::string> args = ApplyFeeArgs(target, edits, writer + 1);
    args.insert(args.end(), {"--wait", "120"});
    ChildResult r = RunTool(args);
    if (r.exitCode == 0) {
      report.lastSaved = FeeOf(writer, round);
      ++report.saved;
    } else if (r.exitCode == 1) {
      ++report.openFailures;
    } else {
      ++report.otherExits;
      std::fprintf(stderr, "writer %d: %s\n", writer, Describe(r).c_str());
    }
  }
  return write(reportFd, &report, sizeof report) == sizeof report ? 0 : 1;
}

TEST(ConcurrentWriters, NoSuccessfulSaveIsUndone) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  const std::string target = dir / "save.bin";
  const Bytes original = SaveDataFile(kSaveDataSize, 9);
  WriteAll(target, original);

  int reportPipes[kWriters][2];
  pid_t writers[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    ASSERT_EQ(pipe(reportPipes[w]), 0);
    writers[w] = fork();
    if (writers[w] == 0) _exit(RunWriter(dir, target, w, reportPipes[w][1]));
    close(reportPipes[w][1]);
  }
  WriterReport reports[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    ASSERT_EQ(read(reportPipes[w][0], &reports[w], sizeof reports[w]), static_cast<ssize_t>(sizeof reports[w]));
    close(reportPipes[w][0]);
    int status = 0;
    waitpid(writers[w], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const Bytes final = ReadAll(target);
  for (int w = 0; w < kWriters; ++w) {
    SCOPED_TRACE("writer of slot " + std::to_string(w + 1));
    std::printf("slot %d: %d saved, %d open failures, %d undone\n", w + 1, reports[w].saved, reports[w].openFailures,
                reports[w].undone);
    EXPECT_EQ(reports[w].otherExits, 0);
    EXPECT_EQ(reports[w].openFailures, 0) << "an apply that may wait did not get the file";
    EXPECT_EQ(reports[w].undone, 0) << "a successful save was undone by another writer";
    ASSERT_GT(reports[w].saved, 0) << "no apply of this writer ever got the file";
    EXPECT_EQ(ContractFeeInSlot(final, w + 1), reports[w].lastSaved);
  }

  // The same three edits made one after another on a copy give the same
  // bytes: the writers changed nothing else.
  WriteAll(dir / "expected.bin", original);
  for (int w = 0; w < kWriters; ++w) {
    WriteText(dir / "last.json", FeeEdits(reports[w].lastSaved));
    ChildResult r = RunTool(ApplyFeeArgs(dir / "expected.bin", dir / "last.json", w + 1));
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
  }
  EXPECT_TRUE(final == ReadAll(dir / "expected.bin")) << "bytes outside the edited fields changed";
  EXPECT_EQ(TempFilesIn(dir.path()), std::vector<std::string>{});
}

TEST(ConcurrentReaders, DumpsShareTheFileAndAWriterIsWaitedFor) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  const std::string target = dir / "save.bin";
  WriteAll(target, SaveDataFile(kSaveDataSize, 9));
  // A reader holds the file the whole time: dumps that do not wait must
  // still get it, all at once.
  FileError error;
  auto held = OpenQuestFileForReading(target, error);
  ASSERT_TRUE(held) << error.path << ": " << error.detail;
  constexpr int kReaders = 40;
  std::vector<pid_t> readers;
  for (int i = 0; i < kReaders; ++i) readers.push_back(SpawnTool({"dump", target, "--slot", "2", "--wait", "0"}));
  int succeeded = 0;
  for (pid_t pid : readers) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded;
  }
  EXPECT_EQ(succeeded, kReaders);
  held.reset();

  // While a writer holds it, a dump that does not wait fails at once and
  // names the file; the writer gone, it reads.
  auto writer = OpenQuestFileForWriting(target, false, error);
  ASSERT_TRUE(writer) << error.path << ": " << error.detail;
  ChildResult r = RunTool({"dump", target, "--slot", "2", "--wait", "0"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.output.find(target), std::string::npos) << Describe(r);
  EXPECT_NE(r.output.find("in use"), std::string::npos) << Describe(r);
  writer.reset();
  r = RunTool({"dump", target, "--slot", "2", "--wait", "0"});
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
}

}  // namespace
}  // namespace orba::faults
