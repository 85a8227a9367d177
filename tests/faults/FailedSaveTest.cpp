// Saves by orba2_questtool that fail partway, with the failures injected into
// its system calls by strace: what the tool says must be what the file holds.
// In place, a failed flush after the write has the old bytes put back (exit
// 1), and where they cannot be put back either the tool says the file is not
// known and names the backup (exit 3). A file the save created is gone again
// after every failure. A file larger than any quest file is refused before
// it is read.

#include <sys/stat.h>

#include "FaultSupport.h"

namespace orba::faults {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";

#define ORBA_REQUIRE_STRACE()                                                              \
  do {                                                                                     \
    ORBA_REQUIRE_TOOL();                                                                   \
    if (!fs::exists(kStrace)) GTEST_SKIP() << "strace is not installed";                   \
    ChildResult probe = RunInChild([] {                                                    \
      ExecTool({"-qq", "-o", "/dev/null", "-e", "trace=none", "/bin/true"}, kStrace);      \
      return 127;                                                                          \
    });                                                                                    \
    if (probe.exitCode != 0) GTEST_SKIP() << "strace cannot trace here: " << probe.output; \
  } while (0)

// The tool run under strace, the `when`-th call of `syscall` (and with
// "when+" every later one) failing with `err` ("EIO").
ChildResult RunToolFailing(const std::string& syscall, const std::string& err, const std::string& when,
                           const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-f",      "-qq",
                                  "-o",      "/dev/null",
                                  "-e",      "trace=" + syscall,
                                  "-e",      "inject=" + syscall + ":error=" + err + ":when=" + when,
                                  ToolPath()};
  all.insert(all.end(), args.begin(), args.end());
  ToolHome();
  return RunInChild(
      [&] {
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak check cannot run under ptrace
        ExecTool(all, kStrace);
        return 127;
      },
      {}, 60);
}

std::string BackupNamed(const std::string& output) {
  const std::string marker = "the backup \"";
  const std::size_t at = output.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t from = at + marker.size();
  return output.substr(from, output.find('"', from) - from);
}

TEST(FailedSave, AFailedFlushInPlacePutsTheOldBytesBackAndSaysSo) {
  ORBA_REQUIRE_STRACE();
  ScratchDir dir;
  const Bytes before = SaveDataFile(kSaveDataSize, 5);
  WriteText(dir / "e1.json", FeeEdits(500));
  // The third flush is the one after the in-place write: the backup's copy
  // and the backup folder are flushed first.
  for (const char* err : {"EIO", "ENOSPC", "EAGAIN"}) {
    for (bool queFile : {false, true}) {
      SCOPED_TRACE(std::string(err) + (queFile ? ", QUE file" : ", save-data slot"));
      const std::string target = dir / (queFile ? "q.que" : "s.bin");
      const Bytes old =
          queFile ? Bytes(before.begin() + kSlotOffsets[1], before.begin() + kSlotOffsets[1] + kQuestImageSize)
                  : before;
      fs::remove(target);
      fs::remove(target + ".2");
      WriteAll(target, old);
      ASSERT_EQ(link(target.c_str(), (target + ".2").c_str()), 0);  // a second name: saved in place
      const ChildResult r = RunToolFailing("fsync", err, "3", ApplyFeeArgs(target, dir / "e1.json", queFile ? 0 : 1));
      EXPECT_EQ(r.exitCode, 1) << Describe(r);
      EXPECT_NE(r.output.find("its old bytes were written back, so it is as it was"), std::string::npos) << Describe(r);
      EXPECT_TRUE(ReadAll(target) == old);
    }
  }
}

TEST(FailedSave, AnInterruptedFlushIsTriedAgain) {
  ORBA_REQUIRE_STRACE();
  ScratchDir dir;
  const Bytes before = SaveDataFile(kSaveDataSize, 6);
  WriteAll(dir / "s.bin", before);
  ASSERT_EQ(link((dir / "s.bin").c_str(), (dir / "s2.bin").c_str()), 0);
  WriteText(dir / "e1.json", FeeEdits(500));
  const ChildResult r = RunToolFailing("fsync", "EINTR", "3", ApplyFeeArgs(dir / "s.bin", dir / "e1.json", 1));
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_FALSE(ReadAll(dir / "s.bin") == before);
}

TEST(FailedSave, WhenTheOldBytesCannotBePutBackTheFileIsUnsureAndTheBackupIsNamed) {
  ORBA_REQUIRE_STRACE();
  ScratchDir dir;
  const Bytes before = SaveDataFile(kSaveDataSize, 7);
  WriteAll(dir / "s.bin", before);
  ASSERT_EQ(link((dir / "s.bin").c_str(), (dir / "s2.bin").c_str()), 0);
  WriteText(dir / "e1.json", FeeEdits(500));
  // Every flush from the third on fails: the one after the write, and the
  // one after the old bytes are written back.
  const ChildResult r = RunToolFailing("fsync", "EIO", "3+", ApplyFeeArgs(dir / "s.bin", dir / "e1.json", 1));
  EXPECT_EQ(r.exitCode, 3) << Describe(r);
  EXPECT_NE(r.output.find("may not be on disk"), std::string::npos) << Describe(r);
  const std::string backup = BackupNamed(r.output);
  ASSERT_NE(backup, "") << Describe(r);
  EXPECT_TRUE(ReadAll(backup) == before);

  const ChildResult noBackup =
      RunToolFailing("fsync", "EIO", "1+", {"apply", dir / "s.bin", dir / "e1.json", "--slot", "1", "--no-backup"});
  EXPECT_EQ(noBackup.exitCode, 3) << Describe(noBackup);
  EXPECT_NE(noBackup.output.find("no backup was made"), std::string::npos) << Describe(noBackup);
}

TEST(FailedSave, AFileTheSaveCreatedIsGoneAfterEveryFailedStatus) {
  ORBA_REQUIRE_STRACE();
  ScratchDir dir;
  WriteAll(dir / "q.que", SaveDataFile(kSaveDataSize, 8));
  WriteText(dir / "e1.json", FeeEdits(500));
  int failed = 0;
  for (int call = 1; call <= 40; ++call) {
    SCOPED_TRACE("status call " + std::to_string(call) + " fails");
    fs::create_directory(dir / "out");
    const ChildResult r =
        RunToolFailing("newfstatat,fstat,statx", "EIO", std::to_string(call),
                       {"apply", dir / "q.que", dir / "e1.json", "--slot", "1", "--output", dir / "out/new.que"});
    if (r.exitCode == 0) {
      EXPECT_EQ(fs::file_size(dir / "out/new.que"), kQuestImageSize);
    } else {
      ++failed;
      EXPECT_FALSE(fs::exists(dir / "out/new.que")) << Describe(r);
    }
    fs::remove_all(dir / "out");
  }
  EXPECT_GT(failed, 0);
}

TEST(FailedSave, APathTooLongForTheSystemToNameIsToldAsSuchAndLeavesNoFile) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  WriteAll(dir / "q.que", SaveDataFile(kSaveDataSize, 9));
  WriteText(dir / "e1.json", FeeEdits(500));
  // The tool runs in a folder whose full path is over 4,096 bytes long.
  std::string deep = dir.path();
  const std::string part(200, 'd');
  const fs::path oldDirectory = fs::current_path();
  fs::current_path(dir.path());
  for (int depth = 0; depth < 22; ++depth) {
    ASSERT_EQ(mkdir(part.c_str(), 0700), 0);
    fs::current_path(part);
  }
  const ChildResult r = RunTool({"apply", dir / "q.que", dir / "e1.json", "--slot", "1", "--output", "new.que"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.output.find("path too long"), std::string::npos) << Describe(r);
  EXPECT_EQ(r.output.find("/proc"), std::string::npos) << Describe(r);
  EXPECT_FALSE(fs::exists("new.que"));
  for (int depth = 0; depth < 22; ++depth) {
    fs::current_path("..");
    fs::remove(part);
  }
  fs::current_path(oldDirectory);
}

TEST(FailedSave, AFileLargerThanAnyQuestFileIsRefusedBeforeItIsRead) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  WriteAll(dir / "s.bin", SaveDataFile(kSaveDataSize, 10));
  ASSERT_EQ(truncate((dir / "s.bin").c_str(), 3ll << 30), 0);
  WriteText(dir / "e1.json", FeeEdits(500));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"apply", "--slot", "1", dir / "s.bin", dir / "e1.json"},
        std::vector<std::string>{"dump", "--slot", "1", dir / "s.bin"}}) {
    SCOPED_TRACE(args[0]);
    const ChildResult r = RunTool(args);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.output.find("is 3,221,225,472 bytes, larger than any quest file (at most 1,048,576 bytes)"),
              std::string::npos)
        << Describe(r);
  }
  EXPECT_EQ(fs::file_size(dir / "s.bin"), 3ull << 30);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace orba::faults
