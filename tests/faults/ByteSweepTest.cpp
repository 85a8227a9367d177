// Sweeps over the whole block: every one of its 26,640 bytes set to three
// values in turn, and the block cut after every length (the bytes after the
// cut zero, as a short file reads). On each of these blocks the decoder and
// the encoder stay inside the block and an unedited encode done twice gives
// the same bytes; on each cut block an unedited save changes no byte but the
// two every save rewrites, the time limit and the quest file name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codec/QuestCodec.h"
#include "quest/QuestFields.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

// `image` with the bytes every save rewrites taken from `saved`.
QuestImage WithEverySaveRewrites(QuestImage image, const QuestImage& saved) {
  const auto& time = fields::kTimeLimitField;
  std::copy(saved.begin() + time.at, saved.begin() + time.End(), image.begin() + time.at);
  const auto name = saved.begin() + fields::kQuestFileNameAt;
  std::copy(name, name + fields::kQuestFileNameSize, image.begin() + fields::kQuestFileNameAt);
  return image;
}

// Empty when decoding `image` and encoding it unedited, twice, stays inside
// the block and gives the same bytes both times; otherwise what went wrong.
std::string CheckEncode(const QuestImage& image, QuestModel& model) {
  try {
    DecodeQuestImage(image, model);
    QuestImage once = image;
    if (EncodeQuestImage(once, model, model.loadedTexts)) return "the unedited texts were refused";
    QuestImage twice = once;
    EncodeQuestImage(twice, model, model.loadedTexts);
    if (twice != once) return "a second unedited encode changed the block";
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// CheckEncode, then an unedited save must leave every byte but the rewrites.
std::string CheckUneditedSave(const QuestImage& image) {
  QuestModel model;
  if (std::string failure = CheckEncode(image, model); !failure.empty()) return failure;
  QuestImage saved = image;
  EncodeQuestEdits(saved, model, model.loadedTexts, model, model.loadedTexts);
  return saved == WithEverySaveRewrites(image, saved) ? "" : "an unedited save changed other bytes";
}

// Stops at the first failure: one broken rule would otherwise report
// thousands of times.
TEST(ByteSweep, EveryByteOfTheBlockSetToEachOfThreeValues) {
  const QuestImage sample = BuildQuest(SampleQuest(), 22).image;
  for (std::size_t i = 0; i < kQuestImageSize; ++i) {
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x67}, std::uint8_t{0xFF}}) {
      QuestImage image = sample;
      image[i] = value;
      QuestModel model;
      ASSERT_EQ(CheckEncode(image, model), "") << "byte " << i << " set to " << int(value);
    }
  }
}

TEST(ByteSweep, TheBlockCutAfterEveryLength) {
  for (const QuestBlueprint& spec : {SampleQuest()}) {
    const QuestImage whole = BuildQuest(spec, 23).image;
    QuestImage image{};
    for (std::size_t length = 0; length <= kQuestImageSize; ++length) {
      if (length > 0) image[length - 1] = whole[length - 1];
      ASSERT_EQ(CheckUneditedSave(image), "") << "cut after " << length << " bytes";
    }
  }
}

}  // namespace
}  // namespace orba::test
