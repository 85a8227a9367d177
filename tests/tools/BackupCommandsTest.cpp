// orba2_questtool backups, restore and new run as a process: the backups of
// a file listed newest first with their quests, a backup restored byte for
// byte after a backup of the file as it was, a backup of another file
// refused, a new quest written from a template byte for byte, an existing
// file refused; check --json's reward odds.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ToolProcessTest.h"
#include "codec/QuestCodec.h"
#include "document/QuestJson.h"
#include "storage/FileKind.h"
#include "util/ByteFiles.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using Result = ToolResult;

using test::ReadAll;
using test::WriteAll;

Bytes ImageBytes(const QuestImage& image) { return Bytes(image.begin(), image.end()); }

// The sample with random bytes between its fields: bytes no decode knows.
QuestImage SampleImage(std::uint32_t seed) {
  QuestImage image = test::BuildQuest(test::SampleQuest(), seed).image;
  WriteQuestFileName(image, test::SampleQuest().questNumber);
  return image;
}

std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

class BackupCommands : public ToolProcessTest {
 protected:
  std::string Path(const std::string& name) const { return InFolder(name).string(); }
  Result Run(const std::vector<std::string>& args) const { return RunTool(args); }

  // Sets the quest number of FILE (and slot) through apply, which backs the
  // file up first.
  void SetQuestNumber(const std::string& file, int number, int slot = 0) {
    std::ofstream(Path("edits.json")) << R"({"questNumber": )" << number << "}";
    std::vector<std::string> args = {"apply", file, Path("edits.json")};
    if (slot != 0) args.insert(args.end(), {"--slot", std::to_string(slot)});
    const Result r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  std::vector<Json> Backups(const std::string& file, int slot = 0) const {
    std::vector<std::string> args = {"backups", file, "--json"};
    if (slot != 0) args.insert(args.end(), {"--slot", std::to_string(slot)});
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return JsonLines(r.out);
  }
};

TEST_F(BackupCommands, BackupsAreListedNewestFirstWithTheirQuests) {
  const std::string que = Path("q.que");
  WriteAll(que, ImageBytes(SampleImage(1)));
  EXPECT_EQ(Run({"backups", que}).out, "");
  for (int number : {501, 502, 503}) SetQuestNumber(que, number);

  const std::vector<Json> listed = Backups(que);
  ASSERT_EQ(listed.size(), 3u);
  const std::int64_t numbers[] = {502, 501, test::SampleQuest().questNumber};
  const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{9}Z)");
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(i);
    const Json& backup = listed[i];
    std::vector<std::string> keys;
    for (const auto& [key, value] : backup.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"path", "time", "size", "questNumber", "questName"}));
    EXPECT_EQ(backup["questNumber"], numbers[i]);
    EXPECT_EQ(backup["questName"], "森丘の飛竜");
    EXPECT_EQ(backup["size"], kQuestImageSize);
    EXPECT_TRUE(std::regex_match(backup["time"].get<std::string>(), utc)) << backup["time"];
    if (i > 0) EXPECT_GE(listed[i - 1]["time"], backup["time"]);
    EXPECT_EQ(fs::path(backup["path"].get<std::string>()).parent_path(), home_ / "data/orba2_quest/backups");
  }
  // The text form: one line a backup, in the same order.
  const Result text = Run({"backups", que});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  std::istringstream lines(text.out);
  std::string line;
  for (const Json& backup : listed) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind(backup["path"].get<std::string>() + ": ", 0), 0u) << line;
    EXPECT_NE(
        line.find(" UTC, 26640 bytes, quest " + std::to_string(backup["questNumber"].get<int>()) + " \"森丘の飛竜\""),
        std::string::npos)
        << line;
  }
  // Removed, the file still has its backups.
  fs::remove(que);
  EXPECT_EQ(Backups(que), listed);

  // A save-data file: each backup's quest at the slot asked for.
  Bytes save(kSaveDataMinSize + 100, 0x5A);
  std::copy_n(SampleImage(2).begin(), kQuestImageSize, save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2]));
  WriteAll(Path("s.bin"), save);
  SetQuestNumber(Path("s.bin"), 900, 2);
  const std::vector<Json> slot = Backups(Path("s.bin"), 2);
  ASSERT_EQ(slot.size(), 1u);
  EXPECT_EQ(slot[0]["questNumber"], test::SampleQuest().questNumber);
  EXPECT_EQ(slot[0]["size"], save.size());
}

TEST_F(BackupCommands, RestoreTakesTheBackupBackByteForByteAfterABackupOfTheFile) {
  const std::string que = Path("q.que");
  const Bytes original = ImageBytes(SampleImage(3));
  WriteAll(que, original);
  SetQuestNumber(que, 777);
  const Bytes edited = ReadAll(que);
  const std::string backup = Backups(que).front()["path"];

  const Result dry = Run({"restore", que, backup, "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(dry.out, "questNumber: 777 → 1234\nfileName: \"m00777.mi\" → \"m01234.mi\"\n");
  EXPECT_NE(dry.err.find("nothing was written"), std::string::npos) << dry.err;
  EXPECT_EQ(ReadAll(que), edited);
  EXPECT_EQ(Backups(que).size(), 1u);

  const Result r = Run({"restore", que, backup});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadAll(que), original);
  const std::vector<Json> after = Backups(que);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(ReadAll(after.front()["path"].get<std::string>()), edited);  // the file as it was, kept first
  EXPECT_NE(r.err.find("restored from"), std::string::npos) << r.err;
  // Once more: the file holds that quest already.
  const Result again = Run({"restore", que, backup});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Backups(que).size(), 2u);

  // A slot: only that slot comes back; what changed elsewhere stays.
  Bytes save(kSaveDataMinSize + 100, 0x11);
  std::copy_n(original.begin(), kQuestImageSize, save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[1]));
  WriteAll(Path("s.bin"), save);
  SetQuestNumber(Path("s.bin"), 42, 1);
  const std::string slotBackup = Backups(Path("s.bin"), 1).front()["path"];
  Bytes now = ReadAll(Path("s.bin"));
  now.back() = 0x22;  // after the slots, changed since
  WriteAll(Path("s.bin"), now);
  ASSERT_EQ(Run({"restore", Path("s.bin"), slotBackup, "--slot", "1"}).exitCode, 0);
  Bytes expected = now;
  std::copy_n(original.begin(), kQuestImageSize, expected.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[1]));
  EXPECT_EQ(ReadAll(Path("s.bin")), expected);
}

TEST_F(BackupCommands, ABackupOfAnotherFileIsRefusedUnlessForced) {
  WriteAll(Path("a.que"), ImageBytes(SampleImage(4)));
  SetQuestNumber(Path("a.que"), 11);
  const std::string backup = Backups(Path("a.que")).front()["path"];
  const Bytes b = ImageBytes(SampleImage(5));
  WriteAll(Path("b.que"), b);

  Result r = Run({"restore", Path("b.que"), backup});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("is a backup of \"" + fs::canonical(Path("a.que")).string() + "\", not of \"" + Path("b.que") +
                       "\"; nothing was written; --force restores it anyway"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Run({"restore", Path("b.que"), backup, "--dry-run"}).exitCode, 2);
  EXPECT_EQ(ReadAll(Path("b.que")), b);
  // A file that is no backup at all.
  WriteAll(Path("copy.que"), ImageBytes(SampleImage(6)));
  r = Run({"restore", Path("b.que"), Path("copy.que")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("is not named as a backup of"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(Path("b.que")), b);

  r = Run({"restore", Path("b.que"), backup, "--force"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadAll(Path("b.que")), ReadAll(backup));
}

TEST_F(BackupCommands, NewWritesATemplateByteForByteAndNeverOverAFileUnlessForced) {
  const std::string out = Path("new.que");
  Result r = Run({"new", "--output", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadAll(out), ReadAll(ORBA_SAMPLES_DIR "/sample.que"));

  // An existing file stays as it is unless --force, which backs it up first.
  WriteAll(out, ImageBytes(SampleImage(7)));
  r = Run({"new", "--output", out});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("exists; new writes a new file"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(out), ImageBytes(SampleImage(7)));
  EXPECT_TRUE(Backups(out).empty());

  // A template by its name (the user's folder, then the installed ones) or by its path.
  const fs::path installed = home_ / "system/orba2_quest/templates";
  fs::create_directories(installed);
  WriteAll(installed / "arena.que", ImageBytes(SampleImage(8)));
  r = Run({"new", "--template", "arena", "--output", out, "--force"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadAll(out), ImageBytes(SampleImage(8)));
  ASSERT_EQ(Backups(out).size(), 1u);
  EXPECT_EQ(ReadAll(Backups(out).front()["path"].get<std::string>()), ImageBytes(SampleImage(7)));
  WriteAll(Path("mine.que"), ImageBytes(SampleImage(9)));
  ASSERT_EQ(Run({"new", "--template", Path("mine.que"), "--output", Path("second.que")}).exitCode, 0);
  EXPECT_EQ(ReadAll(Path("second.que")), ImageBytes(SampleImage(9)));

  r = Run({"new", "--template", "nothing", "--output", Path("third.que")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("no template named \"nothing\" (templates: sample, arena)"), std::string::npos) << r.err;
  WriteAll(Path("save.bin"), Bytes(kSaveDataMinSize, 1));
  EXPECT_EQ(Run({"new", "--template", Path("save.bin"), "--output", Path("third.que")}).exitCode, 2);
  EXPECT_FALSE(fs::exists(Path("third.que")));
  EXPECT_EQ(Run({"new"}).exitCode, 2);
}

// check --json adds what each reward group gives from one run, as notes
// that leave the exit status alone.
TEST_F(BackupCommands, CheckJsonGivesEachRewardGroupsOdds) {
  const std::string que = Path("q.que");
  WriteAll(que, ImageBytes(SampleImage(10)));
  Result r = Run({"check", que, "--json"});
  EXPECT_EQ(r.exitCode, 1) << r.err;  // the sample's problems
  std::vector<Json> odds;
  for (Json& line : JsonLines(r.out))
    if (line.contains("odds")) odds.push_back(std::move(line));
  ASSERT_EQ(odds.size(), 2u);
  EXPECT_EQ(odds[0]["path"], "/rewards/0");
  EXPECT_EQ(odds[0]["severity"], "note");
  EXPECT_EQ(odds[0]["odds"]["percentSum"], 100);
  EXPECT_EQ(odds[0]["odds"]["items"][1], Json::parse(R"({"itemId": 11, "chance": 0.3, "expectedCount": 0.6})"));
  EXPECT_EQ(odds[1]["path"], "/rewards/2");
  EXPECT_EQ(odds[1]["odds"]["percentSum"], 150);
  EXPECT_EQ(odds[1]["message"].get<std::string>().rfind("one run: item 15 (", 0), 0u) << odds[1]["message"];
  EXPECT_EQ(Run({"check", que}).out.find("one run"), std::string::npos);

  // A quest without problems: its odds, and exit 0.
  WriteAll(que, ImageBytes(test::StarterQuestImage()));
  r = Run({"check", que, "--json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Json> lines = JsonLines(r.out);
  ASSERT_FALSE(lines.empty());
  for (const Json& line : lines) EXPECT_TRUE(line.contains("odds")) << line;
}

}  // namespace
}  // namespace orba
