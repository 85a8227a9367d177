// orba2_questtool run as a process on files in a temporary folder: dump
// values, byte-exact round trips, edits that change exactly what the
// editor's encoder changes, refused edits that write nothing, exit codes.
// Every dump printed here is also kept for the schema check
// (questtool_schema_test).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ToolProcessTest.h"
#include "catalogue/Catalogue.h"
#include "codec/BlockLayout.h"
#include "codec/NewRows.h"
#include "codec/QuestCodec.h"
#include "document/QuestDocument.h"
#include "document/QuestJson.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "storage/QuestFile.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Seeds both the filler bytes of the built quest blocks and those of the save-data files, so each
// run works on the same bytes and a failure can be repeated.
constexpr std::uint32_t kSeed = 20240613;
// The 300 extra bytes let the tests that compare whole files notice a write running past the end
// of slot 3. The offsets are indexed by slot number, so index 3 is slot 3 itself.
constexpr std::size_t kSaveFileSize = kSlotOffsets[3] + kQuestImageSize + 300;  // bytes after slot 3 too

using Result = ToolResult;
const auto Quoted = ShellQuoted;

// A file that cannot be opened reads as empty, with no error raised. Run relies on this when
// standard output went elsewhere and no "stdout" file exists yet.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Takes the bytes as they are, without converting line ends or encoding, so comparisons with it
// are exact.
std::string ReadText(const fs::path& path) {
  Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Replaces the whole content of an existing file and creates a missing one; the folder must exist.
// Even with equal bytes the modification time moves on, so a FileState taken earlier no longer
// matches afterwards.
void WriteBytes(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The sample quest with random bytes between its fields, as the editor
// would have saved it (quest file-name field written).
QuestImage SampleImage() {
  // The file-name field has to be written here because apply sets it from the quest number on a
  // save (1234 gives "m01234.mi"). With random bytes left in it, an apply without edits would
  // still change the file, and the round-trip tests and the counts of changes would not hold.
  QuestImage image = test::BuildQuest(test::SampleQuest(), kSeed).image;
  WriteQuestFileName(image, test::SampleQuest().questNumber);
  return image;
}

// The block and the model read from it belong together: the encoder writes the model into an
// existing image, and the bytes between the fields come from that image.
struct Decoded {
  QuestImage image{};
  QuestModel model;
};

// Reads a block in process, the way the expected results are built without running the tool. Tests
// change the model of the returned pair and encode it back into the image beside it.
Decoded Decode(const QuestImage& bytes) {
  Decoded d;
  PrepareForLoad(d.model, d.image);
  // The bytes go in after PrepareForLoad has been given the same image, so whatever the
  // preparation leaves there is replaced before decoding.
  d.image = bytes;
  DecodeQuestImage(d.image, d.model);
  return d;
}

// Cuts one slot's block out of a save-data file held in memory. The slot must be 1 to 3 and the
// file must reach the end of that block, since the copy checks neither.
QuestImage SlotOf(const Bytes& file, int slot) {
  QuestImage image{};
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[slot]), kQuestImageSize, image.begin());
  return image;
}

// Turns the fixed-size image into the type ReadBytes returns, so a file of another length compares
// as different instead of being cut to fit.
Bytes ImageBytes(const QuestImage& image) { return Bytes(image.begin(), image.end()); }

// What a refused command must leave as it was: every byte and the
// modification time.
struct FileState {
  // The whole content, not a checksum or a size, so a changed byte at any offset shows.
  Bytes bytes;
  fs::file_time_type modified;
  // Both members count. A tool that rewrote the file with the very same bytes would still fail the
  // comparison through the modification time.
  bool operator==(const FileState&) const = default;
};

// The file must exist: last_write_time throws for a missing one, while ReadBytes alone would give
// an empty content.
FileState StateOf(const fs::path& path) { return {ReadBytes(path), fs::last_write_time(path)}; }

// The built-in catalogue names are cp932, whereas the tool prints UTF-8, so names are converted
// before they are compared with its output.
std::string NameUtf8(const char* cp932) { return Cp932ToUtf8(cp932); }

// The folder of kept dumps starts empty on every run.
class DumpsFolder : public ::testing::Environment {
 public:
  // gtest calls this once before the first test, so KeepDump can write without creating the
  // folder. The folder is deleted with all it holds: after a run filtered to a few tests, only the
  // dumps of those tests are there for the schema check.
  void SetUp() override {
    fs::remove_all(ORBA_QUESTTOOL_DUMPS);
    fs::create_directories(ORBA_QUESTTOOL_DUMPS);
  }
};
// The initializer registers the environment before main starts the tests, which spares the file a
// main of its own. gtest owns the object from then on and deletes it, so nothing here may delete
// it.
const auto* const kDumpsFolder = ::testing::AddGlobalTestEnvironment(new DumpsFolder);

// Stores one output under the name of the running test and a running number, such as
// DumpGivesTheDecodedValues-1.jsonl. The counter goes on across tests and so keeps several dumps
// of one test apart. It must be called while a test runs, because gtest has no current test
// otherwise.
void KeepDump(const std::string& output) {
  static int count = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->name()) + "-" + std::to_string(++count) + ".jsonl";
  std::ofstream(fs::path(ORBA_QUESTTOOL_DUMPS) / name, std::ios::binary) << output;
}

// A dump line without its "file" and "slot" keys (where it came from).
Json WithoutFile(const std::string& line) {
  // Erasing a key that is not there does nothing, so the dump of a QUE file, which has no "slot",
  // goes through the same way as that of a slot. The argument must hold exactly one JSON value;
  // parse throws on an empty string or on several lines.
  Json quest = Json::parse(line);
  quest.erase("file");
  quest.erase("slot");
  return quest;
}

class QuestTool : public ToolProcessTest {
 protected:
  // Follows from XDG_DATA_HOME as set above. The folder does not exist before the tool's first
  // backup, so tests take its absence as proof that no backup was made.
  fs::path BackupFolder() const { return home_ / "data/orba2_quest/backups"; }

  fs::path Path(const std::string& name) const { return InFolder(name); }

  // As RunTool; every dump printed is kept for the schema check.
  Result Run(const std::vector<std::string>& args, const std::string& shellPrefix = "",
             const std::string& stdoutPath = "", const std::string& stdinPath = "/dev/null") const {
    Result result = RunTool(args, shellPrefix, stdoutPath, stdinPath);
    const bool printedDump = !args.empty() && args[0] == "dump" && result.out.rfind("{", 0) == 0;
    if (printedDump && stdoutPath.empty()) KeepDump(result.out);
    return result;
  }

  // Writes the block as a file of its own and returns the path in the form Run takes. A second
  // call with the same name puts the file back to the given image.
  std::string Que(const std::string& name, const QuestImage& image) const {
    WriteBytes(Path(name), image.data(), image.size());
    return Path(name).string();
  }

  // A save-data file of random bytes with `image` in `slot`.
  std::string Save(const std::string& name, const QuestImage& image, int slot) const {
    // The slots other than the given one keep random bytes, so they hold no usable quest. A
    // comparison of the whole file then shows any write outside the slot.
    Bytes file(kSaveFileSize);
    // The slot number goes into the seed, so files for different slots have different filler while
    // two files for the same slot are identical.
    std::mt19937 random(kSeed + static_cast<std::uint32_t>(slot));
    for (auto& byte : file) byte = static_cast<std::uint8_t>(random());
    std::copy(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[slot]));
    WriteBytes(Path(name), file.data(), file.size());
    return Path(name).string();
  }

  // There is one edits file per test. Each call replaces the last content, so a path returned
  // earlier names the new edits from then on; a test that needs the old ones again must write them
  // again or keep them under another name.
  std::string Edits(const std::string& json) const {
    std::ofstream(Path("edits.json"), std::ios::binary) << json;
    return Path("edits.json").string();
  }

  // EDITS given to the tool, and the same edit made on the decoded model.
  struct EditCase {
    // JSON in UTF-8, either an object of changed fields or a list of patch operations; the tool
    // gets it unchanged.
    std::string edits;
    // Gets the texts apart from the model because the encoder takes them as an argument of their
    // own. They are in the form the quest stores, cp932 with CR LF, so a case has to convert what
    // its JSON says.
    std::function<void(QuestModel&, QuestTexts&)> edit;
  };

  // `apply --output` of each case to `image` writes what the encoder writes
  // for the same edit of the model, and leaves the source alone.
  void ExpectAppliedAsEncoded(const QuestImage& image, const std::vector<EditCase>& cases) {
    const std::string que = Que("q.que", image);
    for (const EditCase& c : cases) {
      SCOPED_TRACE(c.edits);
      const Result r = Run({"apply", que, Edits(c.edits), "--output", Path("out.que").string()});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      Decoded expected = Decode(image);
      QuestTexts texts = expected.model.loadedTexts;
      c.edit(expected.model, texts);
      expected.model = WithIdentifierLists(Decode(image).model, expected.model);
      expected.image = WithListLengths(expected.image, Decode(image).model, expected.model);
      ASSERT_EQ(EncodeQuestImage(expected.image, expected.model, texts), std::nullopt);
      EXPECT_EQ(ReadBytes(Path("out.que")), ImageBytes(expected.image));
      EXPECT_NE(ReadBytes(Path("out.que")), ImageBytes(image));
    }
    EXPECT_EQ(ReadBytes(que), ImageBytes(image));
  }
};

TEST_F(QuestTool, DumpGivesTheDecodedValues) {
  const std::string que = Que("q.que", SampleImage());
  const Result r = Run({"dump", que});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Json expected = {{"file", que}};
  expected.update(Json::parse(R"({
    "questNumber": 1234, "timeLimit": 50, "contractFee": 300, "rewardMoney": 2400, "penaltyFee": 500,
    "gPoint": 120, "starLevel": 3, "place": 2, "specialCondition": 0, "eventType": 4,
    "texts": {"questName": "森丘の飛竜", "successCondition": "飛竜1頭の狩猟",
              "failureCondition": "タイムアップ\nネコタク3回", "request": "村の近くに\n飛竜が現れた。",
              "mainMonsters": "モンスター01", "client": "村長"},
    "supply": [{"itemId": 1, "count": 2}, {"itemId": 20, "count": 10}, {"itemId": 35, "count": 1},
               {"itemId": 700, "count": 3}, {"itemId": 101, "count": 5}],
    "rewards": [[{"probability": 40, "itemId": 10, "count": 1}, {"probability": 30, "itemId": 11, "count": 2},
                 {"probability": 20, "itemId": 12, "count": 1}, {"probability": 10, "itemId": 200, "count": 3}],
                [],
                [{"probability": 100, "itemId": 15, "count": 1}, {"probability": 50, "itemId": 16, "count": 2}],
                [], [], [], []],
    "largeMonsters": [
      {"monsterId": 1, "count": 1, "areaId": 3, "special": 0, "x": 1000, "y": -200, "z": 50, "angle": 90},
      {"monsterId": 7, "count": 1, "areaId": 5, "special": 2, "x": -1, "y": 200, "z": 65535, "angle": 180},
      {"monsterId": 26, "count": 2, "areaId": 8, "special": 0, "x": 300, "y": 400, "z": 0, "angle": 0}],
    "areas": [
      {"areaId": 3, "spawns": [
        {"monsterId": 5, "count": 3, "special": 0, "x": 10, "y": 20, "z": 0, "angle": 0},
        {"monsterId": 5, "count": 2, "special": 0, "x": 11, "y": 21, "z": 1, "angle": 65541},
        {"monsterId": 9, "count": 1, "special": 1, "x": 12, "y": 22, "z": 2, "angle": 270}]},
      {"areaId": 4, "spawns": []},
      {"areaId": 5, "spawns": [
        {"monsterId": 9, "count": 4, "special": 0, "x": -256, "y": 5, "z": 6, "angle": -65531},
        {"monsterId": 12, "count": 1, "special": 3, "x": 7, "y": 8, "z": 9, "angle": 45}]}]
  })"));
  EXPECT_EQ(Json::parse(r.out), expected);        // key order included
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line
}

// Feeds the tool's own dump back to it, once for a QUE file and once for each slot. The dump
// carries "file" and "slot" too, which apply passes over when FILE is given.
TEST_F(QuestTool, UnchangedDumpAppliedBackReproducesTheFile) {
  const QuestImage image = SampleImage();
  struct Case {
    std::string file;
    std::vector<std::string> slotArgs;
  };
  // Each save file holds the quest only in the slot its arguments name, so a command that picked
  // the wrong slot would read random bytes.
  const std::vector<Case> cases = {
      {Que("q.que", image), {}},
      {Save("s1.bin", image, 1), {"--slot", "1"}},
      {Save("s2.bin", image, 2), {"--slot", "2"}},
      {Save("s3.bin", image, 3), {"--slot", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes before = ReadBytes(c.file);
    std::vector<std::string> dump = {"dump", c.file};
    dump.insert(dump.end(), c.slotArgs.begin(), c.slotArgs.end());
    const Result dumped = Run(dump);
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    std::vector<std::string> apply = {"apply", c.file, Edits(dumped.out)};
    apply.insert(apply.end(), c.slotArgs.begin(), c.slotArgs.end());
    const Result applied = Run(apply);
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    // Compares the entire file, which covers the bytes between the fields, the other slots and the
    // bytes after the last slot.
    EXPECT_EQ(ReadBytes(c.file), before);
  }
}

TEST_F(QuestTool, SlotApplyChangesOnlyThatSlot) {
  const std::string save = Save("s.bin", SampleImage(), 2);
  const Bytes before = ReadBytes(save);
  const Result r =
      Run({"apply", save, Edits(R"({"questNumber": 77, "supply": [{}, {}, {"count": 9}, {}, {}]})"), "--slot", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bytes after = ReadBytes(save);
  ASSERT_EQ(after.size(), before.size());

  Decoded expected = Decode(SlotOf(before, 2));
  expected.model.questNumber = 77;
  expected.model.supplyRows[2].count = 9;
  ASSERT_EQ(EncodeQuestImage(expected.image, expected.model, expected.model.loadedTexts), std::nullopt);

  Bytes predicted = before;
  std::copy(expected.image.begin(), expected.image.end(), predicted.begin() + kSlotOffsets[2]);
  EXPECT_EQ(after, predicted);
  EXPECT_NE(after, before);
}

// Each kind of field, applied by the tool, against the same edit made on the
// model and encoded by the core directly.
TEST_F(QuestTool, EachFieldKindChangesWhatTheEncoderChanges) {
  const std::vector<EditCase> cases = {
      {R"({"questNumber": 65535})", [](QuestModel& m, QuestTexts&) { m.questNumber = 65535; }},
      {R"({"questNumber": 0})", [](QuestModel& m, QuestTexts&) { m.questNumber = 0; }},
      {R"({"timeLimit": 20})", [](QuestModel& m, QuestTexts&) { m.timeLimit = 20; }},
      {R"({"timeLimit": 2386092})", [](QuestModel& m, QuestTexts&) { m.timeLimit = 2386092; }},
      {R"({"contractFee": 54239})", [](QuestModel& m, QuestTexts&) { m.contractFee = 54239; }},
      {R"({"rewardMoney": 65535})", [](QuestModel& m, QuestTexts&) { m.rewardMoney = 65535; }},
      {R"({"penaltyFee": 1})", [](QuestModel& m, QuestTexts&) { m.penaltyFee = 1; }},
      {R"({"gPoint": 1000})", [](QuestModel& m, QuestTexts&) { m.gPoint = 1000; }},
      {R"({"starLevel": 8, "place": 26, "specialCondition": 17, "eventType": 136})",
       [](QuestModel& m, QuestTexts&) {
         m.starLevel = 8;
         m.place = 26;
         m.specialCondition = 17;
         m.eventType = 136;
       }},
      {R"({"texts": {"failureCondition": "失敗\n時間切れ"}})",
       [](QuestModel&, QuestTexts& t) { t[kFailureConditionText] = Utf8ToCp932("失敗\r\n時間切れ"); }},
      {R"({"texts": {"client": ""}})", [](QuestModel&, QuestTexts& t) { t[kClientText] = ""; }},
      {R"({"texts": {"questName": "Cafe"}})", [](QuestModel&, QuestTexts& t) { t[kQuestNameText] = "Cafe"; }},
      {R"({"supply": [{"itemId": 959}, {}, {}, {}, {"count": 65535}]})",
       [](QuestModel& m, QuestTexts&) {
         m.supplyRows[0].itemId = 959;
         m.supplyRows[4].count = 65535;
       }},
      {R"({"rewards": [[{}, {}, {}, {"probability": 150}], [], [{}, {"itemId": 3, "count": 255}], [], [], [], []]})",
       [](QuestModel& m, QuestTexts&) {
         m.rewardRows[0][3].probability = 150;
         m.rewardRows[2][1].itemId = 3;
         m.rewardRows[2][1].count = 255;
       }},
      {R"({"largeMonsters": [{"monsterId": 40, "areaId": 9, "special": 1, "count": 3}, {"x": -5, "y": 7},
                             {"z": 65534, "angle": 65535}]})",
       [](QuestModel& m, QuestTexts&) {
         SpawnRow* rows = m.largeMonsters.rows.data();
         rows[0].monsterId = 40;
         rows[0].areaId = 9;
         rows[0].special = 1;
         rows[0].count = 3;
         rows[1].x = -5;
         rows[1].y = 7;
         rows[2].z = 65534;
         rows[2].angle = 65535;
       }},
      // A small monster's angle keeps the upper 16 bits its record holds.
      {R"({"areas": [{"areaId": 0, "spawns": [{}, {"monsterId": 9, "angle": 131071}, {"angle": 65535}]},
                     {"areaId": 7},
                     {"spawns": [{"x": 1, "y": -1, "z": 2, "count": 0, "special": 255, "angle": -1}, {}]}]})",
       [](QuestModel& m, QuestTexts&) {
         m.areaBlocks[0].areaId = 0;
         m.areaBlocks[0].rows[1].monsterId = 9;
         m.areaBlocks[0].rows[1].angle = 131071;
         m.areaBlocks[0].rows[2].angle = 65535;
         m.areaBlocks[2].rows[0].angle = -1;
         m.areaBlocks[1].areaId = 7;
         SpawnRow& row = m.areaBlocks[2].rows[0];
         row.x = 1;
         row.y = -1;
         row.z = 2;
         row.count = 0;
         row.special = 255;
       }},
  };
  ExpectAppliedAsEncoded(SampleImage(), cases);
}

TEST_F(QuestTool, RefusedEditsNameTheFieldAndWriteNothing) {
  struct Case {
    std::string edits;
    std::vector<std::string> extraArgs;
    std::string named;  // must appear in the message
  };
  const std::vector<Case> cases = {
      {R"({"starLevel": 256})", {}, "starLevel"},
      {R"({"eventType": -1})", {}, "eventType"},
      {R"({"rewards": [[{}, {}, {}, {}], [], [{"count": 300}, {}], [], [], [], []]})", {}, "rewards[2][0].count"},
      {R"({"areas": [{"spawns": [{}, {}, {"monsterId": 256}]}, {}, {}]})", {}, "areas[0].spawns[2].monsterId"},
      {R"({"largeMonsters": [{}, {"areaId": 1000}, {}]})", {}, "largeMonsters[1].areaId"},
      {R"({"questNumber": 100000})", {}, "questNumber"},
      {R"({"questNumber": -10000})", {}, "questNumber"},
      {R"({"timeLimit": 2147483648})", {}, "timeLimit"},
      {R"({"contractFee": -2147483649})", {}, "contractFee"},
      // Values the block cannot hold, with what would be stored instead.
      {R"({"contractFee": 70000})",
       {},
       "contractFee: 70000 does not fit its field, which holds 0..65535; it would be stored as 4464"},
      {R"({"contractFee": -1})", {}, "contractFee: -1 does not fit its field, which holds 0..65535"},
      {R"({"rewardMoney": 65536})",
       {},
       "rewardMoney: 65536 does not fit its field, which holds 0..65535; it would be stored as 0"},
      {R"({"questNumber": 70000})", {}, "questNumber: 70000 does not fit"},
      {R"({"timeLimit": -1})", {}, "timeLimit: -1 does not fit its field, which holds 0..2386092"},
      {R"({"timeLimit": 2386093})", {}, "timeLimit: 2386093 does not fit"},
      {R"({"supply": [{"itemId": 70000}, {}, {}, {}, {}]})", {}, "supply[0].itemId: 70000 does not fit"},
      {R"({"supply": [{}, {}, {}, {}, {"count": -5}]})", {}, "supply[4].count: -5 does not fit"},
      {R"({"largeMonsters": [{}, {}, {"angle": 65536}]})", {}, "largeMonsters[2].angle: 65536 does not fit"},
      {R"({"largeMonsters": [{}, {}, {"z": 70000}]})", {}, "largeMonsters[2].z: 70000 does not fit"},
      {R"({"largeMonsters": [{"x": 2147483648}, {}, {}]})", {}, "largeMonsters[0].x: 2147483648 does not fit"},
      {R"({"areas": [{"spawns": [{}, {}, {"angle": 65536}]}, {}, {}]})", {}, "areas[0].spawns[2].angle: 65536"},
      {R"({"areas": [{"spawns": [{}, {"angle": 5}, {}]}, {}, {}]})", {}, "areas[0].spawns[1].angle: 5"},
      {R"({"gPoint": 18446744073709551615})", {}, "gPoint: 18446744073709551615 is too large for any field"},
      // A value that would end its list there.
      {R"([{"op": "replace", "path": "/rewards/0/2/probability", "value": 65535}])",
       {},
       "rewards[0][2].probability: 65535 would make this row its list's end mark, so it and every later row would "
       "no longer be read; the field holds 0..65534 here"},
      // Texts that would not come back as given.
      {R"({"texts": {"questName": "Café"}})", {}, "texts.questName: character 4 'é'"},
      {R"({"texts": {"client": "村😀"}})", {}, "texts.client: character 2 '😀'"},
      {R"({"texts": {"client": "ab\u0000cd"}})", {}, "texts.client: character 3 is a NUL"},
      {"{\"texts\": {\"request\": \"" + std::string(700, 'a') + "\"}}", {}, "texts.request: the text is 700 bytes"},
      {R"({"rewards": [[], [], [], [], [], []]})", {}, "rewards"},
      {R"({"rewards": [[{}, {}, {}, {}], [], [{}, {}], [{}], [], [], []]})", {}, "rewards[3]: must keep its 0 entries"},
      {R"({"bogus": 1})", {}, "bogus"},
      {R"({"supply": [{"itemId": 1, "colour": 2}, {}, {}, {}, {}]})", {}, "supply[0].colour"},
      {R"({"texts": {"title": "x"}})", {}, "texts.title"},
      {R"({"timeLimit": "50"})", {}, "timeLimit"},
      {R"({"gPoint": 1.5})", {}, "gPoint"},
      {R"({"starLevel": true})", {}, "starLevel"},
      {R"({"texts": {"questName": 5}})", {}, "texts.questName"},
      {R"({"supply": {}})", {}, "supply"},
      {R"({"areas": [1, {}, {}]})", {}, "areas[0]"},
      {R"("quest")", {}, "document"},
      {R"([1, 2])", {}, "operation 0"},
      {R"({"questNumber": )", {}, "not valid JSON: parse error at line 1"},
      {R"({"place": 1, "place": 2})", {}, "place: the key is given twice"},
      {R"({"supply": [{}, {"count": 1, "count": 1}, {}, {}, {}]})", {}, "supply[1].count: the key is given twice"},
      // Numbers are integers as written: a fraction or an exponent would be rounded.
      {R"({"contractFee": 1e400})", {}, "contractFee: the number 1e400 is not an integer as written"},
      {R"({"contractFee": 1e-400})", {}, "contractFee: the number 1e-400 is not an integer as written"},
      {R"({"contractFee": 1.0000000000000001})", {}, "contractFee: the number 1.0000000000000001 is not an integer"},
      {R"({"supply": [{}, {"count": 65535.000000000001}]})", {}, "supply[1].count: the number 65535.000000000001"},
      {R"({"gPoint": 1e3})", {}, "gPoint: the number 1e3 is not an integer as written"},
      {R"([{"op": "replace", "path": "/place", "value": 2.0}])", {}, "[0].value: the number 2.0 is not an integer"},
      {R"({"contractFee": 99999999999999999999})", {}, "contractFee: the number 99999999999999999999 is too large"},
      // A text longer than its room: 15 bytes of UTF-8 + terminator were read.
      {R"({"texts": {"questName": "森丘の飛竜です"}})", {}, "texts.questName: the new text is 21 bytes"},
      {R"({})", {"--slot", "0"}, "--slot"},
      {R"({})", {"--slot", "4"}, "--slot"},
      {R"({})", {"--slot", "x"}, "--slot"},
      {R"({})", {"--slot"}, "--slot"},
      {R"({})", {"--colour"}, "--colour"},
      {R"({})", {"extra.json"}, "apply takes 2"},
  };
  const QuestImage image = SampleImage();
  const std::string que = Que("q.que", image);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edits);
    std::vector<std::string> args = {"apply", que, Edits(c.edits)};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const FileState before = StateOf(que);
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[json.exception"), std::string::npos) << r.err;
    EXPECT_EQ(StateOf(que), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);  // no temporary left
  }
}

// EDITS is a regular file or standard input, of at most 16 MiB.
TEST_F(QuestTool, EditsThatAreNotAFileOrTooLargeAreRefused) {
  const std::string que = Que("q.que", SampleImage());
  const FileState before = StateOf(que);
  // Nobody writes to this FIFO, so opening it for reading in the usual way would block for good.
  // The tool has to find out what kind of file it is without waiting on it.
  ASSERT_EQ(::mkfifo(Path("fifo.json").c_str(), 0600), 0);
  {
    // The temporary stream creates the empty file and closes it at the end of the statement,
    // before the size is set.
    std::ofstream(Path("big.json"));
    // One byte above the limit: 16 * 1024 * 1024 + 1 = 16777217, the number the message must give.
    // Extending the file this way writes no data.
    fs::resize_file(Path("big.json"), 16 * 1024 * 1024 + 1);
  }
  struct Case {
    std::string edits;
    std::string stdinPath;
    std::string named;
  };
  // A file's size is known before it is read, so its message can name it. /dev/zero never ends, so
  // there the limit has to stop the reading itself. Empty input is within the limit and fails as
  // JSON instead.
  const std::vector<Case> cases = {
      {Path("fifo.json").string(), "/dev/null", "fifo.json\": is a FIFO, not a regular file"},
      {Path("big.json").string(), "/dev/null", "big.json\": is 16777217 bytes; edits are limited to 16 MiB"},
      {"-", "/dev/zero", "\"standard input\": edits are limited to 16 MiB"},
      {"-", "/dev/null", "\"standard input\": not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edits);
    const Result r = Run({"apply", que, c.edits}, "", "", c.stdinPath);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(StateOf(que), before);
  }
}

// A target that is a FIFO, a device or a folder is refused by its kind, not
// by its size ("is 0 bytes"), with --force too; nothing is written.
TEST_F(QuestTool, ATargetThatIsNoFileIsRefusedByItsKind) {
  const std::string que = Que("q.que", SampleImage());
  const std::string save = Save("s.bin", SampleImage(), 1);
  const std::string edits = Edits(R"({"contractFee": 500})");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  const std::string fifo = Path("fifo").string(), folder = Path("folder").string();
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"apply", que, edits, "--output", fifo},
       "\"" + fifo + "\" is a FIFO: a quest is read from and saved in regular files only; nothing was written"},
      {{"extract", save, "--slot", "1", "--output", fifo, "--force"}, "\"" + fifo + "\" is a FIFO"},
      {{"insert", que, fifo, "--slot", "1"}, "\"" + fifo + "\" is a FIFO"},
      {{"apply", que, edits, "--output", folder}, "\"" + folder + "\" is a directory"},
      {{"insert", que, "/dev/null", "--slot", "2", "--force"}, "\"/dev/null\" is a device"},
  };
  const FileState queBefore = StateOf(que), saveBefore = StateOf(save);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("bytes"), std::string::npos) << r.err;
  }
  EXPECT_EQ(StateOf(que), queBefore);
  EXPECT_EQ(StateOf(save), saveBefore);
  EXPECT_TRUE(fs::is_empty(Path("folder")));
}

// The mistakes of giving a file of one kind where the other is meant: each is
// refused with what the file looks like and the option probably meant, and
// leaves every file as it was; --force does it anyway.
TEST_F(QuestTool, FileOfTheOtherKindIsRefusedUnlessForced) {
  const std::string save = Save("S.bin", SampleImage(), 2);
  const std::string que = Que("Q.que", SampleImage());
  std::ofstream(Path("notes.txt")) << "notes\n";
  const std::string notes = Path("notes.txt").string();
  const std::string odd = Path("odd.que").string();
  {
    Bytes bytes = ImageBytes(SampleImage());
    bytes.push_back(0);
    WriteBytes(odd, bytes.data(), bytes.size());
  }
  const std::string edits = Edits(R"({"place": 5})");
  struct Case {
    std::vector<std::string> args;
    std::string said;    // in the message: what the file looks like or the option meant
    std::string forced;  // the file --force changes ("" when none)
  };
  const std::vector<Case> cases = {
      {{"apply", save, edits}, "looks like a save-data file, not a QUE file", save},
      {{"apply", save, edits, "--slot", "1", "--output", save}, "the one the quest was read from", save},
      {{"extract", save, "--slot", "2", "--output", save}, "give --output the name of a QUE file", save},
      {{"insert", que, que, "--slot", "3"}, "looks like a QUE file, the one the quest was read from", que},
      {{"insert", que, notes, "--slot", "1"}, "too short to be a save-data file", notes},
      {{"apply", que, edits, "--slot", "2"}, "leave out --slot", que},
      {{"apply", odd, edits}, "26,641 bytes, neither a QUE file", odd},
      {{"apply", que, edits, "--output", save}, "would be replaced as a whole", save},
      {{"dump", save}, "give --slot 1, 2 or 3", ""},
      {{"dump", que, "--slot", "1"}, "too short for the slots", ""},
      {{"extract", que, "--slot", "1", "--output", Path("new.que").string()},
       "too short for the slots",
       Path("new.que").string()},
  };
  const std::vector<std::string> files = {save, que, notes, odd, edits};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.said);
    std::vector<FileState> before;
    for (const std::string& file : files) before.push_back(StateOf(file));
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(StateOf(files[i]), before[i]) << files[i];
    EXPECT_FALSE(fs::exists(Path("new.que")));
  }
  // Forced, each does the old thing: the file it writes changes (a
  // save-data file becomes one QUE block), the others stay.
  std::vector<Bytes> contents;
  for (const std::string& file : files) contents.push_back(ReadBytes(file));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.said + " --force");
    for (std::size_t i = 0; i < files.size(); ++i) WriteBytes(files[i], contents[i].data(), contents[i].size());
    std::vector<std::string> args = c.args;
    args.push_back("--force");
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadBytes(files[i]) != contents[i], files[i] == c.forced);
    if (c.forced == save) {
      EXPECT_EQ(fs::file_size(save), kQuestImageSize);
    }
    fs::remove(Path("new.que"));
  }
}

TEST_F(QuestTool, TextTooLongForItsRoomReportsLengthAndRoom) {
  const std::string que = Que("q.que", SampleImage());
  Result r = Run({"apply", que, Edits(R"({"texts": {"client": "村長の娘"}})"), "--output", Path("out.que").string()});
  EXPECT_EQ(r.exitCode, 2);
  // "村長" took 6 bytes and its terminator; "村長の娘" needs 12.
  EXPECT_NE(r.err.find("texts.client"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" 12 bytes"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("holds 7 bytes"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("out.que")));

  // An absent text (offset 0) has no room at all; unchanged it passes.
  test::QuestBlueprint spec = test::SampleQuest();
  spec.texts[kRequestText] = std::nullopt;
  const QuestImage image = test::BuildQuest(spec, kSeed).image;
  const std::string noRequest = Que("absent.que", image);
  r = Run({"apply", noRequest, Edits(R"({"texts": {"request": "x"}})")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("texts.request: the new text is 1 bytes of UTF-8, but this quest has no room"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadBytes(noRequest), ImageBytes(image));
  r = Run({"apply", noRequest, Edits(R"({"texts": {"request": ""}})"), "--output", Path("out.que").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Exit 1 is for files the system does not let the tool use, against 2 for input it refuses. The
// message must carry the file's name together with the system's reason.
TEST_F(QuestTool, FilesThatCannotBeOpenedExitOne) {
  const std::string que = Que("q.que", SampleImage());
  const std::string save = Save("s.bin", SampleImage(), 1);
  const std::string missing = Path("missing.que").string();
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the file the message must name, with the reason
  };
  // The missing file takes each position in turn: the quest, the edits, the source and the target.
  // For the output path it is the folder that is missing, and the message has to say so.
  const std::vector<Case> cases = {
      {{"dump", missing}, "missing.que\": No such file or directory"},
      {{"dump", missing, "--slot", "1"}, "missing.que\": No such file or directory"},
      {{"apply", missing, Edits("{}")}, "missing.que\": No such file or directory"},
      {{"apply", missing, Edits("{}"), "--slot", "3"}, "missing.que\": No such file or directory"},
      {{"apply", que, Path("missing.json").string()}, "missing.json\": No such file or directory"},
      {{"apply", que, dir_.string()}, "\": Is a directory"},
      {{"apply", que, Edits("{}"), "--output", Path("no/such/folder.que").string()}, "folder.que\": its directory"},
      {{"extract", missing, "--slot", "2", "--output", Path("out.que").string()}, "missing.que\": No such file"},
      {{"insert", missing, save, "--slot", "2"}, "missing.que\": No such file or directory"},
      {{"insert", que, missing, "--slot", "2"}, "missing.que\": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // Opening a file for writing can create it. A failed command must not leave behind the file it
    // could not find.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(Path("out.que")));
  }
  // A file held by another program (the editor) cannot be saved into.
  FileError error;
  // The test process itself holds the file here, and the tool runs as another process, so the two
  // locks meet. The handle has to live until Run returns, because the file is free again once the
  // handle is gone.
  QuestFileHandle held = OpenQuestFileForReading(que, error);
  ASSERT_TRUE(held) << error.path << ": " << error.detail;
  const Result r = Run({"apply", que, Edits(R"({"place": 1})")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("q.que"), std::string::npos) << r.err;
}

TEST_F(QuestTool, FailedWritesExitOneAndKeepTheTarget) {
  const QuestImage image = SampleImage();
  const std::string que = Que("q.que", image);
  // A file-size limit below one block: the save's write fails (the tool is
  // not killed by SIGXFSZ) and the old file stays whole. With a backup, the
  // backup copy fails first and stops the save.
  Result r = Run({"apply", que, Edits(R"({"place": 1})"), "--no-backup"}, "ulimit -f 8; ");
  // Shells count the limit of 8 in blocks of 512 or 1,024 bytes, which makes 4,096 or 8,192 bytes.
  // Either is below the 26,640 bytes of a block and well above what the tool prints, so it is the
  // save that fails.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("q.que\": File too large"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(que), ImageBytes(image));
  // Again q.que, edits.json, stdout and stderr; the partly written temporary file must be gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);  // no temporary left
  // The same save with its backup. The message names the backup, which shows that the copy is made
  // before the quest file is touched.
  r = Run({"apply", que, Edits(R"({"place": 1})")}, "ulimit -f 8; ");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("orba2_questtool: cannot back up \"" + que + "\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(que), ImageBytes(image));

  // Each write to /dev/full fails as on a full disk. Buffered output meets that error only when it
  // is flushed, so the tool has to check its output once more before it ends with a success code.
  r = Run({"dump", que}, "", "/dev/full");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
}

// Moves a block out of one file and into another slot of a second one. Since apply would rewrite
// the file-name field, equality with the random bytes shows that neither command goes through the
// encoder.
TEST_F(QuestTool, ExtractAndInsertCopyTheBlockUnchanged) {
  // Random bytes everywhere: the copy does not decode.
  QuestImage image{};
  std::mt19937 random(kSeed);
  for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
  const std::string from = Save("from.bin", image, 2);
  const std::string out = Path("out.que").string();

  Result r = Run({"extract", from, "--slot", "2", "--output", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(out), ImageBytes(image));

  // This slot holds a different quest at first, so the insert has something to replace, and the
  // rest of the file is random filler that must stay.
  const std::string into = Save("into.bin", SampleImage(), 3);
  Bytes predicted = ReadBytes(into);
  std::copy(image.begin(), image.end(), predicted.begin() + kSlotOffsets[3]);
  r = Run({"insert", out, into, "--slot", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The prediction covers the full file, so an insert that shifted or cut the bytes after slot 3
  // would fail too.
  EXPECT_EQ(ReadBytes(into), predicted);
}

// Help is a success and goes to standard output; a wrong call gives exit 2 and prints no usage
// there.
TEST_F(QuestTool, UsageAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    bool usageOnStdout;
  };
  // The files named here do not exist, yet the code is 2 and not 1: the arguments are judged
  // before anything is opened. A quest from standard input is refused for apply without --output
  // and as the target of insert, and '-' can be given only once.
  const std::vector<Case> cases = {
      {{}, 2, false},
      {{"--help"}, 0, true},
      {{"-h"}, 0, true},
      {{"dump", "--help"}, 0, true},
      {{"apply", "--help"}, 0, true},
      {{"extract", "-h"}, 0, true},
      {{"insert", "--help"}, 0, true},
      {{"--version"}, 0, false},
      {{"dump", "-", "-"}, 2, false},
      {{"apply", "-", "e.json"}, 2, false},
      {{"insert", "a.que", "-", "--slot", "1"}, 2, false},
      {{"frobnicate", "x"}, 2, false},
      {{"dump"}, 2, false},
      {{"dump", "a.que", "--output", "b.que"}, 2, false},
      {{"extract", "a.bin", "--output", "b.que"}, 2, false},
      {{"extract", "a.bin", "--slot", "1"}, 2, false},
      {{"insert", "a.que", "b.bin"}, 2, false},
      {{"dump", "a.que", "--slot", "1", "--slot", "2"}, 2, false},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // Compares two truth values, so the cases with false also require that no usage text appears
    // on standard output.
    EXPECT_EQ(r.out.find("Usage:") != std::string::npos, c.usageOnStdout) << r.out;
    // The call without arguments is left out because it prints a usage line without the program's
    // prefix; its text is tested with the shell conventions.
    if (c.exitCode == 2 && !c.args.empty()) {
      EXPECT_EQ(r.err.rfind("orba2_questtool: ", 0), 0u) << r.err;
    }
  }
  const Result version = Run({"--version"});
  EXPECT_EQ(version.out.rfind("orba2_questtool (ORBA2_QUEST) ", 0), 0u) << version.out;
  // The short form has to give the same text, not just the same first line.
  EXPECT_EQ(Run({"-V"}).out, version.out);
}

// What a mistake on the command line gets: the tool's own words for what
// was meant, never a parse error of another file or a missing argument that
// was given. `help COMMAND` is `COMMAND --help`; each command's help lists
// only the exit statuses it can give.
TEST_F(QuestTool, MessagesSayWhatWasMeant) {
  const std::string que = Que("q.que", SampleImage());
  const std::string save = Save("s.bin", SampleImage(), 1);
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the whole first line on stderr
  };
  const std::vector<Case> cases = {
      {{"apply", que},
       "apply needs EDITS: \"" + que +
           "\" is a QUE file; without EDITS, apply takes a batch of "
           "JSON Lines, each line naming its file"},
      {{"apply", save, "--dry-run"}, "apply needs EDITS: \"" + save + "\" is a save-data file; without EDITS"},
      {{"dump", "-weird.que"},
       "unknown option '-weird.que'; a file whose name starts with '-' goes after '--' (orba2_questtool dump -- "
       "-weird.que)"},
      {{"check", que, "-x.que"}, "unknown option '-x.que'; a file whose name starts with '-' goes after '--'"},
      {{"help", "bogus"}, "unknown command 'bogus'"},
      {{"help", "dump", "apply"}, "help takes one command, got 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("orba2_questtool: " + c.message, 0), 0u) << r.err;
  }
  EXPECT_EQ(Run({"help"}).out, Run({"--help"}).out);
  for (const char* command : {"dump", "apply", "extract", "insert", "diff", "check", "schema"}) {
    SCOPED_TRACE(command);
    const Result help = Run({"help", command});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, Run({command, "--help"}).out);
    EXPECT_NE(help.out.find("Usage: orba2_questtool " + std::string(command)), std::string::npos) << help.out;
  }
  // Only the statuses a command can give: dump and schema read no edits and
  // save nothing.
  for (const char* command : {"dump", "schema"}) {
    const std::string help = Run({command, "--help"}).out;
    EXPECT_EQ(help.find("bad edits"), std::string::npos) << help;
    EXPECT_EQ(help.find("3 "), std::string::npos) << help;
  }
  EXPECT_NE(Run({"apply", "--help"}).out.find("bad edits"), std::string::npos);
  const std::string diffHelp = Run({"diff", "--help"}).out;
  EXPECT_NE(diffHelp.find("JSON Patch (RFC 6902)"), std::string::npos) << diffHelp;
  EXPECT_EQ(diffHelp.find("\"old\""), std::string::npos) << diffHelp;
}

// A file name is carried as its bytes: a name that is not UTF-8 dumps as
// {"bytes": HEX} and a batch writes that very file, not the one whose name
// is the same with U+FFFD; messages escape the control characters of a name.
TEST_F(QuestTool, FileNamesAreCarriedAsTheirBytes) {
  const std::string odd = Que("quest\xff.que", SampleImage());
  const std::string replaced = Que("quest\xef\xbf\xbd.que", SampleImage());
  const FileState untouched = StateOf(replaced);
  const Result dump = Run({"dump", odd});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  Json line = Json::parse(dump.out);
  std::string hex;
  for (const char c : odd) {
    static constexpr char kHex[] = "0123456789abcdef";
    hex += kHex[static_cast<unsigned char>(c) >> 4];
    hex += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  EXPECT_EQ(line["file"], (Json{{"bytes", hex}}));
  EXPECT_EQ(Json::parse(Run({"dump", replaced}).out)["file"], replaced);  // UTF-8 stays a string
  EXPECT_EQ(Json::parse(Run({"dump", odd, "--pretty"}).out)["file"], line["file"]);
  line["contractFee"] = 5;
  std::ofstream(Path("batch.jsonl"), std::ios::binary) << line.dump() << "\n";
  const Result applied = Run({"apply", "-", "--no-backup"}, "", "", Path("batch.jsonl").string());
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_EQ(Json::parse(Run({"dump", odd}).out)["contractFee"], 5);
  EXPECT_EQ(StateOf(replaced), untouched);
  // A form that is neither is refused.
  for (const char* form : {R"({"bytes": "7"})", R"({"bytes": "zz"})", R"({"hex": "71"})", "5"}) {
    std::ofstream(Path("bad.jsonl"), std::ios::binary) << "{\"file\": " << form << ", \"place\": 1}\n";
    const Result refused = Run({"apply", Path("bad.jsonl").string()});
    EXPECT_EQ(refused.exitCode, 2) << form;
    EXPECT_NE(refused.err.find("needs a \"file\""), std::string::npos) << refused.err;
  }
  // Control characters of a name are escaped on stderr.
  const Result missing = Run({"dump", Path("bad\x1b[31m\n.que").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("bad\\x1b[31m\\n.que\""), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
}

// Texts as the block stores them: dump gives their UTF-8 bytes exactly (not
// through the display's code page, which shows "é" and "ü" both as "?" and
// 〜 as ～), bytes that are not UTF-8 as {"bytes": HEX}; diff compares the
// stored bytes; a dump applied back writes the same bytes.
TEST_F(QuestTool, TextsAreGivenAsStored) {
  const auto quest = [](const char* client) {
    test::QuestBlueprint spec = test::SampleQuest();
    spec.texts[kClientText] = client;
    QuestImage image = test::BuildQuest(spec, kSeed).image;
    WriteQuestFileName(image, spec.questNumber);
    return image;
  };
  struct Case {
    const char* stored;
    Json dumped;
  };
  const std::vector<Case> cases = {
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // été
      {"\xc3\xbc"
       "ber",
       "\xc3\xbc"
       "ber"},                                   // über
      {"\xe3\x80\x9c", "\xe3\x80\x9c"},          // 〜, not ～
      {"caf\xe9", Json{{"bytes", "636166e9"}}},  // Latin-1, not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const QuestImage image = quest(c.stored);
    const std::string que = Que("q.que", image);
    const Result dump = Run({"dump", que});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(Json::parse(dump.out)["texts"]["client"], c.dumped);
    // Applied back, in either form, the block keeps its bytes.
    std::ofstream(Path("dump.json"), std::ios::binary) << dump.out;
    const Result back = Run({"apply", que, Path("dump.json").string(), "--output", Path("out.que").string()});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(ReadBytes(Path("out.que")), ImageBytes(image));
    const Result test = Run(
        {"apply", que, Edits("[{\"op\": \"test\", \"path\": \"/texts/client\", \"value\": " + c.dumped.dump() + "}]"),
         "--dry-run"});
    EXPECT_EQ(test.exitCode, 0) << test.err;
  }
  // diff compares what is stored: été and über differ, and so do 〜 and ～.
  const std::string a = Que("a.que", quest("\xc3\xa9t\xc3\xa9"));
  const std::string b = Que("b.que", quest("\xc3\xbc"
                                           "ber"));
  const Result differ = Run({"diff", a, b});
  EXPECT_EQ(differ.exitCode, 1);
  EXPECT_EQ(differ.out,
            "texts.client: \"\xc3\xa9t\xc3\xa9\" \xe2\x86\x92 \"\xc3\xbc"
            "ber\"\n");
  EXPECT_EQ(Run({"diff", Que("c.que", quest("\xe3\x80\x9c")), Que("d.que", quest("\xef\xbd\x9e"))}).exitCode, 1);
  const Result latin = Run({"diff", a, Que("e.que", quest("caf\xe9"))});
  EXPECT_NE(latin.out.find("\"caf\\xe9\""), std::string::npos) << latin.out;
  EXPECT_EQ(Run({"diff", a, a}).exitCode, 0);
  // A new text must be UTF-8 the block can hold.
  const Result refused = Run({"apply", a, Edits(R"({"texts": {"client": {"bytes": "ff"}}})")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("texts.client: a changed text must be UTF-8"), std::string::npos) << refused.err;
}

// The shell's conventions: "--" ends the options, no arguments give a short
// usage line, every message is "orba2_questtool: message" in lowercase,
// naming the option, and a QUE file is not written to a terminal.
TEST_F(QuestTool, ShellConventions) {
  const std::string weird = Que("-weird.que", SampleImage());
  const Result dashed = Run({"dump", "--", weird.substr(weird.rfind('/') + 1)}, "cd " + Quoted(dir_.string()) + " && ");
  ASSERT_EQ(dashed.exitCode, 0) << dashed.err;
  EXPECT_EQ(Json::parse(dashed.out)["file"], "-weird.que");
  EXPECT_EQ(Run({"apply", "--", "a", "b", "c"}).err,
            "orba2_questtool: apply takes 2 file arguments, got 3\nTry 'orba2_questtool --help'.\n");

  const Result bare = Run({});
  EXPECT_EQ(bare.exitCode, 2);
  EXPECT_EQ(bare.err.rfind("Usage: orba2_questtool ", 0), 0u) << bare.err;
  EXPECT_EQ(std::count(bare.err.begin(), bare.err.end(), '\n'), 2) << bare.err;
  for (const char* command : {"dump", "apply", "extract", "insert", "diff", "check", "schema"}) {
    EXPECT_NE(bare.err.find(command), std::string::npos) << command;
  }

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"dump", "a.que", "--slot", "4"}, "--slot takes 1..3, not 4"},
      {{"dump", "a.que", "--slot", "two"}, "--slot takes 1..3, not two"},
      {{"dump", "a.que", "--slot"}, "--slot needs a value"},
      {{"dump", "a.que", "--slot", "1", "--slot", "2"}, "--slot is given more than once"},
      {{"dump", "a.que", "--pretty=x"}, "--pretty takes no value, not x"},
      {{"dump", "a.que", "--wait", "-1"}, "--wait takes a number of 0 or more, not -1"},
      {{"extract", "a.bin", "--output", "b.que"}, "extract needs --slot"},
      {{"diff", "a.que"}, "diff needs B"},
      {{"dump", "--bogus", "a.que"}, "unknown option '--bogus'"},
      {{"dump", Path("missing.que").string()}, "cannot open \"" + Path("missing.que").string() + "\""},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.err.rfind("orba2_questtool: " + c.message, 0), 0u) << r.err;
  }

  // A terminal on standard output: `script` gives the tool one.
  const std::string save = Save("s.bin", SampleImage(), 1);
  const std::string onTerminal =
      "script -qec " + Quoted(Quoted(ORBA_QUESTTOOL_PATH) + " extract " + Quoted(save) + " --slot 1 --output -") +
      " /dev/null";
  const int status = std::system((onTerminal + " >" + Quoted(Path("tty").string())).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(ReadText(Path("tty")).find("standard output is a terminal"), std::string::npos) << ReadText(Path("tty"));
}

// `--slot=N` and `--slot N` are one option; '-' reads the quest or the edits
// from standard input, `--output -` writes the QUE file to standard output.
TEST_F(QuestTool, StandardStreamsAndOptionForms) {
  // Both files hold the same block, so dumps taken from the slot, from standard input and from the
  // QUE file can be compared with one another.
  const QuestImage image = SampleImage();
  const std::string save = Save("s.bin", image, 2);
  const std::string que = Que("q.que", image);
  const Result joined = Run({"dump", save, "--slot=2"});
  ASSERT_EQ(joined.exitCode, 0) << joined.err;
  const Result fromStdin = Run({"dump", "-", "--slot", "2"}, "", "", save);
  ASSERT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
  // The two dumps differ in "file" alone, "-" against the path, so that key is taken out before
  // comparing.
  EXPECT_EQ(WithoutFile(fromStdin.out), WithoutFile(joined.out));
  EXPECT_EQ(Json::parse(fromStdin.out)["file"], "-");
  EXPECT_EQ(WithoutFile(Run({"dump", que}).out), WithoutFile(joined.out));

  const std::string edits = Edits(R"({"place": 9})");
  // Here the edits come in through '-' and the block leaves through '-'. Standard output is a
  // regular file, so the refusal to write to a terminal does not apply.
  const Result toStdout = Run({"apply", que, "-", "--output", "-"}, "", Path("out.que").string(), edits);
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
  Decoded expected = Decode(image);
  expected.model.place = 9;
  // The edit changes no list length, so the image can be encoded directly without preparing it for
  // other lengths.
  ASSERT_EQ(EncodeQuestImage(expected.image, expected.model, expected.model.loadedTexts), std::nullopt);
  EXPECT_EQ(ReadBytes(Path("out.que")), ImageBytes(expected.image));

  const Result extracted = Run({"extract", "-", "--slot=2", "--output=-"}, "", Path("x.que").string(), save);
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
  EXPECT_EQ(ReadBytes(Path("x.que")), ImageBytes(image));
  // Although q.que was given as FILE to apply, its content must stay, because --output sent the
  // result elsewhere.
  EXPECT_EQ(ReadBytes(que), ImageBytes(image));
}

// The missing file stands between two good ones, which shows that a failure neither stops the
// later files nor loses the earlier output. The exit code still tells that something failed.
TEST_F(QuestTool, DumpOfManyFilesGivesOneLineEach) {
  const std::string a = Que("a.que", SampleImage());
  const std::string b = Que("b.que", test::BuildQuest(test::MaximalQuest(), kSeed).image);
  const std::string missing = Path("missing.que").string();
  const Result r = Run({"dump", a, missing, b});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("missing.que\": No such file or directory"), std::string::npos) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::vector<Json> dumped;
  while (std::getline(lines, line)) dumped.push_back(Json::parse(line));
  // The failed file gives no line at all, not even an empty one, so a reader of the stream gets
  // only complete documents.
  ASSERT_EQ(dumped.size(), 2u) << r.out;
  EXPECT_EQ(dumped[0]["file"], a);
  EXPECT_EQ(dumped[1]["file"], b);
  // The second line must equal the dump of that file alone; nothing from the first quest may carry
  // over.
  EXPECT_EQ(WithoutFile(dumped[1].dump()), WithoutFile(Run({"dump", b}).out));

  const Result pretty = Run({"dump", "--pretty", a});
  ASSERT_EQ(pretty.exitCode, 0) << pretty.err;
  EXPECT_EQ(pretty.out.rfind("{\n  \"file\": ", 0), 0u) << pretty.out;
  // Indentation is the only difference: parsed, the pretty form is the same document with the same
  // order of keys.
  EXPECT_EQ(Json::parse(pretty.out), dumped[0]);
  // An indented document spans many lines, so several of them could not be read one a line;
  // --pretty is refused for more than one file.
  EXPECT_EQ(Run({"dump", "--pretty", a, b}).exitCode, 2);

  // The single --slot holds for every file named.
  const Result slots = Run({"dump", Save("s.bin", SampleImage(), 3), Save("t.bin", SampleImage(), 3), "--slot=3"});
  ASSERT_EQ(slots.exitCode, 0) << slots.err;
  EXPECT_EQ(std::count(slots.out.begin(), slots.out.end(), '\n'), 2);
}

TEST_F(QuestTool, NamesStandBesideTheirIdentifiers) {
  const std::string que = Que("q.que", SampleImage());
  const Result r = Run({"dump", que, "--names"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json quest = Json::parse(r.out);
  const Json& supply = quest["supply"][0];
  // Compares the first two keys in order, because the name has to follow directly after the
  // identifier it belongs to.
  EXPECT_EQ(std::vector<std::string>({supply.begin().key(), std::next(supply.begin()).key()}),
            std::vector<std::string>({"itemId", "itemName"}));
  EXPECT_EQ(supply["itemName"], NameUtf8(ItemName(1)));
  EXPECT_EQ(quest["rewards"][2][1]["itemName"], NameUtf8(ItemName(16)));
  EXPECT_EQ(quest["largeMonsters"][1]["monsterName"], NameUtf8(MonsterName(7)));
  EXPECT_EQ(quest["largeMonsters"][1]["areaName"], NameUtf8(AreaName(5)));
  EXPECT_EQ(quest["areas"][2]["areaName"], NameUtf8(AreaName(5)));
  EXPECT_EQ(quest["areas"][2]["spawns"][1]["monsterName"], NameUtf8(MonsterName(12)));

  // A dump with names applies back as it is; a name that is not its
  // identifier's is refused.
  const FileState before = StateOf(que);
  const Result same = Run({"apply", que, Edits(r.out)});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(ReadBytes(que), before.bytes);
  Json renamed = quest;
  renamed["supply"][0]["itemName"] = "別の名前";
  // Taken again after the apply above, so the checks below do not depend on whether that run
  // touched the file's time.
  const FileState unchanged = StateOf(que);
  const Result refused = Run({"apply", que, Edits(renamed.dump())});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("supply[0].itemName"), std::string::npos) << refused.err;
  EXPECT_EQ(StateOf(que), unchanged);

  // An identifier edited in the dump with its name left as dumped: the name
  // is stale and the identifier wins.
  Json edited = quest;
  // The item's name in the dump is still that of item 1 and the area's still that of area 5. A
  // name left from the loaded identifier is accepted next to a new one, so a user can edit the
  // number alone.
  edited["supply"][0]["itemId"] = 40;
  edited["areas"][2]["areaId"] = 9;
  const Result stale = Run({"apply", que, Edits(edited.dump()), "--dry-run"});
  EXPECT_EQ(stale.exitCode, 0) << stale.err;
  EXPECT_NE(stale.out.find("supply[0].itemId: 1 (" + NameUtf8(ItemName(1)) + ") → 40"), std::string::npos) << stale.out;
  EXPECT_NE(stale.out.find("areas[2].areaId: 5"), std::string::npos) << stale.out;
  // Item 41 is neither the loaded item 1 nor the edited item 40. The name then contradicts both,
  // and the tool refuses it instead of choosing one of them.
  edited["supply"][0]["itemName"] = NameUtf8(ItemName(41));  // neither the old nor the new one's
  EXPECT_EQ(Run({"apply", que, Edits(edited.dump())}).exitCode, 2);
  EXPECT_EQ(StateOf(que), unchanged);
}

TEST_F(QuestTool, PatchReplacesAndTestsByPath) {
  // A patch runs in order, and its test operations must hold before the edit counts. A replaced
  // row gets all the fields of its new value, while a path down to one field leaves the rest of
  // the row as loaded.
  const std::vector<EditCase> cases = {
      {R"([{"op": "replace", "path": "/rewards/0/2/count", "value": 5}])",
       [](QuestModel& m, QuestTexts&) { m.rewardRows[0][2].count = 5; }},
      {R"([{"op": "test", "path": "/place", "value": 2}, {"op": "replace", "path": "/place", "value": 7},
           {"op": "replace", "path": "/texts/client", "value": "村"}])",
       [](QuestModel& m, QuestTexts& t) {
         // The test operation of this case changes nothing, so only the two replaced values appear
         // here.
         m.place = 7;
         t[kClientText] = Utf8ToCp932("村");
       }},
      {R"([{"op": "replace", "path": "/supply/1", "value": {"itemId": 3, "count": 4}},
           {"op": "replace", "path": "/areas/1/areaId", "value": 9}])",
       [](QuestModel& m, QuestTexts&) {
         m.supplyRows[1] = {3, 4};
         m.areaBlocks[1].areaId = 9;
       }},
  };
  ExpectAppliedAsEncoded(SampleImage(), cases);
}

TEST_F(QuestTool, RefusedPatchesNameTheOperationAndWriteNothing) {
  struct Case {
    std::string patch;
    std::string named;
  };
  const std::vector<Case> cases = {
      {R"([{"op": "add", "path": "/supply/-", "value": {"itemId": 0, "count": 1}}])",
       "supply[5].itemId: a new row needs an item"},
      {R"([{"op": "move", "from": "/supply/0", "path": "/supply/1"}])", "only add, remove, replace and test"},
      {R"([{"op": "copy", "from": "/supply/0", "path": "/supply/1"}])", "only add, remove, replace and test"},
      {R"([{"op": "test", "path": "/place", "value": 3}])", "operation 0 (test /place): the value there is 2, not 3"},
      {R"([{"op": "replace", "path": "/place", "value": 1}, {"op": "test", "path": "/place", "value": 2}])",
       "operation 1 (test /place): the value there is 1, not 2"},
      {R"([{"op": "replace", "path": "/supply/9/count", "value": 1}])", "operation 0 (replace /supply/9/count)"},
      {R"([{"op": "replace", "path": "/colour", "value": 1}])", "operation 0 (replace /colour)"},
      {R"([{"op": "replace", "path": "place", "value": 1}])", "operation 0 (replace place)"},
      {R"([{"op": "replace", "path": "/place"}])", "operation 0 (replace /place)"},
      {R"([{"path": "/place", "value": 1}])", "operation 0: needs an \"op\""},
      {R"([{"op": "add", "path": "/areas/-", "value": {"areaId": 1, "spawns": []}}])",
       "areas: has 4 areas, the quest 3: areas can be removed, not added"},
      {R"([{"op": "replace", "path": "/starLevel", "value": 256}])", "starLevel"},
  };
  const std::string que = Que("q.que", SampleImage());
  const FileState before = StateOf(que);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patch);
    const Result r = Run({"apply", que, Edits(c.patch)});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(StateOf(que), before);
  }
}

// Operations that cannot apply, as RFC 6902 has them, stop the patch and
// name the operation and its path; nothing is written, and no message of
// the JSON library reaches the user. A replace sets the whole value, which
// must then hold every field.
TEST_F(QuestTool, PatchOperationsFollowTheRfcToTheLetter) {
  struct Case {
    std::string patch;
    std::string named;
  };
  const std::vector<Case> cases = {
      {R"([{"op": "add", "path": "/gPoint/0", "value": 1}])",
       "operation 0 (add /gPoint/0): nothing can be added under /gPoint, which is a number"},
      {R"([{"op": "replace", "path": "/contractFee", "value": 5}, {"op": "add", "path": "/contractFee/x", "value": 1}])",
       "operation 1 (add /contractFee/x): nothing can be added under /contractFee"},
      {R"([{"op": "test", "path": "/bogus", "value": 1}])",
       "operation 0 (test /bogus): there is no /bogus: the document has no member \"bogus\""},
      {R"([{"op": "add", "path": "/nothing/x", "value": 1}])", "operation 0 (add /nothing/x): there is no /nothing"},
      {R"([{"op": "add", "path": "/supply/9", "value": {"itemId": 1, "count": 1}}])",
       "operation 0 (add /supply/9): the index must be 0..5 or \"-\": /supply has 5 elements"},
      {R"([{"op": "add", "path": "/supply/01", "value": {"itemId": 1, "count": 1}}])",
       "operation 0 (add /supply/01): the index must be 0..5"},
      {R"([{"op": "remove", "path": "/supply/5"}])", "operation 0 (remove /supply/5): there is no /supply/5"},
      {R"([{"op": "remove", "path": "/supply/-"}])", "operation 0 (remove /supply/-): there is no /supply/-"},
      {R"([{"op": "replace", "path": "/texts/title", "value": "x"}])", "there is no /texts/title"},
      {R"([{"op": "test", "path": "/supply/0/itemId/x", "value": 1}])",
       "there is no /supply/0/itemId/x: /supply/0/itemId is a number, not an object or an array"},
      {R"([{"op": "replace", "path": "/place~2", "value": 1}])", "operation 0 (replace /place~2): the path is not"},
      {R"([{"op": "add", "path": "/place"}])", "operation 0 (add /place): needs a \"value\""},
      {R"([{"op": "test", "path": "/supply/0", "value": {"itemId": 1}}])",
       "operation 0 (test /supply/0): the value there is {"},
      // replace sets the whole value: a row without its item, texts without five of six.
      {R"([{"op": "replace", "path": "/supply/0", "value": {"count": 5}}])", "supply[0].itemId: is missing"},
      {R"([{"op": "replace", "path": "/texts", "value": {"client": "村"}}])", "texts.questName: is missing"},
      {R"([{"op": "replace", "path": "", "value": {"contractFee": 5}}])", "questNumber: is missing"},
      {R"([{"op": "add", "path": "/areas/0/spawns/-", "value": {"monsterId": 1}}])",
       "areas[0].spawns[3].count: is missing"},
  };
  const std::string que = Que("q.que", SampleImage());
  const FileState before = StateOf(que);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patch);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"apply", que, Edits(c.patch)}, {"apply", que, Edits(c.patch), "--dry-run"}}) {
      const Result r = Run(args);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << r.err;
      EXPECT_EQ(StateOf(que), before);
    }
  }
  // A test compares as JSON does: the members of an object in any order.
  const Result applied =
      Run({"apply", que, Edits(R"([{"op": "test", "path": "/supply/0", "value": {"count": 2, "itemId": 1}},
      {"op": "test", "path": "/supply/0/itemId", "value": 1}, {"op": "replace", "path": "/place", "value": 3}])")});
  EXPECT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_EQ(Json::parse(Run({"dump", que}).out)["place"], 3);
}

// EDITS nested deeper than the tool takes are refused, by line and depth,
// before anything is built of them: as a file, on standard input, in a dry
// run and as a line of a batch.
TEST_F(QuestTool, DeeplyNestedEditsAreRefusedBeforeTheParse) {
  const std::string que = Que("q.que", SampleImage());
  const FileState before = StateOf(que);
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  std::ofstream(Path("deep.json"), std::ios::binary) << "{\"contractFee\": 5,\n \"x\": " << deep << "}\n";
  std::ofstream(Path("batch.jsonl"), std::ios::binary)
      << "{\"file\": \"" << que << "\", \"contractFee\": 5}\n{\"file\": \"" << que << "\", \"x\": " << deep << "}\n";
  // Within the limit the document is read and its key refused as unknown.
  const std::string within = std::string(63, '[') + std::string(63, ']');
  std::ofstream(Path("within.json"), std::ios::binary) << "{\"x\": " << within << "}";
  struct Case {
    std::vector<std::string> args;
    std::string stdinPath;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"apply", que, Path("deep.json").string()}, "/dev/null", "deep.json\" line 2: nests arrays and objects 65 deep"},
      {{"apply", que, "-"}, Path("deep.json").string(), "\"standard input\" line 2: nests arrays and objects 65"},
      {{"apply", que, Path("deep.json").string(), "--dry-run"}, "/dev/null", "line 2: nests arrays and objects 65"},
      {{"apply", Path("batch.jsonl").string()}, "/dev/null", "batch.jsonl\" line 2: nests arrays and objects 65"},
      {{"apply", Path("batch.jsonl").string(), "--dry-run"}, "/dev/null", "line 2: nests arrays and objects 65"},
      {{"apply", que, Path("within.json").string()}, "/dev/null", "x: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Result r = Run(c.args, "ulimit -s 1024; ", "", c.stdinPath);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(StateOf(que), before);
  }
}

// An edit the block has no room for is refused naming its list (exit 2),
// never an internal error: rows past the end of the block, a large-monster
// list at offset 0 (over the header), a quest without that section.
TEST_F(QuestTool, EditsThatCannotBeMadeNameTheirList) {
  const QuestImage image = SampleImage();
  const std::size_t largeHeader = ReadU16(image, fields::kLargeMonsterHeaderLink.at);
  QuestImage supplyAtEnd = image;
  WriteU16(supplyAtEnd, fields::kSupplyLink.at, 26638);
  QuestImage largeAtZero = image;
  WriteU16(largeAtZero, largeHeader + fields::kMonsterBlockLinks[1].at, 0);
  QuestImage noLarge = image;
  WriteU8(noLarge, largeHeader + fields::kLargeHeaderPresentAt, 0);
  struct Case {
    QuestImage image;
    std::string edits;
    std::string named;
  };
  const std::vector<Case> cases = {
      {supplyAtEnd, R"({"supply": [{"itemId": 1, "count": 1}]})",
       "supply: has 1 rows, the quest 0: the list starts at offset 26638, and its new rows would lie past the end of "
       "the block (26640 bytes)"},
      {supplyAtEnd, R"([{"op": "add", "path": "/supply/-", "value": {"itemId": 1, "count": 1}}])",
       "supply: has 1 rows, the quest 0: the list starts at offset 26638"},
      {largeAtZero, R"({"largeMonsters": []})",
       "largeMonsters: must keep its 20 entries (has 0): the large-monster list lies at offset 0, over the header"},
      {noLarge, R"([{"op": "add", "path": "/largeMonsters/-",
                    "value": {"monsterId": 4, "count": 1, "areaId": 0, "special": 0, "x": 0, "y": 0, "z": 0, "angle": 0}}])",
       "largeMonsters: must keep its 0 entries (has 1): the quest has no large-monster section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edits);
    const std::string que = Que("q.que", c.image);
    const FileState before = StateOf(que);
    for (const char* dryRun : {"--no-backup", "--dry-run"}) {
      const Result r = Run({"apply", que, Edits(c.edits), dryRun});
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
      EXPECT_EQ(StateOf(que), before);
    }
  }
}

// The path stderr gives for the backup of `file`, or "" when none was named.
std::string BackupNamed(const std::string& err, const std::string& file) {
  // The path runs from the end of this prefix to the end of the line. If the last line has no line
  // end, the length becomes so large that substr takes all the rest.
  const std::string prefix = "orba2_questtool: backup of \"" + file + "\": ";
  const std::size_t at = err.find(prefix);
  if (at == std::string::npos) return "";
  const std::size_t start = at + prefix.size();
  return err.substr(start, err.find('\n', start) - start);
}

TEST_F(QuestTool, EveryWriteOverAFileKeepsABackupFirst) {
  const std::string que = Que("q.que", SampleImage());
  const std::string save = Save("s.bin", SampleImage(), 2);
  const QuestImage other = test::BuildQuest(test::MaximalQuest(), kSeed).image;
  const std::string old1 = Que("old1.que", other);
  const std::string old2 = Que("old2.que", other);
  const std::string edits = Edits(R"({"place": 7})");
  struct Case {
    std::vector<std::string> args;
    std::string target;
  };
  const std::vector<Case> cases = {
      {{"apply", que, edits}, que},
      {{"apply", save, edits, "--slot", "2"}, save},
      {{"insert", que, save, "--slot", "1"}, save},
      {{"extract", save, "--slot", "2", "--output", old1}, old1},
      {{"apply", que, edits, "--output", old2}, old2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.target);
    const Bytes before = ReadBytes(c.target);
    const Result r = Run(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string backup = BackupNamed(r.err, c.target);
    ASSERT_NE(backup, "") << r.err;
    EXPECT_EQ(fs::path(backup).parent_path(), BackupFolder());
    EXPECT_EQ(ReadBytes(backup), before);  // the whole file as it was
    EXPECT_NE(ReadBytes(c.target), before);
  }
  const auto backupCount = [&] {
    return std::distance(fs::directory_iterator(BackupFolder()), fs::directory_iterator());
  };
  const auto made = backupCount();
  EXPECT_EQ(made, static_cast<std::ptrdiff_t>(cases.size()));

  // --no-backup, and a new file (nothing to keep), make none.
  Result r = Run({"apply", que, Edits(R"({"place": 8})"), "--no-backup"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "orba2_questtool: \"" + que + "\": 1 change written\n");
  r = Run({"apply", que, edits, "--output", Path("new.que").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "orba2_questtool: \"" + Path("new.que").string() + "\": 0 changes written (from \"" + que + "\")\n");
  EXPECT_EQ(backupCount(), made);

  // A backup that cannot be made stops the save.
  fs::remove_all(home_ / "data");
  fs::create_directories(home_ / "data");
  std::ofstream(home_ / "data/orba2_quest") << "in the way";
  const FileState before = StateOf(que);
  r = Run({"apply", que, Edits(R"({"place": 9})")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("orba2_questtool: cannot back up \"" + que + "\""), std::string::npos) << r.err;
  EXPECT_EQ(StateOf(que), before);
}

// Readers share a file; a writer has it alone. --wait 0 fails at once
// instead of waiting for the lock.
TEST_F(QuestTool, ReadsShareTheFileAndWritesWaitForIt) {
  // The test process takes the lock through the storage code and runs the tool against it. Each
  // block below ends the life of its handle and so frees the file for the next.
  const std::string save = Save("s.bin", SampleImage(), 2);
  const std::string edits = Edits(R"({"place": 7})");
  FileError error;
  {
    QuestFileHandle reader = OpenQuestFileForReading(save, error);
    ASSERT_TRUE(reader) << error.path << ": " << error.detail;
    // dump and extract only read their source, so they succeed next to the reader held here, with
    // no time to wait.
    EXPECT_EQ(Run({"dump", save, "--slot", "2", "--wait", "0"}).exitCode, 0);
    EXPECT_EQ(Run({"extract", save, "--slot", "2", "--output", Path("x.que").string(), "--wait=0"}).exitCode, 0);
    // The same file and the same holder, but a save needs the file alone, so it fails even though
    // the other side only reads.
    const Result r = Run({"apply", save, edits, "--slot", "2", "--wait", "0"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("s.bin\": in use by another program"), std::string::npos) << r.err;
  }
  {
    QuestFileHandle writer = OpenQuestFileForWriting(save, false, error);
    ASSERT_TRUE(writer) << error.path << ": " << error.detail;
    // With a writer holding the file, even a dump is kept out, so it cannot read a quest that is
    // half written.
    const Result r = Run({"dump", save, "--slot", "2", "--wait", "0"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("s.bin\": in use by another program"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run({"dump", save, "--wait", "-1"}).exitCode, 2);
}

// Name lists from --catalogue DIR or the user's data folder replace the
// built-in ones for --names; a refused file is told and the built-in list
// stays; --version says which lists are in use.
TEST_F(QuestTool, NameListsFromFilesAndWhichAreInUse) {
  const std::string que = Que("q.que", SampleImage());
  Result r = Run({"--version"});
  EXPECT_NE(r.out.find("\n\nitems: built in\nareas: built in\nmonsters: built in\n"), std::string::npos) << r.out;

  // items.txt with item 1 renamed; a monsters.txt of one line.
  std::string items = ReadText(fs::path(ORBA_BUILT_IN_LISTS) / "items.txt");
  const std::size_t second = items.find('\n') + 1;
  items.replace(second, items.find('\n', second) - second, "試験用の薬");
  fs::create_directories(Path("lists"));
  std::ofstream(Path("lists/items.txt"), std::ios::binary) << items;
  const fs::path userLists = home_ / "data/orba2_quest/catalogue";
  fs::create_directories(userLists);
  std::ofstream(userLists / "monsters.txt") << "ひとつだけ\n";

  r = Run({"dump", que, "--names", "--catalogue", Path("lists").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json quest = Json::parse(r.out);
  EXPECT_EQ(quest["supply"][0]["itemName"], "試験用の薬");
  EXPECT_EQ(quest["supply"][1]["itemName"], NameUtf8(ItemName(20)));
  EXPECT_EQ(quest["largeMonsters"][1]["monsterName"], NameUtf8(MonsterName(7)));  // built in
  EXPECT_NE(r.err.find("name list refused, the built-in one is used: " + (userLists / "monsters.txt").string()),
            std::string::npos)
      << r.err;

  // apply checks names against the lists dump used: the dump applies back.
  const FileState before = StateOf(que);
  const Result back = Run({"apply", que, Edits(r.out), "--catalogue", Path("lists").string()});
  EXPECT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(ReadBytes(que), before.bytes);
  EXPECT_EQ(Run({"apply", que, Edits(r.out), "--catalogue", Path("lists").string(), "--dry-run"}).exitCode, 0);

  r = Run({"--version", "--catalogue", Path("lists").string()});
  EXPECT_NE(r.out.find("\nitems: " + Path("lists/items.txt").string() + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nmonsters: built in\nrefused: " + (userLists / "monsters.txt").string()), std::string::npos)
      << r.out;
}

// --dry-run, diff and the summary are one description: the lines a dry run
// prints are those diff prints between the file and the file as applied.
TEST_F(QuestTool, DryRunPrintsWhatDiffPrintsAndWritesNothing) {
  const std::string que = Que("q.que", SampleImage());
  const std::string edits =
      Edits(R"({"contractFee": 100, "texts": {"client": "村"}, "supply": [{"itemId": 40}, {}, {}, {}, {}]})");
  // The first runs are compared with this state: a dry run must not touch the file's time either.
  const FileState before = StateOf(que);
  const Result dry = Run({"apply", que, edits, "--dry-run"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(StateOf(que), before);
  EXPECT_FALSE(fs::exists(BackupFolder()));
  EXPECT_NE(dry.err.find("--dry-run: 3 changes to \"" + que + "\"; nothing was written"), std::string::npos) << dry.err;
  // The exact text: texts in quotes, identifiers with their names in brackets, and the changes in
  // the order of the quest's fields.
  EXPECT_EQ(dry.out, "contractFee: 300 → 100\ntexts.client: \"村長\" → \"村\"\nsupply[0].itemId: 1 (" +
                         NameUtf8(ItemName(1)) + ") → 40 (" + NameUtf8(ItemName(40)) + ")\n");

  const std::string out = Path("out.que").string();
  ASSERT_EQ(Run({"apply", que, edits, "--output", out}).exitCode, 0);
  Result diff = Run({"diff", que, out});
  // As with the usual diff, 0 means equal and 1 means different. Both are results, not failures,
  // so trouble needs a code of its own.
  EXPECT_EQ(diff.exitCode, 1) << diff.err;
  EXPECT_EQ(diff.out, dry.out);
  diff = Run({"diff", que, out, "--json"});
  EXPECT_EQ(diff.exitCode, 1) << diff.err;
  // The old values come first as test operations. They make apply refuse the patch on a quest that
  // does not hold these values, so a patch made for one quest is not put on another by mistake.
  EXPECT_EQ(Json::parse(diff.out), Json::parse(R"([
      {"op": "test", "path": "/contractFee", "value": 300},
      {"op": "test", "path": "/texts/client", "value": "村長"},
      {"op": "test", "path": "/supply/0/itemId", "value": 1},
      {"op": "replace", "path": "/contractFee", "value": 100},
      {"op": "replace", "path": "/texts/client", "value": "村"},
      {"op": "replace", "path": "/supply/0/itemId", "value": 40}])"));
  // The patch turns the first quest into the second.
  const std::string patch = Path("patch.json").string();
  std::ofstream(patch, std::ios::binary) << diff.out;
  const Result patched = Run({"apply", que, "-", "--output", Path("patched.que").string()}, "", "", patch);
  ASSERT_EQ(patched.exitCode, 0) << patched.err;
  // Compares bytes with the file made from the original edits: both ways of stating the change
  // must end in the same block.
  EXPECT_EQ(ReadBytes(Path("patched.que")), ReadBytes(out));

  // Equal quests, in any mix of QUE files and slots.
  const std::string save = Save("s.bin", SampleImage(), 2);
  diff = Run({"diff", que, que});
  EXPECT_EQ(diff.exitCode, 0) << diff.err;
  EXPECT_EQ(diff.out, "");
  // --slot belongs to the first quest and --slot-b to the second, so either side can be a
  // save-data file while the other is a QUE file.
  EXPECT_EQ(Run({"diff", save, que, "--slot", "2"}).exitCode, 0);
  EXPECT_EQ(Run({"diff", que, save, "--slot-b=2"}).out, "");
  EXPECT_EQ(Run({"diff", save, save, "--slot", "2", "--slot-b", "2"}).exitCode, 0);
  // The same quest read from a slot and from a QUE file must give the same lines; where it was
  // stored is not part of the comparison.
  EXPECT_EQ(Run({"diff", out, save, "--slot-b", "2"}).out, Run({"diff", out, que}).out);

  // A dry run of a slot names it; with nothing to change it says so. An
  // apply with nothing to change writes nothing, not even a backup.
  const Result slotDry = Run({"apply", save, Edits(R"({"place": 2})"), "--slot", "2", "--dry-run"});
  EXPECT_EQ(slotDry.out, "");
  EXPECT_NE(slotDry.err.find("no changes to \"" + save + "\" slot 2"), std::string::npos) << slotDry.err;
  // The place given is the sample's own value, 2. The save file must keep its modification time,
  // so the tool may not write the same bytes back.
  const FileState saveBefore = StateOf(save);
  const Result same = Run({"apply", save, Edits(R"({"place": 2})"), "--slot", "2"});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_NE(same.err.find("no changes"), std::string::npos) << same.err;
  EXPECT_EQ(StateOf(save), saveBefore);
  EXPECT_FALSE(fs::exists(BackupFolder()));

  // What apply refuses a dry run refuses too; trouble in diff is exit 2.
  EXPECT_EQ(Run({"apply", que, Edits(R"({"contractFee": 70000})"), "--dry-run"}).exitCode, 2);
  // A missing file is exit 1 in the other commands. Here 1 already means that the quests differ,
  // so the failure has to be 2.
  EXPECT_EQ(Run({"diff", que, Path("missing.que").string()}).exitCode, 2);
  const Result kind = Run({"diff", que, save});
  EXPECT_EQ(kind.exitCode, 2);
  EXPECT_NE(kind.err.find("give --slot-b 1, 2 or 3"), std::string::npos) << kind.err;
  EXPECT_EQ(Run({"diff", que}).exitCode, 2);
}

// The sample with its area-list terminator flipped: a fourth area whose
// placements start at offset 0, so their write-back covers the header's
// G points with the bytes read. An edit of them would not be stored.
TEST_F(QuestTool, EditsTheBlockCannotKeepAreRefusedUnlessForced) {
  QuestImage image = test::BuildQuest(test::SampleQuest(), 0).image;
  image[664] ^= 0xFF;
  const std::string que = Que("q.que", image);
  const std::string gPoint = std::to_string(ReadU16(image, 44));
  const std::string edits = Edits(R"({"gPoint": 500, "contractFee": 100})");
  const std::string lost =
      "gPoint: 500 would not be stored: the block's sections overlap there, and the next read "
      "gives " +
      gPoint;
  const FileState before = StateOf(que);

  const Result refused = Run({"apply", que, edits});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find(lost), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("nothing was written: the save would make 1 change beyond the edits (named above); "
                             "--force saves anyway"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.err.find("contractFee"), std::string::npos) << refused.err;
  EXPECT_EQ(StateOf(que), before);
  EXPECT_FALSE(fs::exists(BackupFolder()));
  const std::string out = Path("out.que").string();
  EXPECT_EQ(Run({"apply", que, edits, "--output", out}).exitCode, 2);
  EXPECT_FALSE(fs::exists(out));

  const Result refusedDry = Run({"apply", que, edits, "--dry-run"});
  EXPECT_EQ(refusedDry.exitCode, 2);
  EXPECT_EQ(refusedDry.err, refused.err);
  const Result dry = Run({"apply", que, edits, "--dry-run", "--force"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_NE(dry.err.find("warning: " + lost), std::string::npos) << dry.err;
  // What the file will hold otherwise: the lost edit is not among it, the
  // file name the format rewrites is.
  EXPECT_EQ(dry.out,
            "contractFee: 300 → 100\nfileName: \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\" → \"m01234.mi\"\n");
  EXPECT_EQ(StateOf(que), before);

  // --force writes what the block keeps: the contract fee, the file name.
  const Result forced = Run({"apply", que, edits, "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_NE(forced.err.find("warning: " + lost), std::string::npos) << forced.err;
  QuestImage expected = image;
  WriteQuestFileName(expected, test::SampleQuest().questNumber);
  expected[80] = 100;
  expected[81] = 0;
  EXPECT_EQ(ReadBytes(que), ImageBytes(expected));
  EXPECT_EQ(Run({"diff", Que("before.que", image), que}).out, dry.out);

  // An edit the block keeps goes through without a word.
  const Result kept = Run({"apply", que, Edits(R"({"contractFee": 200})")});
  EXPECT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_EQ(kept.err.find("warning"), std::string::npos) << kept.err;
  expected[80] = 200;
  EXPECT_EQ(ReadBytes(que), ImageBytes(expected));
}

// On an all-zero block the reward table lies at 0 and group 5's list offset
// is the G points field: an edit of G points makes the group's list and its
// fifteen reward rows readable. A dry run tells each, apply refuses them and --force does them,
// telling the same list; diff afterwards shows what the dry run printed.
TEST_F(QuestTool, ChangesBeyondTheEditsAreToldRefusedAndForced) {
  const QuestImage zero{};
  const std::string que = Que("zero.que", zero);
  const std::string original = Que("original.que", zero);
  const std::string edits = Edits(R"({"gPoint": 1234})");
  const FileState before = StateOf(que);

  const Result dry = Run({"apply", que, edits, "--dry-run", "--force"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(std::count(dry.out.begin(), dry.out.end(), '\n'), 47) << dry.out;  // G points, 45 reward fields, file name
  EXPECT_NE(dry.err.find("warning: rewards[5] will be read as a new section at offset 1234"), std::string::npos)
      << dry.err;
  EXPECT_NE(dry.err.find("warning: rewards[5][14] will be read as a new entry"), std::string::npos) << dry.err;
  EXPECT_NE(dry.err.find("--dry-run: 47 changes to \"" + que + "\"; nothing was written"), std::string::npos)
      << dry.err;
  EXPECT_EQ(StateOf(que), before);

  const Result refused = Run({"apply", que, edits});
  EXPECT_EQ(refused.exitCode, 2);
  const Result refusedDry = Run({"apply", que, edits, "--dry-run"});
  EXPECT_EQ(refusedDry.exitCode, 2);
  EXPECT_EQ(refusedDry.err, refused.err);
  EXPECT_EQ(refusedDry.out, "");
  for (int j = 0; j < 15; ++j)
    EXPECT_NE(refused.err.find("rewards[5][" + std::to_string(j) + "] will be read"), std::string::npos) << j;
  EXPECT_EQ(StateOf(que), before);
  EXPECT_FALSE(fs::exists(BackupFolder()));

  const Result forced = Run({"apply", que, edits, "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_NE(forced.err.find("warning: rewards[5][0] will be read as a new entry"), std::string::npos) << forced.err;
  EXPECT_EQ(Run({"diff", original, que}).out, dry.out);
}

// Item 0 in the supply list and area 0 in the area list are the format's
// own way to shorten a list: applied, with every row and area they cut off
// named.
TEST_F(QuestTool, TheFormatsEndValuesAreAppliedAndWhatTheyCutOffNamed) {
  const std::string que = Que("q.que", SampleImage());
  const Result supply = Run({"apply", que, Edits(R"([{"op": "replace", "path": "/supply/1/itemId", "value": 0}])")});
  EXPECT_EQ(supply.exitCode, 0) << supply.err;
  for (int i = 1; i < 5; ++i)
    EXPECT_NE(supply.err.find("note: supply[" + std::to_string(i) +
                              "] will no longer be read: supply[1].itemId is 0, which ends the list there"),
              std::string::npos)
        << supply.err;
  const Result areas =
      Run({"apply", que, Edits(R"([{"op": "replace", "path": "/areas/1/areaId", "value": 0}])"), "--dry-run"});
  EXPECT_EQ(areas.exitCode, 0) << areas.err;
  EXPECT_NE(areas.err.find("note: areas[2] will no longer be read: areas[1].areaId is 0"), std::string::npos)
      << areas.err;
  EXPECT_EQ(areas.err.find("apply refuses"), std::string::npos) << areas.err;

  // A monster identifier of 255 where the record's next byte is 0xFF would
  // make an end mark the format has no value for: refused.
  test::QuestBlueprint spec = test::SampleQuest();
  (*spec.largeMonsters)[0].monsterId = 0xFF01;
  spec.areas[0].spawns[0].monsterId = 0xFF05;
  const std::string marked = Que("marked.que", test::BuildQuest(spec, 0).image);
  const FileState before = StateOf(marked);
  for (const char* path : {"/largeMonsters/0/monsterId", "/areas/0/spawns/0/monsterId"}) {
    const Result r =
        Run({"apply", marked, Edits(std::string(R"([{"op": "replace", "path": ")") + path + R"(", "value": 255}])")});
    EXPECT_EQ(r.exitCode, 2) << path;
    EXPECT_NE(r.err.find("monsterId: 255 would make this row its list's end mark"), std::string::npos) << r.err;
    EXPECT_EQ(StateOf(marked), before);
  }
  EXPECT_EQ(Run({"apply", marked, Edits(R"([{"op": "replace", "path": "/largeMonsters/1/monsterId", "value": 255}])")})
                .exitCode,
            0);
}

// An unedited apply of a block whose file-name field is not what its quest
// number gives rewrites that field, and says so; the time limit keeps its
// ticks.
TEST_F(QuestTool, TheFileNameRewriteIsToldAndTheTimeLimitKept) {
  test::QuestBlueprint spec = test::SampleQuest();
  // 50 * 1800 + 1799 = 91799 ticks, one short of 51. It is dumped as 50, and a save that wrote 50
  // * 1800 = 90000 back would lose 1,799 ticks without anyone having edited the time limit.
  spec.timeTicks = 50 * 1800 + 1799;
  const QuestImage image = test::BuildQuest(spec, 0).image;  // no file name written
  const std::string que = Que("q.que", image);
  const Result dry = Run({"apply", que, Edits("{}"), "--dry-run"});
  // The only line printed: the time limit is not listed, so its ticks are not seen as changed.
  EXPECT_EQ(dry.out, "fileName: \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\" → \"m01234.mi\"\n");
  EXPECT_NE(dry.err.find("--dry-run: 1 change to"), std::string::npos) << dry.err;
  ASSERT_EQ(Run({"apply", que, Edits("{}")}).exitCode, 0);
  QuestImage expected = image;
  WriteQuestFileName(expected, spec.questNumber);
  // Equality with the image, apart from the file name, shows that the 91,799 ticks are still in
  // the file.
  EXPECT_EQ(ReadBytes(que), ImageBytes(expected));
  EXPECT_EQ(Run({"diff", Que("before.que", image), que}).out, dry.out);
}

// The sample laid out with room for three more rows after every list, and
// three more entries after every identifier list.
QuestImage RoomyImage() {
  test::QuestBlueprint spec = test::SampleQuest();
  spec.roomForRows = 3;
  spec.roomForIdentifiers = 3;
  QuestImage image = test::BuildQuest(spec, kSeed).image;
  WriteQuestFileName(image, spec.questNumber);
  return image;
}

// Rows added and removed in either form are written as the encoder writes
// them, with the list's end mark after the last row, and read back so.
TEST_F(QuestTool, RowsAreAddedAndRemovedWithTheirEndMarks) {
  const QuestImage image = RoomyImage();
  const std::vector<EditCase> cases = {
      {R"({"supply": [{}, {}, {}, {}, {}, {"itemId": 7, "count": 2}]})",
       [](QuestModel& m, QuestTexts&) {
         m.supplyCount = 6;
         m.supplyRows[5] = {7, 2};
       }},
      {R"({"supply": [{}, {"count": 4}]})",
       [](QuestModel& m, QuestTexts&) {
         m.supplyCount = 2;
         m.supplyRows[1].count = 4;
         std::fill(m.supplyRows.begin() + 2, m.supplyRows.end(), SupplyRow{});
       }},
      {R"([{"op": "add", "path": "/rewards/1/-", "value": {"probability": 10, "itemId": 3, "count": 1}},
           {"op": "remove", "path": "/rewards/0/3"}])",
       [](QuestModel& m, QuestTexts&) {
         m.rewardCount[1] = 1;
         m.rewardRows[1][0] = {10, 3, 1};
         m.rewardCount[0] = 3;
         m.rewardRows[0][3] = {};
       }},
      {R"([{"op": "add", "path": "/largeMonsters/3",
            "value": {"monsterId": 4, "count": 1, "areaId": 5, "special": 0, "x": -8, "y": 0, "z": 0, "angle": 0}},
           {"op": "remove", "path": "/areas/0/spawns/2"},
           {"op": "add", "path": "/areas/1/spawns/0",
            "value": {"monsterId": 9, "count": 0, "special": 0, "x": 0, "y": 0, "z": 0, "angle": 90}}])",
       [](QuestModel& m, QuestTexts&) {
         m.largeMonsters.spawnCount = 4;
         m.largeMonsters.rows[3] = SpawnRow{4, 1, 5, 0, -8, 0, 0, 0};
         m.areaBlocks[0].spawnCount = 2;
         m.areaBlocks[0].rows[2] = {};
         m.areaBlocks[1].spawnCount = 1;
         m.areaBlocks[1].rows[0] = SpawnRow{9, 0, 0, 0, 0, 0, 0, 90};
       }},
      {R"({"areas": [{}, {}]})",
       [](QuestModel& m, QuestTexts&) {
         m.areaCount = 2;
         m.areaBlocks[2] = {};
       }},
  };
  ExpectAppliedAsEncoded(image, cases);

  // The end marks, byte for byte: a shortened supply list ends with item 0
  // after its second row, everything else as before; the new reward row is
  // read back.
  const std::string que = Que("rows.que", image);
  ASSERT_EQ(Run({"apply", que, Edits(R"({"supply": [{}, {}]})"), "--no-backup"}).exitCode, 0);
  Bytes expected = ImageBytes(image);
  const std::size_t supply = ReadU16(image, 8);
  expected[supply + 8] = 0;
  expected[supply + 9] = 0;
  EXPECT_EQ(ReadBytes(que), expected);
  const Result grown = Run({"apply", que, Edits(R"([{"op": "add", "path": "/rewards/1/0",
                                                   "value": {"probability": 60, "itemId": 8, "count": 2}}])")});
  ASSERT_EQ(grown.exitCode, 0) << grown.err;
  const Json dumped = Json::parse(Run({"dump", que}).out);
  EXPECT_EQ(dumped["supply"].size(), 2u);
  EXPECT_EQ(dumped["rewards"][1], Json::parse(R"([{"probability": 60, "itemId": 8, "count": 2}])"));
}

TEST_F(QuestTool, RowsBeyondTheGridsOrWithoutAPlaceAreRefused) {
  std::string thirtyOne = R"({"supply": [)";
  // The comma goes before every row but the first, so the list is valid JSON with 31 rows, one
  // above the limit of 30.
  for (int i = 0; i < 31; ++i) thirtyOne += std::string(i ? "," : "") + R"({"itemId": 1})";
  thirtyOne += "]}";
  struct Case {
    std::string edits;
    std::string named;
  };
  // A new row with only a count has item 0, which would end the list instead of adding to it. The
  // reward group in the third case has no list in the table, so there is no place to write a row
  // to, however much room the block has elsewhere.
  const std::vector<Case> cases = {
      {thirtyOne, "supply: holds at most 30 rows, as the editor's grid does (has 31)"},
      {R"({"supply": [{}, {}, {}, {}, {}, {"count": 3}]})",
       "supply[5].itemId: a new row needs an item other than 0, which ends the list"},
      {R"([{"op": "add", "path": "/rewards/5/-", "value": {}}])",
       "rewards[5]: must keep its 0 entries (has 1): the quest's reward table has no list for this group"},
      {R"({"areas": [{}, {}, {}, {"areaId": 1, "spawns": []}]})", "areas can be removed, not added"},
      {R"([{"op": "remove", "path": "/supply"}])", "operation 0 (remove /supply): only a row of a list"},
      {R"([{"op": "remove", "path": "/supply/0/count"}])", "only a row of a list can be removed"},
      {R"([{"op": "move", "from": "/supply/0", "path": "/supply/1"}])", "only add, remove, replace and test"},
  };
  // The roomy layout is used so that the refusals come from the rules tested here and not from
  // rows running into the next section.
  const std::string que = Que("q.que", RoomyImage());
  const FileState before = StateOf(que);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edits);
    const Result r = Run({"apply", que, Edits(c.edits)});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(StateOf(que), before);
  }
}

// In the sample as laid out, every list is followed by the next section. A
// new supply row's end mark lands on the reward-group table's bytes, which
// read back the same (only the parts' bytes show it); a new large monster
// lands on the map table and changes what is read. The save refuses both,
// naming what they overwrite, so does a dry run, and --force writes them
// (a dry run with --force warns).
TEST_F(QuestTool, NewRowsOverAnotherStructureAreRefusedUnlessForced) {
  struct Case {
    std::string patch;
    std::string overwrites;
    std::string readsOtherwise;  // "" where the read back shows nothing
    std::string list;
    std::size_t rows;
  };
  const std::vector<Case> cases = {
      {R"([{"op": "add", "path": "/supply/-", "value": {"itemId": 4, "count": 1}}])",
       "supply[6] (end mark) would be written over the reward-group table", "", "supply", 6},
      {R"([{"op": "add", "path": "/largeMonsters/-",
            "value": {"monsterId": 4, "count": 1, "areaId": 0, "special": 0, "x": 0, "y": 0, "z": 0, "angle": 0}}])",
       "largeMonsters[3] would be written over the map table", "areas[0].spawns[3] will be read as a new entry",
       "largeMonsters", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patch);
    const std::string que = Que("q.que", SampleImage());
    const std::string edits = Edits(c.patch);
    const FileState before = StateOf(que);
    const Result refused = Run({"apply", que, edits});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("orba2_questtool: " + c.overwrites + "\n"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("new rows would overwrite other parts of the quest (named above); --force writes "
                               "them anyway"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(StateOf(que), before);

    // The dry run exits as the apply would, with its messages; with --force
    // it warns.
    const Result dry = Run({"apply", que, edits, "--dry-run"});
    EXPECT_EQ(dry.exitCode, 2);
    EXPECT_EQ(dry.err, refused.err);
    EXPECT_EQ(dry.out, "");
    const Result forcedDry = Run({"apply", que, edits, "--dry-run", "--force"});
    EXPECT_EQ(forcedDry.exitCode, 0) << forcedDry.err;
    EXPECT_NE(forcedDry.err.find("warning: " + c.overwrites), std::string::npos) << forcedDry.err;
    if (!c.readsOtherwise.empty()) {
      EXPECT_NE(forcedDry.err.find("warning: " + c.readsOtherwise), std::string::npos) << forcedDry.err;
    }
    EXPECT_EQ(StateOf(que), before);

    const Result forced = Run({"apply", que, edits, "--force", "--no-backup"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.err.find("warning: " + c.overwrites), std::string::npos) << forced.err;
    EXPECT_EQ(Json::parse(Run({"dump", que}).out)[c.list].size(), c.rows);
  }
}

// The format's edges on the sample as samples/ holds it. With its
// large-monster section switched off (presence byte 452 = 0, placements
// ended at 476), a reward row added to group 1 would put its end mark on the
// presence byte and switch the section on; a placement of a new monster in
// area 1 would grow the area's identifier list (05 00 00 00 ff ff) onto its
// placements. Both are refused, naming what they would write over, and
// write nothing.
TEST_F(QuestTool, EditsThatWouldChangeAnotherPartOfTheSampleAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // set in the sample first
    std::string patch;
    std::string named;
    std::string dryRunAlso = {};  // what the read back shows, as a dry run warns of it
  };
  const std::vector<Case> cases = {
      {"a reward row over an absent section's presence byte",
       {{452, 0}, {476, 0xFF}, {477, 0xFF}},
       R"([{"op": "add", "path": "/rewards/1/-", "value": {"probability": 0, "itemId": 21, "count": 1}}])",
       "rewards[1][2] (end mark) would be written over the large-monster header",
       "largeMonsters will be read as a new section at offset 476"},
      {"a new monster in area 1",
       {},
       R"([{"op": "add", "path": "/areas/1/spawns/-",
           "value": {"monsterId": 6, "count": 1, "special": 0, "x": 0, "y": 0, "z": 0, "angle": 0}}])",
       "the identifier list of areas[1] would be written over the placements of areas[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes sample = test::StarterQueFile();
    for (const auto& [at, value] : c.bytes) sample[at] = value;
    const std::string que = Path("edge.que").string();
    WriteBytes(que, sample.data(), sample.size());
    const FileState before = StateOf(que);
    const Result refused = Run({"apply", que, Edits(c.patch)});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(c.named), std::string::npos) << refused.err;
    EXPECT_EQ(StateOf(que), before);
    // The dry run refuses as apply does; with --force it warns.
    const Result dry = Run({"apply", que, Edits(c.patch), "--dry-run"});
    EXPECT_EQ(dry.exitCode, 2);
    EXPECT_EQ(dry.err, refused.err);
    const Result forcedDry = Run({"apply", que, Edits(c.patch), "--dry-run", "--force"});
    EXPECT_EQ(forcedDry.exitCode, 0) << forcedDry.err;
    EXPECT_NE(forcedDry.err.find("warning: " + c.named), std::string::npos) << forcedDry.err;
    EXPECT_NE(forcedDry.err.find("warning: " + c.dryRunAlso), std::string::npos) << forcedDry.err;
  }
}

// Removing the sample's only large monster ends its identifier list at the
// first entry (bytes 468-469) as it ends the placements (476-477); no
// identifier 0 is written. Nothing else changes.
TEST_F(QuestTool, RemovingTheOnlyLargeMonsterEndsItsIdentifierList) {
  Bytes sample = test::StarterQueFile();
  const std::string que = Path("one.que").string();
  WriteBytes(que, sample.data(), sample.size());
  const Result r = Run({"apply", que, Edits(R"([{"op": "remove", "path": "/largeMonsters/0"}])"), "--no-backup"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (std::size_t at : {468u, 469u, 476u, 477u}) sample[at] = 0xFF;
  EXPECT_EQ(ReadBytes(que), sample);
}

// diff --json A B | apply A - turns A into B, and back, whatever rows the two
// quests hold: the quests are equal after it (the bytes the quest does not
// show may differ, as in rows written anew), and A edited into B by the
// patch is B byte for byte.
TEST_F(QuestTool, DiffPatchTurnsOneQuestIntoTheOther) {
  const std::string a = Que("a.que", RoomyImage());
  const std::string b = Path("b.que").string();
  const std::string edits = Edits(R"({"contractFee": 900, "texts": {"questName": "沼地の火竜"},
      "supply": [{}, {}, {}, {}, {}, {"itemId": 8, "count": 1}, {"itemId": 9, "count": 3}],
      "rewards": [[{}, {}], [{"probability": 100, "itemId": 2, "count": 1}], [{}, {"count": 9}], [], [], [], []],
      "largeMonsters": [{}],
      "areas": [{"spawns": [{}, {}, {}, {"monsterId": 3, "x": 5}]}, {}, {"spawns": [{}]}]})");
  ASSERT_EQ(Run({"apply", a, edits, "--output", b}).exitCode, 0);
  for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    const Result diff = Run({"diff", "--json", from, to});
    ASSERT_EQ(diff.exitCode, 1) << diff.err;
    const std::string patch = Path("patch.json").string();
    std::ofstream(patch, std::ios::binary) << diff.out;
    const Result patched = Run({"apply", from, "-", "--output", Path("patched.que").string()}, "", "", patch);
    ASSERT_EQ(patched.exitCode, 0) << patched.err << diff.out;
    const Result equal = Run({"diff", Path("patched.que").string(), to});
    EXPECT_EQ(equal.exitCode, 0) << equal.out << diff.out;
    if (from == a) {
      EXPECT_EQ(ReadBytes(Path("patched.que")), ReadBytes(to));
    }
  }
}

// apply without FILE: each line of a dump stream, edited, goes to the file
// and slot it names; each file gets its own backup and its own line.
TEST_F(QuestTool, BatchOfThreeFilesAndASlotApplies) {
  const QuestImage image = SampleImage();
  const std::string a = Que("a.que", image);
  const std::string b = Que("b.que", image);
  const std::string save = Save("s.bin", image, 2);
  const Bytes saveBefore = ReadBytes(save);
  std::string stream = Run({"dump", a, b}).out + Run({"dump", "--slot", "2", save}).out;
  std::istringstream in(stream);
  std::vector<Json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]["slot"], 2);
  EXPECT_FALSE(lines[0].contains("slot"));
  const std::vector<int> fees = {111, 222, 333};
  std::string batch;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i]["contractFee"] = fees[i];
    batch += lines[i].dump() + "\n";
  }
  const std::string edits = Edits(batch);

  // Every line is checked before any file is written.
  Json bad = lines[2];
  bad["gPoint"] = 70000;
  const std::string refusedEdits = Path("refused.jsonl").string();
  std::ofstream(refusedEdits, std::ios::binary) << lines[0].dump() << "\n"
                                                << lines[1].dump() << "\n"
                                                << bad.dump() << "\n";
  const FileState aBefore = StateOf(a);
  const Result refused = Run({"apply", refusedEdits});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("\"" + refusedEdits + "\" line 3: gPoint: 70000 does not fit"), std::string::npos)
      << refused.err;
  EXPECT_EQ(StateOf(a), aBefore);
  EXPECT_EQ(ReadBytes(save), saveBefore);
  EXPECT_FALSE(fs::exists(BackupFolder()));

  const Result applied = Run({"apply", edits});
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_EQ(applied.out, "\"" + a + "\": 1 change written\n\"" + b + "\": 1 change written\n\"" + save +
                             "\" slot 2: 1 change written\n");
  for (const std::string& file : {a, b, save}) EXPECT_NE(BackupNamed(applied.err, file), "") << applied.err;
  const QuestModel loaded = Decode(image).model;
  for (std::size_t i = 0; i < 2; ++i) {
    QuestModel edited = loaded;
    edited.contractFee = fees[i];
    QuestImage encoded = image;
    ASSERT_EQ(EncodeQuestEdits(encoded, loaded, loaded.loadedTexts, edited, loaded.loadedTexts), std::nullopt);
    EXPECT_EQ(ReadBytes(i == 0 ? a : b), ImageBytes(encoded));
  }
  Bytes saveAfter = ReadBytes(save);
  EXPECT_EQ(Json::parse(Run({"dump", "--slot", "2", save}).out)["contractFee"], 333);
  // Only slot 2's block changed.
  const auto slot2 = static_cast<std::ptrdiff_t>(kSlotOffsets[2]);
  EXPECT_TRUE(std::equal(saveAfter.begin(), saveAfter.begin() + slot2, saveBefore.begin()));
  EXPECT_TRUE(std::equal(saveAfter.begin() + slot2 + static_cast<std::ptrdiff_t>(kQuestImageSize), saveAfter.end(),
                         saveBefore.begin() + slot2 + static_cast<std::ptrdiff_t>(kQuestImageSize)));

  // With FILE given, the line's "file" and "slot" are ignored.
  const std::string third = Que("c.que", image);
  const std::string one = Path("one.json").string();
  std::ofstream(one, std::ios::binary) << lines[2].dump();
  ASSERT_EQ(Run({"apply", third, one}).exitCode, 0);
  EXPECT_EQ(Json::parse(Run({"dump", third}).out)["contractFee"], 333);

  struct Case {
    std::vector<std::string> args;
    std::string batch;
    std::string named;
  };
  fs::create_hard_link(a, Path("a-link.que"));  // one file by another name
  const std::vector<Case> cases = {
      {{}, lines[0].dump() + "\n" + lines[0].dump() + "\n", "line 2: \"" + a + "\" is named by"},
      {{},
       lines[0].dump() + "\n" + R"({"file": ")" + (dir_ / "." / "a.que").string() +
           R"("})"
           "\n",
       "line 2: \"" + (dir_ / "." / "a.que").string() + "\" is named by"},
      {{},
       lines[0].dump() + "\n" + R"({"file": ")" + Path("a-link.que").string() +
           R"("})"
           "\n",
       "line 2: \"" + Path("a-link.que").string() + "\" is named by"},
      {{},
       R"({"contractFee": 1})"
       "\n"
       R"({"contractFee": 2})"
       "\n",
       "line 1: needs a \"file\""},
      {{},
       lines[2].dump() + "\n" +
           R"({"file": "x.bin", "slot": 4})"
           "\n",
       "line 2: \"slot\" must be 1, 2 or 3"},
      {{"--slot", "2"}, batch, "apply without FILE edits the file (and slot) each line of EDITS names"},
      {{a}, batch, "holds 3 JSON values, one a line (JSON Lines); leave out FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batch);
    std::vector<std::string> args = {"apply"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(Edits(c.batch));
    const FileState before = StateOf(a);
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(StateOf(a), before);
  }
}

// What the tool writes besides quests: no file of neither kind is replaced
// without --force, a save-data file replaced by a QUE file is warned about,
// a new output file takes its source's permission bits, a stream longer
// than a QUE file says so, and texts reach the terminal with their control
// characters escaped.
TEST_F(QuestTool, OutputsSayWhatTheyDo) {
  const std::string que = Que("q.que", SampleImage());
  const std::string edits = Edits(R"({"texts": {"client": "\u001b[31m!"}})");
  for (const std::size_t size : {std::size_t{100000}, std::size_t{342063}, std::size_t{0}}) {
    SCOPED_TRACE(size);
    const std::string out = Path("other.bin").string();
    WriteBytes(out, Bytes(size, 7).data(), size);
    const FileState before = StateOf(out);
    const Result refused = Run({"apply", que, edits, "--output", out});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("neither a QUE file"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was written"), std::string::npos) << refused.err;
    EXPECT_EQ(StateOf(out), before);
    EXPECT_EQ(Run({"extract", Save("s.bin", SampleImage(), 1), "--slot", "1", "--output", out}).exitCode, 2);
    EXPECT_EQ(StateOf(out), before);
    EXPECT_EQ(Run({"apply", que, edits, "--output", out, "--force"}).exitCode, 0);
    EXPECT_EQ(fs::file_size(out), kQuestImageSize);
  }

  // --force onto a save-data file: it becomes a QUE file, and stderr says so,
  // in the dry run too.
  const std::string save = Save("save.bin", SampleImage(), 2);
  const FileState saveBefore = StateOf(save);
  const Result dryRun = Run({"apply", save, Edits(R"({"place": 2})"), "--force", "--dry-run"});
  EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
  EXPECT_NE(dryRun.err.find("becomes one quest of 26,640 bytes"), std::string::npos) << dryRun.err;
  EXPECT_EQ(StateOf(save), saveBefore);
  const Result inPlace = Run({"apply", save, Edits(R"({"place": 2})"), "--force"});
  EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
  EXPECT_NE(inPlace.err.find("warning: \"" + save + "\" is a save-data file ("), std::string::npos) << inPlace.err;
  EXPECT_NE(inPlace.err.find("becomes one quest of 26,640 bytes"), std::string::npos) << inPlace.err;
  const std::string save2 = Save("save2.bin", SampleImage(), 2);
  const Result over = Run({"apply", que, Edits(R"({"place": 1})"), "--output", save2, "--force"});
  EXPECT_NE(over.err.find("warning: \"" + save2 + "\" is a save-data file"), std::string::npos) << over.err;

  // A new output file of a 0600 quest is 0600 (within the umask), as cp makes it.
  fs::permissions(que, fs::perms::owner_read | fs::perms::owner_write);
  const std::string fresh = Path("fresh.que").string();
  ASSERT_EQ(Run({"apply", que, Edits(R"({"texts": {"client": "\u001b[31m!"}})"), "--output", fresh}).exitCode, 0);
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const std::string extracted = Path("extracted.que").string();
  const std::string source = Save("s2.bin", SampleImage(), 1);
  fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Run({"extract", source, "--slot", "1", "--output", extracted}).exitCode, 0);
  EXPECT_EQ(fs::status(extracted).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A stream longer than a QUE file is no 26,641-byte file.
  const std::string longer = Path("longer.bin").string();
  WriteBytes(longer, Bytes(100000, 1).data(), 100000);
  const Result stream = Run({"dump", "-"}, "", "", longer);
  EXPECT_EQ(stream.exitCode, 2);
  EXPECT_NE(stream.err.find("standard input\" is more than 26,640 bytes"), std::string::npos) << stream.err;

  // Control characters of texts are escaped in what reaches a terminal.
  const Result dry = Run({"apply", que, Edits(R"({"texts": {"client": "\u001b[31m!"}})"), "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(dry.out.find('\x1b'), std::string::npos);
  EXPECT_NE(dry.out.find("\"\\x1b[31m!\""), std::string::npos) << dry.out;
  const Result diff = Run({"diff", que, fresh});
  EXPECT_EQ(diff.out.find('\x1b'), std::string::npos);
  EXPECT_NE(diff.out.find("\\x1b[31m!"), std::string::npos) << diff.out;
}

// Every write is confirmed by one line on stderr after its backup line;
// --quiet leaves stderr to errors, --verbose names each change first. A
// batch keeps its line per file on stdout and ends stderr with a count.
TEST_F(QuestTool, WritesAreConfirmedUnlessQuiet) {
  const std::string que = Que("q.que", SampleImage());
  const std::string save = Save("s.bin", SampleImage(), 2);
  const std::string out = Path("out.que").string();
  const std::string edits = Edits(R"({"contractFee": 350, "place": 7})");
  const std::string q = "\"" + que + "\"";
  const std::string s = "\"" + save + "\"";
  const std::string o = "\"" + out + "\"";
  const std::string fee5 = Path("fee5.json").string();
  std::ofstream(fee5) << R"({"contractFee": 5})";
  const std::string batch = Path("batch.jsonl").string();
  std::ofstream(batch) << R"({"file": ")" << que << R"(", "contractFee": 301})"
                       << "\n"
                       << R"({"file": ")" << save << R"(", "slot": 2, "contractFee": 350})"
                       << "\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> stderrLines;  // after the backup line, if any
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"apply", que, edits}, {q + ": 2 changes written"}, ""},
      {{"apply", save, edits, "--slot", "2", "--verbose"},
       {s + " slot 2: contractFee: 300 → 350", s + " slot 2: place: 2 → 7", s + " slot 2: 2 changes written"},
       ""},
      {{"apply", que, edits, "--output", out}, {o + ": 0 changes written (from " + q + ")"}, ""},
      {{"apply", que, edits}, {q + ": no changes; nothing was written"}, ""},
      {{"extract", save, "--slot", "2", "--output", out}, {o + ": written from " + s + " slot 2"}, ""},
      {{"insert", que, save, "--slot", "1"}, {s + " slot 1: written from " + q}, ""},
      {{"apply", batch},
       {"1 file of 2 written"},
       q + ": 1 change written\n" + s + " slot 2: no changes; nothing was written\n"},
      {{"apply", "--quiet", que, fee5}, {}, ""},
      {{"extract", "-q", save, "--slot", "2", "--output", out}, {}, ""},
      {{"insert", "--quiet", que, save, "--slot", "3"}, {}, ""},
      {{"apply", "-q", batch}, {}, q + ": 1 change written\n" + s + " slot 2: no changes; nothing was written\n"},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& arg : c.args) command += arg + " ";
    SCOPED_TRACE(command);
    const Result r = Run(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    for (const std::string& line : c.stderrLines) expected += "orba2_questtool: " + line + "\n";
    std::string err = r.err;
    // The backup line comes first, once per file written over.
    while (err.rfind("orba2_questtool: backup of ", 0) == 0) err.erase(0, err.find('\n') + 1);
    EXPECT_EQ(err, expected);
    const bool quiet = std::find(c.args.begin(), c.args.end(), "-q") != c.args.end() ||
                       std::find(c.args.begin(), c.args.end(), "--quiet") != c.args.end();
    if (quiet) EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_EQ(Decode(SlotOf(ReadBytes(save), 3)).model.contractFee, 5);  // the quiet insert wrote

  // --quiet keeps errors and drops warnings: a forced save-data-to-QUE write.
  const std::string bin = Save("other.bin", SampleImage(), 1);
  Result r = Run({"apply", "-q", que, Edits(R"({"place": 3})"), "--output", bin, "--force"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  r = Run({"apply", "--quiet", Path("missing.que").string(), edits});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("orba2_questtool: cannot open"), std::string::npos) << r.err;
  r = Run({"apply", "-q", "-v", que, edits});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--quiet and --verbose exclude each other"), std::string::npos) << r.err;
}

// The program's help gives each command on one line.
TEST_F(QuestTool, HelpSummarisesEachCommandOnOneLine) {
  const Result r = Run({"--help"});
  ASSERT_EQ(r.exitCode, 0);
  std::istringstream lines(r.out.substr(r.out.find("Commands:\n") + 10));
  std::vector<std::string> commands;
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
    EXPECT_NE(line[2], ' ') << "a continued line: " << line;
    commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  EXPECT_EQ(commands,
            (std::vector<std::string>{"dump", "apply", "extract", "insert", "diff", "check", "layout", "list",
                                      "backups", "restore", "new", "merge", "survey", "schema", "completion"}));
  // A command's own help keeps its whole description.
  EXPECT_NE(Run({"check", "--help"}).out.find("reward groups not adding up to 100"), std::string::npos);
}

// Compares byte for byte, so the schema inside the tool cannot drift from the file that the schema
// check uses.
TEST_F(QuestTool, SchemaCommandPrintsTheSchemaFile) {
  const Result r = Run({"schema"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, ReadText(ORBA_QUEST_SCHEMA));
}

// The quests a new user made without a word of warning, each checked by
// `check`: one line per problem, exit 1; the sample has none.
// check names a placement whose monster its section's identifier list does
// not name: the sample with area 1's list (at 724) naming monster 7.
TEST_F(QuestTool, CheckNamesAMonsterItsIdentifierListLacks) {
  QuestImage image = test::StarterQuestImage();
  ASSERT_EQ(image[724], 5);
  image[724] = 7;
  const std::string que = Que("ids.que", image);
  const Result r = Run({"check", que});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, que + ": areas[1].spawns[0].monsterId: warning: monster 5 (" + NameUtf8(MonsterName(5)) +
                       ") is not in its section's identifier list (the monsters the section uses)\n");
}

TEST_F(QuestTool, CheckNamesWhatLooksWrong) {
  const std::string sample = Que("sample.que", test::StarterQuestImage());
  const Result clean = Run({"check", sample});
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  EXPECT_EQ(clean.out, "");

  const std::vector<std::pair<std::string, std::string>> quests = {
      {R"({"rewards": [[{"probability": 10}, {"probability": 10}, {"probability": 10}], [{}], [], [], [], [], []]})",
       "rewards[0]: warning: the probabilities of the group add up to 30, not 100 percent"},
      {R"({"supply": [{}, {"itemId": 5000}, {}]})",
       "supply[1].itemId: warning: item 5000 is not in the item list (0..959)"},
      {R"({"areas": [{"spawns": [{}, {"monsterId": 200}]}, {"spawns": [{}]}]})",
       "areas[0].spawns[1].monsterId: warning: monster 200 is not in the monster list (1..78)"},
      {R"({"areas": [{}, {"areaId": 250}]})", "areas[1].areaId: warning: area 250 is not in the area list (0..179)"},
      {R"({"starLevel": 99})", "starLevel: warning: star level 99 is none of the levels 1..8 the editor offers"},
  };
  std::vector<std::string> files;
  std::string expected;
  Json expectedJson = Json::array();
  for (std::size_t i = 0; i < quests.size(); ++i) {
    const std::string path = Path("q" + std::to_string(i) + ".que").string();
    const Result dry = Run({"apply", sample, Edits(quests[i].first), "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_NE(dry.err.find("orba2_questtool: new problem: " + quests[i].second + "\n"), std::string::npos) << dry.err;
    ASSERT_EQ(Run({"apply", sample, Edits(quests[i].first), "--output", path}).exitCode, 0);
    files.push_back(path);
    expected += path + ": " + quests[i].second + "\n";
    const std::size_t colon = quests[i].second.find(": warning: ");
    expectedJson.push_back({{"file", path},
                            {"path", JsonPointerOf(quests[i].second.substr(0, colon))},
                            {"severity", "warning"},
                            {"message", quests[i].second.substr(colon + 11)}});
  }
  std::vector<std::string> args = {"check"};
  args.insert(args.end(), files.begin(), files.end());
  Result r = Run(args);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, expected);

  args.push_back("--json");
  r = Run(args);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  Json lines = Json::array();
  std::istringstream out(r.out);
  // The reward groups' odds are notes beside the problems (questtool_backups_test).
  for (std::string line; std::getline(out, line);)
    if (Json parsed = Json::parse(line); !parsed.contains("odds")) lines.push_back(std::move(parsed));
  EXPECT_EQ(lines, expectedJson);

  // An empty slot says so; a file that cannot be read is trouble (exit 2),
  // and the other files are still checked.
  const std::string save = Save("s.bin", test::StarterQuestImage(), 1);
  Bytes bytes = ReadBytes(save);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2]), kQuestImageSize, 0);
  WriteBytes(save, bytes.data(), bytes.size());
  r = Run({"check", save, "--slot", "2"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, save + ": warning: the quest is empty: every byte of the block is zero\n");
  EXPECT_EQ(Run({"check", save, "--slot", "1"}).exitCode, 0);
  r = Run({"check", Path("missing.que").string(), files[4]});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, files[4] + ": " + quests[4].second + "\n");
  EXPECT_NE(r.err.find("missing.que"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"check"}).exitCode, 2);
}

// layout: one range a line with its owners, then the summary; --json gives
// the same ranges as JSON Lines with JSON Pointer paths, and two reward groups
// linking one list name both owners of its bytes.
TEST_F(QuestTool, LayoutNamesTheOwnersOfEveryByte) {
  QuestImage image = test::StarterQuestImage();
  const std::string sample = Que("sample.que", image);
  const Result text = Run({"layout", sample});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  const auto& fee = fields::HeaderField("contractFee");
  std::ostringstream feeLine;
  feeLine << "\n0x" << std::hex << std::setw(4) << std::setfill('0') << fee.at << " 2 header field contractFee\n";
  EXPECT_NE(text.out.find(feeLine.str()), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("(overlap)"), std::string::npos);

  const Result json = Run({"layout", sample, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::istringstream lines(json.out);
  std::size_t next = 0, unknown = 0;
  Json summary;
  Json feeRange;
  for (std::string line; std::getline(lines, line);) {
    const Json range = Json::parse(line);
    if (range.contains("summary")) {
      summary = range["summary"];
      continue;
    }
    ASSERT_EQ(range["offset"], next) << line;
    next += range["length"].get<std::size_t>();
    if (range["owner"].empty()) unknown += range["length"].get<std::size_t>();
    if (range["offset"] == fee.at) feeRange = range;
  }
  EXPECT_EQ(next, kQuestImageSize);
  EXPECT_EQ(feeRange, Json::parse(R"({"offset": )" + std::to_string(fee.at) +
                                  R"(, "length": 2, "owner": [{"kind": "header field", "path": "/contractFee"}]})"));
  EXPECT_EQ(summary["bytes"], kQuestImageSize);
  EXPECT_EQ(summary["unknown"], unknown);
  EXPECT_EQ(summary["owned"], kQuestImageSize - unknown);
  EXPECT_EQ(summary["overlapping"], 0);

  // Reward group 1 linking group 0's list: the bytes of that list have two owners.
  QuestModel model;
  DecodeQuestImage(image, model);
  const std::size_t groupOne = static_cast<std::size_t>(model.rewardTableOffset) + fields::kRewardTableEntrySize;
  WriteU16(image, groupOne + fields::kRewardListLinkAt, model.rewardListOffset[0]);
  const Result overlap = Run({"layout", Que("overlap.que", image)});
  ASSERT_EQ(overlap.exitCode, 0) << overlap.err;
  EXPECT_NE(overlap.out.find("field rewards[0][0].probability, field rewards[1][0].probability (overlap)\n"),
            std::string::npos)
      << overlap.out;
  EXPECT_EQ(overlap.out.find(" 0 overlapping\n"), std::string::npos) << overlap.out;
}

// list: one row per quest of a folder, a broken file a row saying why (exit
// 1), the rest listed in full; --json gives the same rows as JSON Lines.
TEST_F(QuestTool, ListGivesARowPerQuestAndPerBrokenFile) {
  const fs::path folder = Path("quests");
  fs::create_directory(folder);
  const Bytes sample = test::StarterQueFile();
  WriteBytes(folder / "a.que", sample.data(), sample.size());
  const Bytes save = test::StarterSaveDataFile();
  WriteBytes(folder / "b.bin", save.data(), save.size());
  const Bytes shortFile(1000, 7);
  WriteBytes(folder / "c-short.que", shortFile.data(), shortFile.size());
  const Bytes tooLong(kLargestQuestFileSize + 1, 0);
  WriteBytes(folder / "d-long.bin", tooLong.data(), tooLong.size());
  const std::string notAQuest = "not a quest\n";
  WriteBytes(folder / "e.txt", reinterpret_cast<const std::uint8_t*>(notAQuest.data()), notAQuest.size());

  const Result text = Run({"list", folder.string()});
  EXPECT_EQ(text.exitCode, 1) << text.err;
  const std::string a = (folder / "a.que").string(), b = (folder / "b.bin").string();
  // The file column is as wide as the longest name.
  const auto padded = [&](std::string name) {
    return name + std::string((folder / "c-short.que").string().size() - name.size(), ' ');
  };
  const std::string header = padded("FILE") + "  SLOT  NUMBER  STARS  FEE  TIME  PROBLEMS  NAME  MAIN MONSTERS\n";
  EXPECT_EQ(text.out.substr(0, header.size()), header) << text.out;
  for (const std::string& row :
       {padded(a) + "     -     101      1  200    30         0  はじめての見回り  モンスター01\n",
        padded(b) + "     1     101      1  200    30         0  はじめての見回り  モンスター01\n",
        padded(b) + "     3       -      -    -     -         1  (no quest)\n"}) {
    EXPECT_NE(text.out.find(row), std::string::npos) << row << text.out;
  }
  EXPECT_NE(text.out.find("broken: \"" + (folder / "c-short.que").string() + "\" is 1,000 bytes, neither"),
            std::string::npos)
      << text.out;

  const Result json = Run({"list", folder.string(), "--json"});
  EXPECT_EQ(json.exitCode, 1) << json.err;
  std::vector<Json> rows;
  std::istringstream lines(json.out);
  for (std::string line; std::getline(lines, line);) rows.push_back(Json::parse(line));
  ASSERT_EQ(rows.size(), 1u + 3u + 3u) << json.out;
  EXPECT_EQ(rows[0]["file"], a);
  EXPECT_FALSE(rows[0].contains("slot"));
  EXPECT_EQ(rows[0]["questNumber"], 101);
  EXPECT_EQ(rows[0]["contractFee"], 200);
  EXPECT_EQ(rows[0]["timeLimit"], 30);
  EXPECT_EQ(rows[0]["starLevel"], 1);
  EXPECT_EQ(rows[0]["problems"], 0);
  EXPECT_EQ(rows[0]["texts"], Json::parse(Run({"dump", a}).out)["texts"]);
  EXPECT_EQ(rows[1]["slot"], 1);
  EXPECT_EQ(rows[2]["noQuest"], true);
  for (std::size_t i = 4; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].size(), 2u) << rows[i];
    EXPECT_TRUE(rows[i]["error"].is_string()) << rows[i];
  }
  EXPECT_NE(rows[5]["error"].get<std::string>().find("larger than any quest file"), std::string::npos) << rows[5];

  // Single files are rows as they are; a folder alone with quests exits 0.
  fs::remove(folder / "c-short.que");
  fs::remove(folder / "d-long.bin");
  fs::remove(folder / "e.txt");
  EXPECT_EQ(Run({"list", folder.string()}).exitCode, 0);
  const Result single = Run({"list", a, "--json"});
  EXPECT_EQ(single.exitCode, 0) << single.err;
  EXPECT_EQ(Json::parse(single.out)["questNumber"], 101);
  const Result missing = Run({"list", Path("nothing-here").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.out.find("broken: "), std::string::npos) << missing.out;
}

// ---- merge ------------------------------------------------------------------

// The sample with room for new rows, `edit` made to its blueprint, and the
// random bytes of `seed` between its fields: three versions of one quest
// whose bytes the format does not interpret all differ.
QuestImage MergeVersion(std::uint32_t seed, const std::function<void(test::QuestBlueprint&)>& edit = {}) {
  test::QuestBlueprint spec = test::SampleQuest();
  spec.roomForRows = 3;
  if (edit) edit(spec);
  QuestImage image = test::BuildQuest(spec, seed).image;
  WriteQuestFileName(image, spec.questNumber);
  return image;
}

// `image` edited through the document and encoded as its save encodes it.
QuestImage EditedAsSaved(const QuestImage& image, const std::function<void(QuestDocument&)>& edit) {
  QuestDocument document;
  document.Load(image, {});
  edit(document);
  FileError error;
  return document.PlanSave({}, nullptr, error).encoded;
}

// The changes THEIRS made: rewardMoney, a supply count and the client's
// text (as long as the old one, so the blueprint's layout stays); both set
// the penalty fee alike. The merge is OURS with those edits, every other
// byte as OURS holds it, in place (with a backup), to --output, into a slot
// and as JSON.
TEST_F(QuestTool, MergeTakesTheChangesOfEitherSideIntoTheBytesOfOurs) {
  const std::string base = Que("base.que", MergeVersion(1));
  const QuestImage oursImage = MergeVersion(2, [](test::QuestBlueprint& q) {
    q.contractFee = 900;
    q.penaltyFee = 42;
  });
  const std::string theirs = Que("theirs.que", MergeVersion(3, [](test::QuestBlueprint& q) {
                                   q.rewardMoney = 777;
                                   q.penaltyFee = 42;
                                   q.supply[1].second = 9;
                                   q.texts[5] = "長老";
                                 }));
  const QuestImage expected = EditedAsSaved(oursImage, [](QuestDocument& d) {
    d.SetField("rewardMoney", 777);
    d.SetField("supply[1].count", 9);
    d.SetText(kClientText, Utf8ToDisplayText("長老"));
  });
  ASSERT_EQ(test::ChangedOffsets(oursImage, expected).size(), 2u + 1u + 6u);

  const std::string ours = Que("ours.que", oursImage);
  const Result out = Run({"merge", base, ours, theirs, "--output", Path("out.que").string()});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(ReadBytes(Path("out.que")), ImageBytes(expected));
  EXPECT_EQ(ReadBytes(ours), ImageBytes(oursImage));
  EXPECT_NE(out.err.find("3 changes written (from \"" + ours + "\")"), std::string::npos) << out.err;

  const Result json = Run({"merge", base, ours, theirs, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(Json::parse(json.out), WithoutFile(Run({"dump", Path("out.que").string()}).out));

  const Result dryRun = Run({"merge", base, ours, theirs, "--dry-run"});
  ASSERT_EQ(dryRun.exitCode, 0) << dryRun.err;
  EXPECT_EQ(dryRun.out, "rewardMoney: 2400 → 777\ntexts.client: \"村長\" → \"長老\"\nsupply[1].count: 10 → 9\n");
  EXPECT_EQ(ReadBytes(ours), ImageBytes(oursImage));

  const Result inPlace = Run({"merge", base, ours, theirs});
  ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err;
  EXPECT_EQ(ReadBytes(ours), ImageBytes(expected));
  EXPECT_NE(inPlace.err.find("backup of"), std::string::npos) << inPlace.err;

  const std::string save = Save("s.bin", oursImage, 2);
  Bytes saved = ReadBytes(save);
  std::copy(expected.begin(), expected.end(), saved.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2]));
  const Result slot = Run({"merge", base, save, theirs, "--slot", "2"});
  ASSERT_EQ(slot.exitCode, 0) << slot.err;
  EXPECT_EQ(ReadBytes(save), saved);
}

// Different changes to one field: exit 1, the conflicts as JSON Lines and
// nothing written (no backup either), until --ours or --theirs decides them.
TEST_F(QuestTool, MergeWithConflictsWritesNothingUntilASideDecides) {
  const std::string base = Que("base.que", MergeVersion(1));
  const QuestImage oursImage = MergeVersion(2, [](test::QuestBlueprint& q) {
    q.penaltyFee = 10;
    q.texts[5] = "長老";
  });
  const std::string ours = Que("ours.que", oursImage);
  const std::string theirs = Que("theirs.que", MergeVersion(3, [](test::QuestBlueprint& q) {
                                   q.penaltyFee = 20;
                                   q.rewardMoney = 777;
                                   q.texts[5] = "番人";
                                 }));
  const FileState before = StateOf(ours);
  const Result r = Run({"merge", base, ours, theirs});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "{\"path\":\"/penaltyFee\",\"base\":500,\"ours\":10,\"theirs\":20}\n"
            "{\"path\":\"/texts/client\",\"base\":\"村長\",\"ours\":\"長老\",\"theirs\":\"番人\"}\n");
  EXPECT_NE(r.err.find("2 conflicts (on standard output); nothing was written"), std::string::npos) << r.err;
  EXPECT_EQ(StateOf(ours), before);
  EXPECT_FALSE(fs::exists(BackupFolder()));
  EXPECT_EQ(Run({"merge", base, ours, theirs, "--output", Path("out.que").string()}).exitCode, 1);
  EXPECT_FALSE(fs::exists(Path("out.que")));

  const struct {
    const char* option;
    std::function<void(QuestDocument&)> edit;
  } sides[] = {
      {"--ours", [](QuestDocument& d) { d.SetField("rewardMoney", 777); }},
      {"--theirs",
       [](QuestDocument& d) {
         d.SetField("rewardMoney", 777);
         d.SetField("penaltyFee", 20);
         d.SetText(kClientText, Utf8ToDisplayText("番人"));
       }},
  };
  for (const auto& side : sides) {
    SCOPED_TRACE(side.option);
    const Result decided = Run({"merge", base, ours, theirs, side.option, "--output", Path("out.que").string()});
    ASSERT_EQ(decided.exitCode, 0) << decided.err;
    EXPECT_EQ(ReadBytes(Path("out.que")), ImageBytes(EditedAsSaved(oursImage, side.edit)));
    EXPECT_NE(decided.err.find("2 conflicts decided for"), std::string::npos) << decided.err;
  }
  EXPECT_EQ(Run({"merge", base, ours, theirs, "--ours", "--theirs"}).exitCode, 2);
  EXPECT_EQ(StateOf(ours), before);
}

// A row added on one side is a change of the list, taken with its values
// and its end mark; a row one side removes and the other edits is a conflict
// of the list's row count.
TEST_F(QuestTool, MergeTakesARowAddedOnOneSide) {
  const QuestImage baseImage = MergeVersion(1);
  const std::string base = Que("base.que", baseImage);
  const auto addRow = [](QuestDocument& d) {
    d.SetRowCount("supply", 6);
    d.SetField("supply[5].itemId", 7);
    d.SetField("supply[5].count", 2);
  };
  const std::string theirs = Que("theirs.que", EditedAsSaved(baseImage, addRow));
  const QuestImage oursImage = MergeVersion(2, [](test::QuestBlueprint& q) { q.contractFee = 900; });
  const std::string ours = Que("ours.que", oursImage);
  const Result r = Run({"merge", base, ours, theirs, "--output", Path("out.que").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(Path("out.que")), ImageBytes(EditedAsSaved(oursImage, addRow)));

  const std::string shorter =
      Que("shorter.que", EditedAsSaved(oursImage, [](QuestDocument& d) { d.SetRowCount("supply", 4); }));
  const std::string edited =
      Que("edited.que", EditedAsSaved(baseImage, [](QuestDocument& d) { d.SetField("supply[4].count", 8); }));
  const Result conflict = Run({"merge", base, shorter, edited});
  EXPECT_EQ(conflict.exitCode, 1);
  EXPECT_EQ(conflict.out, "{\"path\":\"/supply\",\"rowCount\":true,\"base\":5,\"ours\":4,\"theirs\":5}\n");
}

// Fields named over unknown bytes: dump shows them under "extra", apply
// sets them through the document's checks and writes only their bytes, the
// dry run names the unknown bytes it would change, and a field over a
// structure of the quest is left out with the structure named.
class NamedFields : public QuestTool {
 protected:
  void SetUp() override {
    QuestTool::SetUp();
    image_ = SampleImage();
    for (const LayoutRange& range : LayoutOfBlock(image_, Decode(image_).model).ranges)
      if (range.owners.empty() && range.length >= 16 && range.offset > 0x100) {
        at_ = range.offset;
        break;
      }
    ASSERT_GT(at_, 0u);
    std::fill_n(image_.begin() + static_cast<std::ptrdiff_t>(at_), 16, 0);  // an empty memo
    image_[at_] = 0x2C;                                                     // 300
    image_[at_ + 1] = 0x01;
    fields_ = Path("fields.json").string();
    std::ofstream(fields_) << R"({"fields": [{"name": "rankBonus", "offset": )" << at_
                           << R"(, "type": "u16"}, {"name": "memo", "offset": )" << at_ + 4
                           << R"(, "type": "text", "room": 6}, {"name": "over", "offset": 8, "type": "u8"}]})";
  }

  QuestImage image_{};
  std::size_t at_ = 0;
  std::string fields_;
};

TEST_F(NamedFields, DumpShowsThemUnderExtraAndLeavesOutOneOverAStructure) {
  const std::string que = Que("q.que", image_);
  const Result r = Run({"dump", "--fields", fields_, que});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json quest = Json::parse(r.out);
  EXPECT_EQ(quest["extra"], Json::parse(R"({"rankBonus": 300, "memo": ""})"));
  EXPECT_NE(r.err.find("named field \"over\" (" + fields_ + ") left out: lies over supplyOffset at 0x0008"),
            std::string::npos)
      << r.err;
  // The known fields read as without the field file.
  Json plain = WithoutFile(Run({"dump", que}).out);
  Json named = WithoutFile(r.out);
  named.erase("extra");
  EXPECT_EQ(named, plain);
  // From the user's folder when no --fields is given.
  fs::create_directories(home_ / "data/orba2_quest/fields");
  fs::copy_file(fields_, home_ / "data/orba2_quest/fields/mine.json");
  EXPECT_EQ(Json::parse(Run({"dump", "--pretty", que}).out)["extra"]["rankBonus"], 300);
}

TEST_F(NamedFields, ApplyWritesOnlyTheirBytesAndTheDryRunNamesTheOffsets) {
  const std::string que = Que("q.que", image_);
  const std::string edits = Edits(R"({"extra": {"rankBonus": 258, "memo": "hey"}})");
  const Result dry = Run({"apply", "--dry-run", "--fields", fields_, que, edits});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(dry.out, "extra.rankBonus: 300 → 258\nextra.memo: \"\" → \"hey\"\n");
  char offset[16];
  std::snprintf(offset, sizeof offset, "0x%04zX", at_);
  EXPECT_NE(dry.err.find(std::string("unknown bytes at ") + offset +
                         ", which no structure of the quest reads "
                         "(extra.rankBonus)"),
            std::string::npos)
      << dry.err;
  EXPECT_EQ(ReadBytes(que), ImageBytes(image_));

  const Result r = Run({"apply", "--fields", fields_, que, edits, "--output", Path("out.que").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  QuestImage expected = image_;
  expected[at_] = 0x02;
  expected[at_ + 1] = 0x01;
  for (std::size_t i = 0; i < 4; ++i) expected[at_ + 4 + i] = static_cast<std::uint8_t>("hey"[i]);
  EXPECT_EQ(ReadBytes(Path("out.que")), ImageBytes(expected));
}

TEST_F(NamedFields, ApplyRefusesWhatTheFieldCannotHold) {
  const std::string que = Que("q.que", image_);
  const struct {
    const char* edits;
    const char* message;
  } cases[] = {
      {R"({"extra": {"rankBonus": 65536}})", "extra.rankBonus: 65536 does not fit its field, which holds 0..65535"},
      {R"({"extra": {"memo": "toolong"}})", "extra.memo: the new text is 7 bytes of UTF-8, but its room holds 6"},
      {R"({"extra": {"over": 1}})", "extra.over: the named field is refused: lies over supplyOffset"},
      {R"({"extra": {"nothing": 1}})", "extra.nothing: names no field of the field files"},
      {R"({"extra": {"rankBonus": "1"}})", "extra.rankBonus"},
  };
  for (const auto& c : cases) {
    const Result r = Run({"apply", "--fields", fields_, que, Edits(c.edits)});
    EXPECT_EQ(r.exitCode, 2) << c.edits;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadBytes(que), ImageBytes(image_));
}

// survey: the quests of a folder and of a save-data file's slots, a byte
// planted at an unowned offset and its partner named in both forms; the
// empty slots are left out and said so.
TEST_F(QuestTool, SurveyNamesAVaryingUnownedByteAndItsPartner) {
  const QuestImage base = test::StarterQuestImage();
  QuestModel model;
  DecodeQuestImage(base, model);
  std::size_t planted = 0;
  for (const LayoutRange& range : LayoutOfBlock(base, model).ranges) {
    if (range.owners.empty() && range.length >= 8) {
      planted = range.offset + 2;
      break;
    }
  }
  ASSERT_NE(planted, 0u);
  const std::size_t partner = planted + 3;
  const fs::path folder = Path("survey");
  fs::create_directory(folder);
  for (int q = 0; q < 6; ++q) {
    QuestImage image = base;
    image[planted] = static_cast<std::uint8_t>(q < 4 ? 0 : 7);
    image[partner] = static_cast<std::uint8_t>(q < 4 ? 0 : 9);  // the save-data file's quest holds 0 in both
    WriteBytes(folder / ("q" + std::to_string(q) + ".que"), image.data(), image.size());
  }
  const Bytes save = test::StarterSaveDataFile();  // one quest, two empty slots
  WriteBytes(folder / "save.bin", save.data(), save.size());

  std::ostringstream at, partnerAt;
  at << "0x" << std::hex << std::setw(4) << std::setfill('0') << planted;
  partnerAt << "0x" << std::hex << std::setw(4) << std::setfill('0') << partner;
  const Result text = Run({"survey", folder.string()});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.err, "orba2_questtool: 2 empty slots left out\n");
  EXPECT_EQ(text.out.rfind("7 quests: ", 0), 0u) << text.out;
  EXPECT_NE(text.out.find(" bytes no structure owns, 2 of them varying\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n" + at.str() + " 1: 2 of 7 quests differ; 2 values: 00 (5), 07 (2); with " +
                          partnerAt.str() + " 1\n"),
            std::string::npos)
      << text.out;

  const Result json = Run({"survey", folder.string(), "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::istringstream lines(json.out);
  Json found, summary;
  for (std::string line; std::getline(lines, line);) {
    const Json range = Json::parse(line);
    if (range.contains("summary")) summary = range["summary"];
    if (range.contains("offset") && range["offset"] == planted) found = range;
  }
  EXPECT_EQ(found, Json::parse(R"({"offset": )" + std::to_string(planted) +
                               R"(, "length": 1, "differing": 2, "values": [{"bytes": "00", "quests": 5},
                                   {"bytes": "07", "quests": 2}], "together": [{"offset": )" +
                               std::to_string(partner) + R"(, "length": 1}]})"));
  EXPECT_EQ(summary["quests"], 7);
  EXPECT_EQ(summary["varying"], 2);

  // A broken file is told and the rest surveyed, with exit 1.
  const Bytes shortFile(10, 1);
  WriteBytes(folder / "short.que", shortFile.data(), shortFile.size());
  const Result broken = Run({"survey", folder.string()});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.err.find("short.que\" is 10 bytes, neither"), std::string::npos) << broken.err;
  EXPECT_EQ(broken.out, text.out);
}

}  // namespace
}  // namespace orba
