// Which values the block holds as given, and what it would hold instead.

#include <gtest/gtest.h>

#include "codec/QuestCodec.h"
#include "codec/StoredValues.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

struct StoredCase {
  const char* path;
  std::int64_t value;
  std::optional<std::array<std::int64_t, 3>> problem;  // min, max, stored; nullopt: stored as given
};

// The sample keeps angle 0x00010005 in area 0 row 1 and 0xFFFF0005 in area 2 row 0.
TEST(StoredValues, EachFieldHoldsWhatItsBytesGiveBack) {
  using P = std::array<std::int64_t, 3>;
  const std::vector<StoredCase> cases = {
      {"contractFee", 70000, P{0, 65535, 4464}},
      {"contractFee", -1, P{0, 65535, 255}},
      {"contractFee", -300, P{0, 65535, 0xFFD4}},
      {"contractFee", 65535, std::nullopt},
      {"contractFee", 999999999, P{0, 65535, 51711}},
      {"rewardMoney", 65536, P{0, 65535, 0}},
      {"questNumber", 70000, P{0, 65535, 4464}},
      {"timeLimit", -1, P{0, 2386092, 2386091}},
      {"timeLimit", 2386092, std::nullopt},
      {"timeLimit", 2386093, P{0, 2386092, 0}},
      {"timeLimit", 0, std::nullopt},
      {"starLevel", 256, P{0, 255, 0}},
      {"eventType", -1, P{0, 255, 255}},
      {"supply[0].itemId", 70000, P{0, 65535, 4464}},
      {"supply[0].itemId", 0, std::nullopt},  // ends the list: the format's way to shorten it
      {"supply[4].count", 65535, std::nullopt},
      {"rewards[0][2].count", 256, P{0, 255, 0}},
      {"rewards[0][2].probability", 0xFFFE, std::nullopt},
      {"rewards[2][1].itemId", -2, P{0, 65535, 254}},
      {"largeMonsters[1].angle", 65536, P{0, 65535, 0}},
      {"largeMonsters[1].z", -1, P{0, 65535, 255}},
      {"largeMonsters[0].x", -5, std::nullopt},
      {"largeMonsters[2].y", 1LL << 32, P{-2147483648LL, 2147483647, 0}},
      {"largeMonsters[2].areaId", 300, P{0, 255, 44}},
      {"largeMonsters[0].monsterId", 255, std::nullopt},
      {"areas[1].areaId", 0, std::nullopt},  // ends the list
      {"areas[0].spawns[0].angle", 65536, P{0, 65535, 0}},
      {"areas[0].spawns[0].angle", -1, P{0, 65535, 65535}},
      {"areas[0].spawns[1].angle", 65536 + 7, std::nullopt},
      {"areas[0].spawns[1].angle", 7, P{65536, 131071, 65543}},
      {"areas[2].spawns[0].angle", -1, std::nullopt},
      {"areas[2].spawns[0].angle", 65535, P{-65536, -1, -1}},
      {"areas[2].spawns[1].special", 256, P{0, 255, 0}},
      // No such stored field, or no such row: nothing to say.
      {"supply[5].itemId", 70000, std::nullopt},
      {"rewards[1][0].count", 300, std::nullopt},
      {"areas[3].areaId", 300, std::nullopt},
      {"areas[0].spawns[0].areaId", 300, std::nullopt},
      {"nonsense", 70000, std::nullopt},
      {"supply[x].itemId", 70000, std::nullopt},
  };
  const BuiltQuest built = BuildQuest(SampleQuest(), 17);
  const QuestModel model = Decode(built.image);
  for (const StoredCase& c : cases) {
    const auto problem = CheckStoredValue(built.image, model, c.path, c.value);
    ASSERT_EQ(problem.has_value(), c.problem.has_value()) << c.path << " = " << c.value;
    if (!problem) continue;
    EXPECT_EQ(problem->path, c.path);
    EXPECT_EQ(problem->value, c.value);
    EXPECT_EQ((std::array{problem->min, problem->max, problem->stored}), *c.problem) << c.path << " = " << c.value;
  }
}

// A value that turns its record into its list's end mark is refused like a
// value its bytes cannot hold: a reward probability of 65,535, a monster
// identifier of 255 where the record's next byte is 0xFF (255 elsewhere is
// a plain value).
TEST(StoredValues, AValueThatMakesAnEndMarkIsRefused) {
  QuestBlueprint spec = SampleQuest();
  (*spec.largeMonsters)[1].monsterId = 0xFF07;
  spec.areas[2].spawns[1].monsterId = 0xFF0C;
  const BuiltQuest built = BuildQuest(spec, 19);
  QuestModel model = Decode(built.image);
  ASSERT_EQ(model.largeMonsters.rows[1].monsterId, 7);
  struct Case {
    const char* path;
    std::int64_t max;  // the highest value the field takes there; 0: the value is not refused
  };
  const std::vector<Case> cases = {
      {"rewards[0][2].probability", 65534},  {"rewards[2][1].probability", 65534}, {"largeMonsters[1].monsterId", 254},
      {"areas[2].spawns[1].monsterId", 254}, {"largeMonsters[0].monsterId", 0},    {"areas[2].spawns[0].monsterId", 0},
  };
  const std::int64_t endMarks[] = {0xFFFF, 0xFFFF, 255, 255, 255, 255};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto problem = CheckStoredValue(built.image, model, cases[i].path, endMarks[i]);
    ASSERT_EQ(problem.has_value(), cases[i].max != 0) << cases[i].path;
    if (!problem) continue;
    EXPECT_EQ(problem->code, ErrorCode::ValueEndsList) << cases[i].path;
    EXPECT_EQ((std::array{problem->min, problem->max}), (std::array<std::int64_t, 2>{0, cases[i].max}));
  }
  // The same in the whole-model check.
  model.rewardRows[0][2].probability = 0xFFFF;
  model.largeMonsters.rows[1].monsterId = 255;
  model.largeMonsters.rows[0].monsterId = 255;
  const std::vector<Error> problems = CheckStoredValues(built.image, model);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].path, "rewards[0][2].probability");
  EXPECT_EQ(problems[1].path, "largeMonsters[1].monsterId");
  EXPECT_EQ(problems[1].code, ErrorCode::ValueEndsList);
}

// The whole model checked at once; each value stored is what the next decode reads.
TEST(StoredValues, ModelCheckNamesEveryValueStoredDifferently) {
  const BuiltQuest built = BuildQuest(SampleQuest(), 18);
  const QuestModel loaded = Decode(built.image);
  EXPECT_TRUE(CheckStoredValues(built.image, loaded).empty());

  QuestModel edited = loaded;
  edited.contractFee = 70000;
  edited.timeLimit = -1;
  edited.supplyRows[1].itemId = -1;
  edited.rewardRows[2][0].probability = 65536 + 3;
  edited.largeMonsters.rows[0].angle = 65536;
  edited.areaBlocks[0].rows[1].angle = 5;
  edited.areaBlocks[0].rows[0].x = -7;  // any 32-bit value is held
  const auto problems = CheckStoredValues(built.image, edited);
  std::vector<std::string> paths;
  for (const auto& p : problems) paths.push_back(p.path);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"timeLimit", "contractFee", "supply[1].itemId", "rewards[2][0].probability",
                                      "largeMonsters[0].angle", "areas[0].spawns[1].angle"}));

  QuestImage saved = built.image;
  ASSERT_FALSE(EncodeQuestEdits(saved, loaded, loaded.loadedTexts, edited, loaded.loadedTexts));
  const QuestModel reread = Decode(saved);
  const std::vector<std::int64_t> read = {reread.timeLimit,
                                          reread.contractFee,
                                          reread.supplyRows[1].itemId,
                                          reread.rewardRows[2][0].probability,
                                          reread.largeMonsters.rows[0].angle,
                                          reread.areaBlocks[0].rows[1].angle};
  ASSERT_EQ(problems.size(), read.size());
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(problems[i].stored, read[i]) << problems[i].path;
}

}  // namespace
}  // namespace orba::test
