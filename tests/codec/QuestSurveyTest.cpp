// The survey of the bytes no structure owns: among 50 generated quests it
// finds a planted varying byte, the byte planted to change with it, and a
// byte the star level fixes; every other unowned byte is constant.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/BlockLayout.h"
#include "codec/QuestSurvey.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

constexpr std::size_t kQuests = 50;

// Offsets of unowned bytes of the sample, from its layout: the first
// unowned run of at least `length` bytes.
std::size_t UnownedRun(const QuestImage& image, std::size_t length, std::size_t after = 0) {
  for (const LayoutRange& range : LayoutOfBlock(image, Decode(image)).ranges) {
    if (range.owners.empty() && range.offset >= after && range.length >= length) return range.offset;
  }
  ADD_FAILURE() << "no unowned run of " << length << " bytes";
  return 0;
}

const SurveyRange* RangeAt(const SurveyResult& result, std::size_t offset) {
  for (const SurveyRange& range : result.ranges) {
    if (range.offset <= offset && offset < range.offset + range.length) return &range;
  }
  return nullptr;
}

bool HasPartner(const SurveyRange& range, SurveyPartner::Kind kind, std::size_t offset, const std::string& field) {
  return std::any_of(range.partners.begin(), range.partners.end(), [&](const SurveyPartner& p) {
    return p.kind == kind && (p.field ? field == p.field : p.offset == offset);
  });
}

TEST(QuestSurvey, FindsAPlantedVaryingByteItsPartnerAndAByteAFieldFixes) {
  const QuestImage base = BuildQuest(SampleQuest()).image;
  const std::size_t run = UnownedRun(base, 32);
  const std::size_t planted = run + 4, partner = run + 12, wide = run + 20, byLevel = run + 28;

  QuestSurvey survey;
  for (std::size_t q = 0; q < kQuests; ++q) {
    QuestBlueprint quest = SampleQuest();
    quest.starLevel = static_cast<std::uint8_t>(1 + q % 4);
    quest.contractFee = static_cast<std::uint16_t>(100 + q);  // a field of its own in every quest
    QuestImage image = BuildQuest(quest).image;
    // 20 quests keep 0, the others hold 1 to 4; the partner follows as 3x+1.
    const auto value = static_cast<std::uint8_t>(q < 20 ? 0 : 1 + q % 4);
    image[planted] = value;
    image[partner] = static_cast<std::uint8_t>(3 * value + 1);
    // Two bytes that change in one piece (a u16), in the quests from 40 on.
    if (q >= 40) {
      image[wide] = static_cast<std::uint8_t>(q);
      image[wide + 1] = 0x80;
    }
    // Fixed by the star level, but telling apart fewer quests than it does.
    image[byLevel] = quest.starLevel >= 3 ? 0x11 : 0x22;
    survey.Add(image, Decode(image));
  }
  const SurveyResult result = survey.Result();
  EXPECT_EQ(result.quests, kQuests);

  // Every unowned byte lies in one range, in offset order; only the planted bytes vary.
  std::size_t next = 0, unowned = 0;
  for (const SurveyRange& range : result.ranges) {
    EXPECT_GE(range.offset, next);
    next = range.offset + range.length;
    unowned += range.length;
  }
  EXPECT_EQ(unowned, result.unowned);
  EXPECT_EQ(result.unowned, LayoutOfBlock(base, Decode(base)).unknown);
  EXPECT_EQ(result.varying, 5u);

  const SurveyRange* p = RangeAt(result, planted);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->offset, planted);
  EXPECT_EQ(p->length, 1u);
  EXPECT_EQ(p->differing, 30u);
  ASSERT_EQ(p->values.size(), 5u);
  EXPECT_EQ(p->values[0].bytes, std::vector<std::uint8_t>{0});
  EXPECT_EQ(p->values[0].quests, 20u);
  std::size_t counted = 0;
  for (const SurveyValue& v : p->values) counted += v.quests;
  EXPECT_EQ(counted, kQuests);
  EXPECT_TRUE(HasPartner(*p, SurveyPartner::Kind::SameQuests, partner, ""));
  EXPECT_FALSE(HasPartner(*p, SurveyPartner::Kind::SameQuests, wide, ""));

  const SurveyRange* q = RangeAt(result, partner);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->offset, partner);
  EXPECT_EQ(q->values[0].bytes, std::vector<std::uint8_t>{1});
  EXPECT_TRUE(HasPartner(*q, SurveyPartner::Kind::SameQuests, planted, ""));

  const SurveyRange* w = RangeAt(result, wide);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->offset, wide);
  EXPECT_EQ(w->length, 2u);
  EXPECT_EQ(w->differing, 10u);
  EXPECT_EQ(w->values.size(), 11u);

  const SurveyRange* l = RangeAt(result, byLevel);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->length, 1u);
  EXPECT_TRUE(HasPartner(*l, SurveyPartner::Kind::FunctionOfField, 0, "starLevel"));
  // A field that differs in every quest fixes anything: it is not named.
  EXPECT_FALSE(HasPartner(*l, SurveyPartner::Kind::FunctionOfField, 0, "contractFee"));
  EXPECT_FALSE(HasPartner(*p, SurveyPartner::Kind::FunctionOfField, 0, "contractFee"));

  // The bytes around them keep one value in every quest.
  const SurveyRange* before = RangeAt(result, planted - 1);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->differing, 0u);
  ASSERT_EQ(before->values.size(), 1u);
  EXPECT_EQ(before->values[0].quests, kQuests);
  EXPECT_TRUE(before->partners.empty());
}

// A byte some quest's structures own is left out, whatever the others do.
TEST(QuestSurvey, AByteOneQuestOwnsIsNotSurveyed) {
  QuestBlueprint shortTexts = SampleQuest();
  QuestBlueprint longTexts = SampleQuest();
  longTexts.texts[0] = std::string(300, 'x');
  const QuestImage a = BuildQuest(shortTexts).image, b = BuildQuest(longTexts).image;
  QuestSurvey survey;
  survey.Add(a, Decode(a));
  survey.Add(b, Decode(b));
  const SurveyResult result = survey.Result();
  const std::vector<std::uint8_t> ownedA = OwnedBytes(a, Decode(a)), ownedB = OwnedBytes(b, Decode(b));
  std::size_t neither = 0;
  for (std::size_t i = 0; i < kQuestImageSize; ++i) neither += (!ownedA[i] && !ownedB[i]) ? 1 : 0;
  EXPECT_EQ(result.unowned, neither);
  for (const SurveyRange& range : result.ranges) {
    for (std::size_t i = range.offset; i < range.offset + range.length; ++i) ASSERT_FALSE(ownedA[i] || ownedB[i]) << i;
  }
  EXPECT_EQ(QuestSurvey().Result().ranges.size(), 0u);
}

}  // namespace
}  // namespace orba::test
