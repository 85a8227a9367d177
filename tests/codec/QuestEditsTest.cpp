// A save carries over only the bytes the edits change: the full encode of the
// edited model against the full encode of the model as loaded.

#include <gtest/gtest.h>

#include <functional>

#include "codec/NewRows.h"
#include "codec/QuestCodec.h"
#include "quest/QuestText.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

constexpr std::size_t kMapTableEnd = 664;  // where the sample's map table ends (its area-list terminator)

QuestImage SaveEdits(QuestImage image, const QuestModel& loaded, const QuestModel& edited, const QuestTexts& texts) {
  EXPECT_FALSE(EncodeQuestEdits(image, loaded, loaded.loadedTexts, edited, texts));
  return image;
}

QuestImage SaveUnedited(const QuestImage& image, const QuestModel& loaded) {
  return SaveEdits(image, loaded, loaded, loaded.loadedTexts);
}

struct Edit {
  const char* what;
  std::function<void(QuestModel&, QuestTexts&)> apply;
};

const std::vector<Edit>& Edits() {
  static const std::vector<Edit> edits = {
      {"nothing", [](QuestModel&, QuestTexts&) {}},
      {"contract fee", [](QuestModel& m, QuestTexts&) { m.contractFee = 100; }},
      {"quest number and time",
       [](QuestModel& m, QuestTexts&) {
         m.questNumber = 70000;
         m.timeLimit = 20;
       }},
      {"supply row",
       [](QuestModel& m, QuestTexts&) {
         m.supplyRows[1] = {40, 9};
       }},
      {"reward row",
       [](QuestModel& m, QuestTexts&) {
         m.rewardRows[0][2] = {5, 40, 7};
       }},
      {"large monster", [](QuestModel& m, QuestTexts&) { m.largeMonsters.rows[1].monsterId = 3; }},
      {"small monster", [](QuestModel& m, QuestTexts&) { m.areaBlocks[2].rows[0] = {12, 5, 0, 1, -4, 5, 6, 7}; }},
      {"area", [](QuestModel& m, QuestTexts&) { m.areaBlocks[1].areaId = 9; }},
      {"text", [](QuestModel&, QuestTexts& t) { t[kClientText] = "ab"; }},
  };
  return edits;
}

// On a well-formed block the save is the full encode itself, with the
// identifier lists following the rows (a small-monster edit that joins two
// runs shortens its area's list).
TEST(QuestEdits, WellFormedBlocksSaveAsTheFullEncode) {
  for (const QuestBlueprint& spec : {SampleQuest(), MaximalQuest()}) {
    for (std::uint32_t seed : {0u, 7u, 4242u}) {
      const BuiltQuest built = BuildQuest(spec, seed);
      const QuestModel loaded = Decode(built.image);
      for (const Edit& edit : Edits()) {
        QuestModel edited = loaded;
        QuestTexts texts = loaded.loadedTexts;
        edit.apply(edited, texts);
        const QuestModel followed = WithIdentifierLists(loaded, edited);
        QuestImage full = WithListLengths(built.image, loaded, followed);
        ASSERT_FALSE(EncodeQuestImage(full, followed, texts)) << edit.what;
        EXPECT_EQ(SaveEdits(built.image, loaded, edited, texts), full) << edit.what << " seed " << seed;
      }
    }
  }
}

// With its area-list terminator flipped the sample has a fourth area whose
// lists start at offset 0: the full encode writes monster identifiers over the
// header links. A save writes only what the format rewrites and the edit.
TEST(QuestEdits, ACorruptMapTableIsNotDamagedFurther) {
  for (std::uint32_t seed : {0u, 5u}) {
    BuiltQuest built = BuildQuest(SampleQuest(), seed);
    ASSERT_EQ(built.layout.mapTable + 16 * 3, kMapTableEnd);
    QuestImage image = built.image;
    image[kMapTableEnd] ^= 0xFF;
    const QuestModel loaded = Decode(image);
    if (seed == 0) {
      ASSERT_GT(loaded.areaCount, 3);
      QuestImage full = image;
      EncodeQuestImage(full, loaded, loaded.loadedTexts);
      ASSERT_NE(BytesAt(full, 0, 26), BytesAt(image, 0, 26)) << "the full encode no longer shows the fault";
    }

    EXPECT_EQ(SaveUnedited(image, loaded), WithFileName(image, 1234)) << "seed " << seed;

    QuestModel edited = loaded;
    edited.contractFee = 100;
    QuestImage expected = WithFileName(image, 1234);
    expected[80] = 100;
    expected[81] = 0;
    EXPECT_EQ(SaveEdits(image, loaded, edited, loaded.loadedTexts), expected) << "seed " << seed;
  }
}

// The file-name field is rewritten on every save; the time limit keeps its
// ticks until it is edited, and is then written whole, in whole minutes
// (also where the old and the new value share bytes: 32 minutes more leave
// the low byte as it was).
TEST(QuestEdits, EverySaveRewritesTheFileNameAndAnEditedTimeLimitOnly) {
  QuestBlueprint spec = SampleQuest();
  spec.timeTicks = 90001;
  const BuiltQuest built = BuildQuest(spec, 3);
  const QuestModel loaded = Decode(built.image);
  EXPECT_EQ(SaveUnedited(built.image, loaded), WithFileName(built.image, spec.questNumber));
  for (const std::int32_t minutes : {51, 50 + 32, 49}) {
    QuestModel edited = loaded;
    edited.timeLimit = minutes;
    QuestImage expected = WithFileName(built.image, spec.questNumber);
    WriteU32(expected, 92, static_cast<std::uint32_t>(minutes) * 1800);
    EXPECT_EQ(SaveEdits(built.image, loaded, edited, loaded.loadedTexts), expected) << minutes;
  }
}

// A supply list placed over the time limit writes the ticks back as read, so
// the full encode keeps them and so does the save.
TEST(QuestEdits, ASectionOverTheTimeLimitKeepsItsBytes) {
  QuestBlueprint spec = SampleQuest();
  spec.timeTicks = 0x00050007;  // item 7, count 5 when read as a supply entry
  BuiltQuest built = BuildQuest(spec, 0);
  QuestImage image = built.image;
  WriteU16(image, 8, 92);
  const QuestModel loaded = Decode(image);
  ASSERT_EQ(loaded.supplyRows[0], (SupplyRow{7, 5}));
  EXPECT_EQ(SaveUnedited(image, loaded), WithFileName(image, spec.questNumber));
}

TEST(QuestEdits, ATextThatDoesNotFitWritesNothing) {
  const BuiltQuest built = BuildQuest(SampleQuest(), 8);
  const QuestModel loaded = Decode(built.image);
  QuestModel edited = loaded;
  edited.contractFee = 1;
  QuestTexts texts = loaded.loadedTexts;
  texts[kClientText] = Utf8ToCp932("村長さん");
  QuestImage image = built.image;
  auto error = EncodeQuestEdits(image, loaded, loaded.loadedTexts, edited, texts);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->path, "texts.client");
  EXPECT_EQ(image, built.image);
}

}  // namespace
}  // namespace orba::test
