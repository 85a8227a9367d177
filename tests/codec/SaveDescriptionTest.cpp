// What a save does beyond the edits is told: the saved block is read again
// and every way it reads otherwise than the edited quest is named — an edit
// not stored, a field another section covers, a row or area no longer read
// or read anew — together with the file-name field the format rewrites.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "codec/QuestCodec.h"
#include "codec/SaveDescription.h"
#include "quest/QuestText.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

namespace orba::test {
namespace {

constexpr std::size_t kMapTableEnd = 664;  // the sample's area-list terminator
constexpr std::size_t kGPointAt = 44;
constexpr std::size_t kContractFeeAt = 80;
constexpr std::size_t kRewardTableLinkAt = 12;
constexpr std::size_t kFileNameAt = 0x6800;

SaveDescription Describe(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited,
                         const QuestTexts& texts) {
  SaveDescription description = DescribeSave(image, loaded, loaded.loadedTexts, edited, texts);
  EXPECT_FALSE(description.textError);
  QuestImage saved = image;
  EXPECT_FALSE(EncodeQuestEdits(saved, loaded, loaded.loadedTexts, edited, texts));
  EXPECT_EQ(description.saved, saved);  // the description is of the bytes a save writes
  return description;
}

SaveDescription DescribeEdit(const QuestImage& image, const std::function<void(QuestModel&)>& edit) {
  const QuestModel loaded = Decode(image);
  QuestModel edited = loaded;
  edit(edited);
  return Describe(image, loaded, edited, loaded.loadedTexts);
}

// "supply[1]", "supply[2]": the paths, in order.
std::vector<std::string> Paths(const std::vector<CollateralChange>& collateral) {
  std::vector<std::string> paths;
  for (const CollateralChange& change : collateral) paths.push_back(change.path);
  return paths;
}

std::string Listed(const std::vector<CollateralChange>& collateral) {
  std::string text;
  for (const CollateralChange& change : collateral) text += change.path + "\n";
  return text;
}

// With its area-list terminator flipped the sample has a fourth area whose
// placements start at offset 0: its write-back covers the header, G points
// included, with the bytes it read.
QuestImage OverlappingSample() {
  QuestImage image = BuildQuest(SampleQuest(), 0).image;
  image[kMapTableEnd] ^= 0xFF;
  return image;
}

TEST(SaveDescription, AnEditCoveredByALaterSectionIsLost) {
  const QuestImage image = OverlappingSample();
  const QuestModel loaded = Decode(image);
  const std::int32_t given = loaded.gPoint == 500 ? 501 : 500;
  const SaveDescription save = DescribeEdit(image, [&](QuestModel& m) { m.gPoint = given; });
  // The save itself writes what it did before: the G points stay as read.
  EXPECT_EQ(save.saved, WithFileName(image, 1234));
  EXPECT_EQ(BytesAt(save.saved, kGPointAt, 2), BytesAt(image, kGPointAt, 2));
  ASSERT_EQ(save.collateral.size(), 1u) << Listed(save.collateral);
  const CollateralChange& lost = save.collateral[0];
  EXPECT_EQ(lost.kind, CollateralKind::Lost);
  EXPECT_EQ(lost.path, "gPoint");
  EXPECT_EQ(lost.expected, ChangeValue(std::int64_t{given}));
  EXPECT_EQ(lost.reread, ChangeValue(std::int64_t{loaded.gPoint}));
  EXPECT_FALSE(IsFormatListEnd(lost));
  EXPECT_EQ(RefusedCollateral(save.collateral).size(), 1u);
  // What the file will hold otherwise: the G points not, the file name yes.
  ASSERT_EQ(save.changes.size(), 1u);
  EXPECT_EQ(save.changes[0].path, "fileName");
}

TEST(SaveDescription, AnEditStoredOnAnOverlappingBlockChangesNothingElse) {
  const QuestImage image = OverlappingSample();
  const SaveDescription save = DescribeEdit(image, [](QuestModel& m) { m.contractFee = 100; });
  QuestImage expected = WithFileName(image, 1234);
  expected[kContractFeeAt] = 100;
  expected[kContractFeeAt + 1] = 0;
  EXPECT_EQ(save.saved, expected);
  EXPECT_TRUE(save.collateral.empty()) << Listed(save.collateral);

  // Both edits: only the one that is lost is listed.
  const SaveDescription both = DescribeEdit(image, [](QuestModel& m) {
    m.contractFee = 100;
    m.gPoint += 1;
  });
  EXPECT_EQ(both.saved, expected);
  EXPECT_EQ(Paths(both.collateral), std::vector<std::string>{"gPoint"});
}

// On an all-zero block the reward table lies at 0, and the list offset of
// group 5 is the G points field: an edit of G points makes the next read
// find fifteen reward rows there.
TEST(SaveDescription, AFieldOfAnotherSectionIsNamedRowByRow) {
  const QuestImage zero{};
  const SaveDescription save = DescribeEdit(zero, [](QuestModel& m) { m.gPoint = 1234; });
  std::vector<std::string> expected = {"rewards[5]"};  // the group's list, then its rows
  for (int j = 0; j < 15; ++j) expected.push_back("rewards[5][" + std::to_string(j) + "]");
  EXPECT_EQ(Paths(save.collateral), expected);
  EXPECT_EQ(save.collateral[0].kind, CollateralKind::SectionChanged);
  EXPECT_EQ(save.collateral[0].expected, ChangeValue());
  EXPECT_EQ(save.collateral[0].reread, ChangeValue(std::int64_t{1234}));
  EXPECT_EQ(save.collateral[1].kind, CollateralKind::NewlyRead);
  // The changes are what diff of the two blocks shows: 1 + 45 reward fields + the file name.
  EXPECT_EQ(save.changes.size(), 47u);
  EXPECT_EQ(FormatQuestChange(save.changes.front()), "gPoint: 0 → 1234");
  EXPECT_EQ(FormatQuestChange(save.changes.back()),
            "fileName: \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\" → \"m00000.mi\"");
}

// The bytes the format rewrites are a change of their own, even unedited;
// a reward list whose end mark lies in the file-name field then reads on.
TEST(SaveDescription, TheFileNameRewriteIsDescribedWithWhatItDoes) {
  const SaveDescription unedited = DescribeEdit(BuildQuest(SampleQuest(), 0).image, [](QuestModel&) {});
  EXPECT_TRUE(unedited.edits.empty());
  EXPECT_TRUE(unedited.collateral.empty());
  ASSERT_EQ(unedited.changes.size(), 1u);
  EXPECT_EQ(FormatQuestChange(unedited.changes[0]),
            "fileName: \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\" → \"m01234.mi\"");

  QuestImage image{};
  WriteU16(image, kRewardTableLinkAt, 0x100);
  WriteU16(image, 0x100 + 4, kFileNameAt - 6);  // group 0: one row, its end mark the file name's first bytes
  WriteU16(image, 0x100 + 8, 0xFFFF);
  WriteU16(image, kFileNameAt, 0xFFFF);
  ASSERT_EQ(Decode(image).rewardCount[0], 1);
  const SaveDescription save = DescribeEdit(image, [](QuestModel&) {});
  EXPECT_EQ(Paths(save.collateral), (std::vector<std::string>{"rewards[0][1]", "rewards[0][2]"}));
  EXPECT_EQ(RefusedCollateral(save.collateral).size(), 2u);
}

// The end values the format documents shorten their list: every row and
// area they cut off is named, and none of them is refused.
TEST(SaveDescription, TheFormatsEndValuesNameWhatTheyCutOff) {
  const QuestImage image = BuildQuest(SampleQuest(), 3).image;
  const SaveDescription supply = DescribeEdit(image, [](QuestModel& m) { m.supplyRows[1].itemId = 0; });
  EXPECT_EQ(Paths(supply.collateral), (std::vector<std::string>{"supply[1]", "supply[2]", "supply[3]", "supply[4]"}));
  for (const CollateralChange& change : supply.collateral) {
    EXPECT_EQ(change.kind, CollateralKind::ListEnded);
    EXPECT_TRUE(IsFormatListEnd(change));
  }
  EXPECT_TRUE(RefusedCollateral(supply.collateral).empty());
  EXPECT_EQ(supply.collateral[2].endedBy, "supply[1].itemId");
  EXPECT_EQ(supply.collateral[2].expected, ChangeValue(std::int64_t{0}));

  const SaveDescription areas = DescribeEdit(image, [](QuestModel& m) { m.areaBlocks[1].areaId = 0; });
  EXPECT_EQ(Paths(areas.collateral), (std::vector<std::string>{"areas[1]", "areas[2]"}));
  EXPECT_TRUE(RefusedCollateral(areas.collateral).empty());

  // An end mark the format does not offer as a value is named too, and refused.
  const SaveDescription rewards = DescribeEdit(image, [](QuestModel& m) { m.rewardRows[0][2].probability = 0xFFFF; });
  EXPECT_EQ(Paths(rewards.collateral), (std::vector<std::string>{"rewards[0][2]", "rewards[0][3]"}));
  EXPECT_EQ(RefusedCollateral(rewards.collateral).size(), 2u);
}

struct Edit {
  const char* what;
  std::function<void(QuestModel&, QuestTexts&)> apply;
};

// Every kind of field, plus a value over its field (told on its own).
const std::vector<Edit>& Edits() {
  static const std::vector<Edit> edits = {
      {"header",
       [](QuestModel& m, QuestTexts&) {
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
      {"supply",
       [](QuestModel& m, QuestTexts&) {
         m.supplyRows[1] = {40, 9};
       }},
      {"reward",
       [](QuestModel& m, QuestTexts&) {
         m.rewardRows[0][2] = {5, 40, 7};
       }},
      {"large monster", [](QuestModel& m, QuestTexts&) { m.largeMonsters.rows[1] = {3, 2, 1, 1, -4, 5, 6, 7}; }},
      {"small monster", [](QuestModel& m, QuestTexts&) { m.areaBlocks[2].rows[0] = {12, 5, 0, 1, -4, 5, 6, 7}; }},
      {"area", [](QuestModel& m, QuestTexts&) { m.areaBlocks[1].areaId = 9; }},
      {"texts",
       [](QuestModel&, QuestTexts& t) {
         t[kClientText] = "ab";
         t[kQuestNameText] = Utf8ToCp932("村長");
       }},
      {"over its field", [](QuestModel& m, QuestTexts&) { m.contractFee = 70000; }},
  };
  return edits;
}

TEST(SaveDescription, AWellFormedBlockKeepsEveryEdit) {
  for (const QuestBlueprint& spec : {SampleQuest(), MaximalQuest()}) {
    for (std::uint32_t seed : {0u, 7u}) {
      const QuestImage image = BuildQuest(spec, seed).image;
      const QuestModel loaded = Decode(image);
      for (const Edit& edit : Edits()) {
        QuestModel edited = loaded;
        QuestTexts texts = loaded.loadedTexts;
        edit.apply(edited, texts);
        const SaveDescription save = Describe(image, loaded, edited, texts);
        ASSERT_FALSE(save.edits.empty()) << edit.what;
        EXPECT_TRUE(save.collateral.empty()) << edit.what << " seed " << seed << ": " << Listed(save.collateral);
      }
    }
  }
}

// A changed text is checked by its bytes in the saved block: one that a later
// write covers is lost even where its display form is not compared.
TEST(SaveDescription, ATextCoveredByAnotherIsLost) {
  QuestImage image = BuildQuest(SampleQuest(), 0).image;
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

  const SaveDescription save = Describe(image, loaded, loaded, texts);
  ASSERT_EQ(save.collateral.size(), 1u) << Listed(save.collateral);
  EXPECT_EQ(save.collateral[0].kind, CollateralKind::Lost);
  EXPECT_EQ(save.collateral[0].path, "texts.client");
  EXPECT_EQ(save.collateral[0].expected, ChangeValue(std::string("ab")));
  EXPECT_EQ(save.collateral[0].reread, ChangeValue(std::string("cd")));
}

// A text nobody edited that another section's write-back covers.
TEST(SaveDescription, AnUneditedFieldThatReadsOtherwiseIsNamed) {
  QuestImage image = BuildQuest(SampleQuest(), 0).image;
  const QuestModel original = Decode(image);
  // The client text's link points into the supply list: a supply edit
  // changes the client text.
  const std::size_t clientSlot = static_cast<std::size_t>(original.textTableOffset) + 4 * kClientText;
  WriteU32(image, clientSlot, static_cast<std::uint32_t>(original.supplyOffset));
  const SaveDescription save = DescribeEdit(image, [](QuestModel& m) { m.supplyRows[0].itemId = 0x4141; });
  ASSERT_EQ(Paths(save.collateral), std::vector<std::string>{"texts.client"}) << Listed(save.collateral);
  EXPECT_EQ(save.collateral[0].kind, CollateralKind::ReadsOtherwise);
  EXPECT_EQ(save.collateral[0].expected, ChangeValue(std::string("\x01")));
  EXPECT_EQ(save.collateral[0].reread, ChangeValue(std::string("AA\x02")));
}

// The starter sample as samples/ holds it, its large-monster header at 452
// and the placements at 476.
constexpr std::size_t kStarterLargeHeader = 452;
constexpr std::size_t kStarterLargeSpawns = 476;

// Without its large-monster section: presence byte 0, placements ended.
QuestImage StarterWithoutLargeMonsters() {
  QuestImage image = StarterQuestImage();
  image[kStarterLargeHeader] = 0;
  WriteU16(image, kStarterLargeSpawns, 0xFFFF);
  return image;
}

// Reward group 1's list moved to 448, so that the count of its first row is
// the large-monster section's presence byte.
QuestImage StarterWithRewardsOverThePresenceByte() {
  QuestImage image = StarterQuestImage();
  const QuestModel model = Decode(image);
  WriteU16(image, static_cast<std::size_t>(model.rewardTableOffset) + 8 + 4, kStarterLargeHeader - 4);
  return image;
}

// A row, or a value, that switches a section on or off is a change beyond
// the edits: named by the section, with its offset before and after, and
// refused unless the user insists.
TEST(SaveDescription, ASectionThatAppearsOrDisappearsIsNamed) {
  struct Case {
    const char* what;
    QuestImage image;
    std::function<void(QuestModel&)> edit;
    ChangeValue expected, reread;
  };
  const std::vector<Case> cases = {
      {"a new reward row's end mark on the presence byte", StarterWithoutLargeMonsters(),
       [](QuestModel& m) {
         m.rewardRows[1][m.rewardCount[1]++] = {0, 21, 1};
       },
       ChangeValue(), ChangeValue(std::int64_t{kStarterLargeSpawns})},
      {"a reward count of 0 on the presence byte", StarterWithRewardsOverThePresenceByte(),
       [](QuestModel& m) { m.rewardRows[1][0].count = 0; }, ChangeValue(std::int64_t{kStarterLargeSpawns}),
       ChangeValue()},
  };
  for (const Case& c : cases) {
    const SaveDescription save = DescribeEdit(c.image, c.edit);
    const auto section = std::find_if(save.collateral.begin(), save.collateral.end(), [](const CollateralChange& x) {
      return x.kind == CollateralKind::SectionChanged;
    });
    ASSERT_NE(section, save.collateral.end()) << c.what << ": " << Listed(save.collateral);
    EXPECT_EQ(section->path, "largeMonsters") << c.what;
    EXPECT_EQ(section->expected, c.expected) << c.what;
    EXPECT_EQ(section->reread, c.reread) << c.what;
    EXPECT_FALSE(RefusedCollateral(save.collateral).empty()) << c.what;
  }
  // The reproducer's bytes: the new row at 446, its end mark on the presence byte.
  const SaveDescription save = DescribeEdit(cases[0].image, cases[0].edit);
  EXPECT_EQ(BytesAt(save.saved, 446, 8), (std::vector<std::uint8_t>{0, 0, 21, 0, 1, 0, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace orba::test
