// The room of a text: its bytes, its terminator, and the zero padding before
// the next text where nothing else lies.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "codec/QuestCodec.h"
#include "codec/TextRooms.h"
#include "quest/QuestText.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

void PutText(QuestImage& image, std::size_t at, const std::string& utf8) {
  std::memcpy(image.data() + at, utf8.data(), utf8.size());
  image[at + utf8.size()] = 0;
}

// The sample's quest name "森丘の飛竜" (15 bytes) at 144, shortened to "AB":
// thirteen zero bytes then lie between its terminator and the next text at 160.
struct ShortenedName {
  BuiltQuest built = BuildQuest(SampleQuest(), 0);
  QuestImage image;
  std::size_t at = 0;
  ShortenedName() : image(built.image), at(built.layout.texts[kQuestNameText]) {
    EXPECT_EQ(built.layout.texts[kSuccessConditionText], at + 16);
    std::fill(image.begin() + at, image.begin() + at + 16, 0);
    PutText(image, at, "AB");
  }
};

TEST(TextRooms, ZeroPaddingBeforeTheNextTextBelongsToTheText) {
  struct Case {
    const char* what;
    std::function<void(QuestImage&, std::size_t nameAt)> change;
    std::int32_t room;
  };
  const std::vector<Case> cases = {
      {"zero gap", [](QuestImage&, std::size_t) {}, 16},
      {"a byte in the gap is not zero", [](QuestImage& image, std::size_t at) { image[at + 10] = 1; }, 3},
      {"the gap's last byte is not zero", [](QuestImage& image, std::size_t at) { image[at + 15] = 1; }, 3},
      // Structures of zero bytes: an end mark of 0, an empty entry, a link word holding 0.
      {"the supply list's end mark lies in the gap",
       [](QuestImage& image, std::size_t at) { WriteU16(image, 8, at + 8); }, 3},
      {"the map table's end lies in the gap",
       [](QuestImage& image, std::size_t at) { WriteU16(image, ReadU16(image, 20), at + 4); }, 3},
      {"an absent large-monster header lies in the gap",
       [](QuestImage& image, std::size_t at) { WriteU16(image, 24, at + 14); }, 3},
      {"a link word lies in the gap",
       [](QuestImage& image, std::size_t at) {
         WriteU16(image, 20, at + 6);  // the word holds 0: the map table moves to the header
       },
       3},
  };
  for (const Case& c : cases) {
    ShortenedName quest;
    c.change(quest.image, quest.at);
    EXPECT_EQ(Decode(quest.image).textRoom[kQuestNameText], c.room) << c.what;
  }
}

TEST(TextRooms, PackedTextsAndTheLastTextKeepTheirRoom) {
  const BuiltQuest built = BuildQuest(SampleQuest(), 0);
  const QuestModel model = Decode(built.image);
  // The builder aligns each text to four bytes: the padding is zero with seed 0.
  EXPECT_EQ(model.textRoom, (std::array<std::int32_t, kTextCount>{16, 20, 36, 40, 20, 7}));
  // Random padding is not free.
  EXPECT_EQ(Decode(BuildQuest(SampleQuest(), 31).image).textRoom,
            (std::array<std::int32_t, kTextCount>{16, 20, 36, 38, 18, 7}));
}

TEST(TextRooms, ARoomNeverPassesTheTextLimit) {
  QuestBlueprint spec;
  spec.texts[0] = "A";
  spec.texts[1] = "B";
  BuiltQuest built = BuildQuest(spec, 0);
  QuestImage image = built.image;
  const std::size_t table = built.layout.textTable;
  // Both texts moved past every section, 3,000 bytes apart.
  PutText(image, 0x1000, "A");
  PutText(image, 0x1000 + 3000, "B");
  WriteU16(image, table, 0x1000);
  WriteU16(image, table + 4, 0x1000 + 3000);
  image[built.layout.texts[0]] = image[built.layout.texts[1]] = 0;
  const QuestModel model = Decode(image);
  EXPECT_EQ(model.textRoom[0], 1024);
  EXPECT_EQ(model.textRoom[1], 2);  // the last text
}

// A text may now grow into its padding, byte for byte where the old one lay.
TEST(TextRooms, AChangedTextGrowsIntoItsRoom) {
  ShortenedName quest;
  const QuestModel loaded = Decode(quest.image);
  QuestTexts texts = loaded.loadedTexts;
  texts[kQuestNameText] = Utf8ToCp932("森丘の飛竜");
  QuestImage saved = quest.image;
  ASSERT_FALSE(EncodeQuestEdits(saved, loaded, loaded.loadedTexts, loaded, texts));
  EXPECT_EQ(saved, WithFileName(quest.built.image, 1234));

  texts[kQuestNameText] = Utf8ToCp932("森丘の飛竜だ");  // 18 bytes: one past the room
  auto error = EncodeQuestEdits(saved, loaded, loaded.loadedTexts, loaded, texts);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->max, 16);
}

}  // namespace
}  // namespace orba::test
