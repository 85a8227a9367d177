// `orba2_questtool apply` killed with SIGKILL at random moments of a save into
// a large save-data file: each time the target is byte for byte either the
// file before that apply or the file after it, and the next save that runs
// to its end leaves no temporary file beside it.

#include <chrono>
#include <random>
#include <thread>

#include "FaultSupport.h"
#include "storage/FileKind.h"

namespace orba::faults {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLargeFileSize = kLargestQuestFileSize;  // the largest file a save takes: the copy and fsync last
constexpr int kSlot = 2;
constexpr int kFees[2] = {1111, 2222};

// The file after one uninterrupted apply of `fee` to a copy of `from`.
Bytes AppliedCopy(const ScratchDir& dir, const Bytes& from, int fee) {
  WriteAll(dir / "copy.bin", from);
  WriteText(dir / "copy-edits.json", FeeEdits(fee));
  ChildResult r = RunTool(ApplyFeeArgs(dir / "copy.bin", dir / "copy-edits.json", kSlot));
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  Bytes after = ReadAll(dir / "copy.bin");
  fs::remove(dir / "copy.bin");
  return after;
}

TEST(KilledMidSave, TargetIsWhollyOldOrWhollyNew) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  fs::create_directory(dir / "data");
  const std::string target = dir / "data/save.bin";

  // The apply alternates two fees, so the file moves between two known
  // states; a third apply checks that applying a fee again gives the same
  // bytes as before.
  Bytes states[2];
  states[0] = AppliedCopy(dir, SaveDataFile(kLargeFileSize, 3), kFees[0]);
  states[1] = AppliedCopy(dir, states[0], kFees[1]);
  ASSERT_FALSE(states[0] == states[1]);
  ASSERT_TRUE(AppliedCopy(dir, states[1], kFees[0]) == states[0]) << "apply is not repeatable";
  WriteAll(target, states[0]);
  for (int i = 0; i < 2; ++i) WriteText(dir / ("edits" + std::to_string(i) + ".json"), FeeEdits(kFees[i]));

  // How long one apply takes here; the kills land anywhere from its start
  // to a little past its end.
  auto start = Clock::now();
  WriteAll(dir / "copy.bin", states[0]);
  ChildResult timed = RunTool(ApplyFeeArgs(dir / "copy.bin", dir / "edits1.json", kSlot));
  ASSERT_EQ(timed.exitCode, 0) << Describe(timed);
  fs::remove(dir / "copy.bin");
  auto applyMicros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();

  std::mt19937 random(20240611);
  std::uniform_int_distribution<long> delay(0, applyMicros * 5 / 4);
  int current = 0, killedBeforeRename = 0, killedAfterRename = 0, completed = 0, leftTempFile = 0;
  const int iterations = 100;
  for (int i = 0; i < iterations; ++i) {
    int next = 1 - current;
    long micros = delay(random);
    pid_t pid = SpawnTool(ApplyFeeArgs(target, dir / ("edits" + std::to_string(next) + ".json"), kSlot));
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    SCOPED_TRACE("iteration " + std::to_string(i) + ", kill after " + std::to_string(micros) + " us");

    Bytes now = ReadAll(target);
    bool wasKilled = WIFSIGNALED(status);
    if (now == states[next]) {
      current = next;
      ++(wasKilled ? killedAfterRename : completed);
    } else {
      ASSERT_TRUE(now == states[current]) << "the target is neither the old nor the new file";
      ASSERT_TRUE(wasKilled) << "the apply ended without killing and without saving, status " << status;
      ++killedBeforeRename;
    }
    if (!wasKilled) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(TempFilesIn(dir / "data"), std::vector<std::string>{}) << "left after a completed save";
    } else if (!TempFilesIn(dir / "data").empty()) {
      ++leftTempFile;
    }
  }

  // The next save that runs to its end cleans up after the killed ones.
  ChildResult last = RunTool(ApplyFeeArgs(target, dir / ("edits" + std::to_string(1 - current) + ".json"), kSlot));
  EXPECT_EQ(last.exitCode, 0) << Describe(last);
  EXPECT_TRUE(ReadAll(target) == states[1 - current]);
  EXPECT_EQ(TempFilesIn(dir / "data"), std::vector<std::string>{});
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), fs::directory_iterator()), 1);

  std::printf("apply %ld us; killed before rename %d (temporary file left %d), after rename %d, completed %d\n",
              static_cast<long>(applyMicros), killedBeforeRename, leftTempFile, killedAfterRename, completed);
  // Some kills must have hit a save in progress, or the test proved nothing.
  EXPECT_GT(leftTempFile, 0);
}

}  // namespace
}  // namespace orba::faults
