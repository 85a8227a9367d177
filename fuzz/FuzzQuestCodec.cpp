// libFuzzer target over the quest codec: any input becomes a block, which is
// decoded, encoded unedited and with edited texts and values, and decoded
// again. The sanitizers catch any access outside the block; the checks below
// catch an encoder that writes more than a save may change.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "monsters/SpawnLists.h"
#include "codec/QuestCodec.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace {

using namespace orba;

constexpr std::size_t kTimeLimitAt = 92;
constexpr std::size_t kQuestFileNameAt = 0x6800;
constexpr std::size_t kQuestFileNameSize = 9;  // "m" + five digits + ".mi"
constexpr std::size_t kIdEntrySize = 4;

// The checks walk every byte of the block; coverage of those loops tells the
// fuzzer nothing and would cost most of its time.
#define ORBA_NO_COVERAGE __attribute__((no_sanitize("coverage")))

ORBA_NO_COVERAGE void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Like a short file: the input fills the block from the start, the rest is zero.
QuestImage ImageFromInput(const std::uint8_t* data, std::size_t size) {
  QuestImage image{};
  std::memcpy(image.data(), data, size < kQuestImageSize ? size : kQuestImageSize);
  return image;
}

ORBA_NO_COVERAGE void MarkIdEntries(std::string& mayChange, const MonsterBlock& block, int entries) {
  for (int i = 0; i < entries; ++i) {
    std::size_t at = static_cast<std::size_t>(block.idListOffset) + kIdEntrySize * i;
    if (at < kQuestImageSize) mayChange[at] = 1;
  }
}

// An unedited encode writes back every value it read, except those it derives:
// the time limit (whole minutes), the file name, and the identifier lists
// rebuilt from the placements. Only those bytes may differ afterwards.
ORBA_NO_COVERAGE std::string BytesAnUneditedSaveMayChange(const QuestModel& model) {
  std::string mayChange(kQuestImageSize, 0);
  for (std::size_t i = 0; i < 4; ++i) mayChange[kTimeLimitAt + i] = 1;
  for (std::size_t i = 0; i < kQuestFileNameSize; ++i) mayChange[kQuestFileNameAt + i] = 1;
  MarkIdEntries(mayChange, model.largeMonsters, model.largeMonsters.idCount);
  for (int k = 0; k < model.areaCount; ++k) MarkIdEntries(mayChange, model.areaBlocks[k], model.areaBlocks[k].idCount);
  return mayChange;
}

ORBA_NO_COVERAGE void CheckUneditedEncode(const QuestImage& original, const QuestModel& model) {
  QuestImage once = original;
  Require(!EncodeQuestImage(once, model, model.loadedTexts), "unedited texts refused");
  const std::string mayChange = BytesAnUneditedSaveMayChange(model);
  for (std::size_t i = 0; i < kQuestImageSize; ++i)
    Require(once[i] == original[i] || mayChange[i], "unedited save changed a byte it does not own");
  QuestImage twice = once;
  Require(!EncodeQuestImage(twice, model, model.loadedTexts), "second unedited encode refused");
  Require(twice == once, "encoding twice gave different bytes");
}

// Display texts derived from the input: each slot either keeps its text, gets
// a character appended, or becomes a run of input bytes whose length is
// spread around the room, so that both fitting and refused texts occur.
QuestTexts EditedTexts(const QuestModel& model, std::string_view source) {
  QuestTexts texts = model.loadedTexts;
  for (int slot = 0; slot < kTextCount; ++slot) {
    std::uint8_t choice = source.size() > static_cast<std::size_t>(slot) ? source[slot] : 0;
    switch (choice % 3) {
      case 0:
        break;
      case 1:
        texts[slot] += static_cast<char>('A' + slot);
        break;
      default: {
        std::size_t room = static_cast<std::size_t>(model.textRoom[slot]);
        std::size_t length = (room + 16) * (choice / 3) / 85;
        std::size_t start = (static_cast<std::size_t>(choice) * 97) % (source.size() + 1);
        texts[slot] = std::string(source.substr(start, length));
      }
    }
  }
  return texts;
}

void CheckEditedEncode(const QuestImage& original, const QuestModel& model, std::string_view source) {
  QuestModel edited = model;
  if (source.size() >= 10) {
    std::int32_t number;
    std::memcpy(&number, source.data() + 6, sizeof number);
    edited.questNumber = number;  // negative and over five digits included
    edited.timeLimit = number;
  }
  const QuestTexts texts = EditedTexts(model, source);
  QuestImage image = original;
  auto error = EncodeQuestImage(image, edited, texts);
  Require(error.has_value() == CheckQuestTexts(model, texts).has_value(), "encode and check disagree");
  if (error) {
    Require(image == original, "a refused save wrote bytes");
    return;
  }
  QuestModel reread;
  DecodeQuestImage(image, reread);
  for (int row : {-1, 0, 1, reread.smallRowTotal, 1000}) {
    AreaOfFlatRow(reread, row);
    RowOfFlatRow(reread, row);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QuestImage image = ImageFromInput(data, size);
  QuestModel model;
  DecodeQuestImage(image, model);
  CheckUneditedEncode(image, model);
  // Bytes past the block (if any) choose the edits; otherwise the block's tail does.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view source = size > kQuestImageSize ? input.substr(kQuestImageSize) : input.substr(size / 2);
  CheckEditedEncode(image, model, source);
  return 0;
}
