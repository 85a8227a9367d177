// A save that cannot keep an edit says so: the saved block is read again and
// every changed field whose value does not come back is listed.

#include <gtest/gtest.h>

#include <functional>

#include "codec/LostEdits.h"
#include "codec/QuestCodec.h"
#include "quest/QuestText.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

constexpr std::size_t kMapTableEnd = 664;  // the sample's area-list terminator
constexpr std::size_t kGPointAt = 44;
constexpr std::size_t kContractFeeAt = 80;

struct Saved {
  QuestImage image;
  std::vector<LostEdit> lost;
};

Saved SaveAndCheck(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited,
                   const QuestTexts& texts) {
  Saved saved{image, {}};
  EXPECT_FALSE(EncodeQuestEdits(saved.image, loaded, loaded.loadedTexts, edited, texts));
  saved.lost = FindLostEdits(image, loaded, loaded.loadedTexts, edited, texts, saved.image);
  return saved;
}

// With its area-list terminator flipped the sample has a fourth area whose
// placements start at offset 0: its write-back covers the header, G points
// included, with the bytes it read.
QuestImage OverlappingSample() {
  QuestImage image = BuildQuest(SampleQuest(), 0).image;
  image[kMapTableEnd] ^= 0xFF;
  return image;
}

TEST(LostEdits, AnEditCoveredByALaterSectionIsReported) {
  const QuestImage image = OverlappingSample();
  const QuestModel loaded = Decode(image);
  QuestModel edited = loaded;
  edited.gPoint = loaded.gPoint == 500 ? 501 : 500;

  const Saved saved = SaveAndCheck(image, loaded, edited, loaded.loadedTexts);
  // The save itself writes what it did before: the G points stay as read.
  EXPECT_EQ(saved.image, WithFileName(image, 1234));
  EXPECT_EQ(BytesAt(saved.image, kGPointAt, 2), BytesAt(image, kGPointAt, 2));
  ASSERT_EQ(saved.lost.size(), 1u);
  EXPECT_EQ(saved.lost[0].path, "gPoint");
  EXPECT_EQ(saved.lost[0].given, ChangeValue(std::int64_t{edited.gPoint}));
  EXPECT_EQ(saved.lost[0].reread, ChangeValue(std::int64_t{loaded.gPoint}));
  EXPECT_EQ(DescribeLostEdit(saved.lost[0]),
            "gPoint: " + std::to_string(edited.gPoint) +
                " would not be stored: the block's sections overlap there and the next read gives " +
                std::to_string(loaded.gPoint));
}

TEST(LostEdits, AnEditStoredOnAnOverlappingBlockIsNotReported) {
  const QuestImage image = OverlappingSample();
  const QuestModel loaded = Decode(image);
  QuestModel edited = loaded;
  edited.contractFee = 100;

  const Saved saved = SaveAndCheck(image, loaded, edited, loaded.loadedTexts);
  QuestImage expected = WithFileName(image, 1234);
  expected[kContractFeeAt] = 100;
  expected[kContractFeeAt + 1] = 0;
  EXPECT_EQ(saved.image, expected);
  EXPECT_TRUE(saved.lost.empty()) << DescribeLostEdit(saved.lost.front());

  // Both edits: only the one that is lost is listed.
  edited.gPoint = loaded.gPoint + 1;
  const Saved both = SaveAndCheck(image, loaded, edited, loaded.loadedTexts);
  EXPECT_EQ(both.image, expected);
  ASSERT_EQ(both.lost.size(), 1u);
  EXPECT_EQ(both.lost[0].path, "gPoint");
}

struct Edit {
  const char* what;
  std::function<void(QuestModel&, QuestTexts&)> apply;
};

// Every kind of field, plus values the format itself does not keep as given
// (a list ended early, a value over its field): those are reported elsewhere.
const std::vector<Edit>& Edits() {
  static const std::vector<Edit> edits = {
      {"header", [](QuestModel& m, QuestTexts&) {
         m.questNumber = 77;
         m.timeLimit = 20;
         m.contractFee = 100;
         m.rewardMoney = 2000;
         m.penaltyFee = 300;
         m.gPoint = 40;
         m.starLevel = 3;
         m.place = 2;
         m.specialCondition = 1;
         m.eventType = 4;
       }},
      {"supply", [](QuestModel& m, QuestTexts&) { m.supplyRows[1] = {40, 9}; }},
      {"reward", [](QuestModel& m, QuestTexts&) { m.rewardRows[0][2] = {5, 40, 7}; }},
      {"large monster", [](QuestModel& m, QuestTexts&) {
         m.largeMonsters.rows[1] = {3, 2, 1, 1, -4, 5, 6, 7};
       }},
      {"small monster", [](QuestModel& m, QuestTexts&) { m.areaBlocks[2].rows[0] = {12, 5, 0, 1, -4, 5, 6, 7}; }},
      {"area", [](QuestModel& m, QuestTexts&) { m.areaBlocks[1].areaId = 9; }},
      {"texts", [](QuestModel&, QuestTexts& t) {
         t[kClientText] = "ab";
         t[kQuestNameText] = Utf8ToCp932("村長");
       }},
      {"supply ended by item 0", [](QuestModel& m, QuestTexts&) { m.supplyRows[1].itemId = 0; }},
      {"area list ended by area 0", [](QuestModel& m, QuestTexts&) { m.areaBlocks[1].areaId = 0; }},
      {"reward list ended", [](QuestModel& m, QuestTexts&) { m.rewardRows[0][0].probability = 0xFFFF; }},
      {"over its field", [](QuestModel& m, QuestTexts&) { m.contractFee = 70000; }},
  };
  return edits;
}

TEST(LostEdits, AWellFormedBlockKeepsEveryEdit) {
  for (const QuestBlueprint& spec : {SampleQuest(), MaximalQuest()}) {
    for (std::uint32_t seed : {0u, 7u}) {
      const QuestImage image = BuildQuest(spec, seed).image;
      const QuestModel loaded = Decode(image);
      for (const Edit& edit : Edits()) {
        QuestModel edited = loaded;
        QuestTexts texts = loaded.loadedTexts;
        edit.apply(edited, texts);
        ASSERT_FALSE(DescribeQuestChanges(loaded, loaded.loadedTexts, edited, texts).empty()) << edit.what;
        const Saved saved = SaveAndCheck(image, loaded, edited, texts);
        EXPECT_TRUE(saved.lost.empty()) << edit.what << " seed " << seed << ": "
                                        << DescribeLostEdit(saved.lost.front());
      }
    }
  }
}

// A changed text is checked by its bytes in the saved block: one that a later
// write covers is lost even where its display form is not compared.
TEST(LostEdits, ATextCoveredByAnotherIsReported) {
  QuestBlueprint spec = SampleQuest();
  BuiltQuest built = BuildQuest(spec, 0);
  QuestImage image = built.image;
  const QuestModel original = Decode(image);
  // The request text's link points at the client text: the request is
  // written after the client, so a changed client text does not survive.
  const std::size_t requestSlot = static_cast<std::size_t>(original.textTableOffset) + 4 * kRequestText;
  WriteU32(image, requestSlot, static_cast<std::uint32_t>(original.clientOffset));
  const QuestModel loaded = Decode(image);
  ASSERT_EQ(loaded.requestOffset, loaded.clientOffset);
  QuestTexts texts = loaded.loadedTexts;
  texts[kClientText] = "ab";
  texts[kRequestText] = "cd";

  const Saved saved = SaveAndCheck(image, loaded, loaded, texts);
  ASSERT_EQ(saved.lost.size(), 1u);
  EXPECT_EQ(saved.lost[0].path, "texts.client");
  EXPECT_EQ(saved.lost[0].given, ChangeValue(std::string("ab")));
  EXPECT_EQ(saved.lost[0].reread, ChangeValue(std::string("cd")));
}

}  // namespace
}  // namespace orba::test
