// libFuzzer target over the quest codec: any input becomes a block, which is
// decoded, encoded unedited and with edited texts and values, and decoded
// again. The sanitizers catch any access outside the block; the checks below
// catch an encoder that writes more than a save may change, a save that
// changes a byte its edits do not, and a save that reads back otherwise than
// the edited quest where its description does not say so.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "codec/NewRows.h"
#include "codec/QuestChanges.h"
#include "codec/QuestCodec.h"
#include "codec/SaveDescription.h"
#include "codec/StoredValues.h"
#include "quest/QuestFields.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"
#include "sections/SpawnLists.h"

namespace {

using namespace orba;

using fields::kIdEntrySize;
using fields::kQuestFileNameAt;
using fields::kQuestFileNameSize;
constexpr std::size_t kTimeLimitAt = fields::kTimeLimitField.at;
constexpr std::size_t kTimeLimitSize = fields::BytesOf(fields::kTimeLimitField.width);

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
  for (std::size_t i = 0; i < kTimeLimitSize; ++i) mayChange[kTimeLimitAt + i] = 1;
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
      case 0: break;
      case 1: texts[slot] += static_cast<char>('A' + slot); break;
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

ORBA_NO_COVERAGE bool InFileNameField(std::size_t i) {
  return i >= kQuestFileNameAt && i < kQuestFileNameAt + kQuestFileNameSize;
}

ORBA_NO_COVERAGE bool InTimeLimit(std::size_t i) { return i >= kTimeLimitAt && i < kTimeLimitAt + kTimeLimitSize; }

// The save of an unedited quest changes at most the file name, on any
// block: the time limit keeps its ticks as read.
ORBA_NO_COVERAGE void CheckUneditedSave(const QuestImage& original, const QuestModel& model) {
  QuestImage saved = original;
  Require(!EncodeQuestEdits(saved, model, model.loadedTexts, model, model.loadedTexts), "unedited save refused");
  for (std::size_t i = 0; i < kQuestImageSize; ++i)
    Require(saved[i] == original[i] || InFileNameField(i), "unedited save changed a byte");
}

// Reads a little-endian value from the edit source, 0 past its end.
std::int32_t Pick(std::string_view source, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && at + i < source.size(); ++i)
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(source[at + i])) << (8 * i);
  return static_cast<std::int32_t>(value);
}

// Values of the model changed as the source says: the header values, a row
// of every list and a spawn row of every block, inside and past the rows read.
QuestModel EditedModel(const QuestModel& model, std::string_view source) {
  QuestModel edited = model;
  if (source.size() < 10) return edited;
  const std::int32_t number = Pick(source, 6);
  const std::uint8_t which = static_cast<std::uint8_t>(source[0]);
  if (which & 1) edited.questNumber = number;  // negative and over five digits included
  if (which & 2) edited.timeLimit = number;
  if (which & 4) edited.contractFee = Pick(source, 10);
  if (which & 8) edited.starLevel = static_cast<std::uint8_t>(number);
  const auto row = static_cast<std::size_t>(static_cast<std::uint8_t>(source[1]));
  if (which & 16) edited.supplyRows[row % kSupplyRows] = {Pick(source, 14), number};
  if (which & 32) edited.rewardRows[row % kRewardGroups][row % kRewardRows] = {number, Pick(source, 18), which};
  if (which & 64) {
    MonsterBlock& block = row % 2 ? edited.largeMonsters : edited.areaBlocks[row % kAreaBlocks];
    block.areaId = which;
    block.rows[row % kSpawnRows] = {which, which, which, which, number, Pick(source, 22), Pick(source, 26), number};
  }
  return edited;
}

// An edited save changes, beyond the bytes every save rewrites, only bytes
// where the full encodes of the edited and the loaded model differ (the
// edited one with its identifier lists following the rows).
ORBA_NO_COVERAGE void CheckEditedSave(const QuestImage& original, const QuestModel& model, const QuestModel& edited,
                                      const QuestTexts& texts, bool refused) {
  QuestImage saved = original;
  auto error = EncodeQuestEdits(saved, model, model.loadedTexts, edited, texts);
  Require(error.has_value() == refused, "save and full encode disagree on the texts");
  if (error) {
    Require(saved == original, "a refused save wrote bytes");
    return;
  }
  QuestImage asLoaded = original;
  EncodeQuestImage(asLoaded, model, model.loadedTexts);
  const QuestModel followed = WithIdentifierLists(model, edited);
  QuestImage asEdited = WithListLengths(original, model, followed);
  EncodeQuestImage(asEdited, followed, texts);
  const bool timeEdited = edited.timeLimit != model.timeLimit;
  for (std::size_t i = 0; i < kQuestImageSize; ++i) {
    const bool edit = asEdited[i] != asLoaded[i];
    Require(saved[i] == original[i] || edit || InFileNameField(i) || (timeEdited && InTimeLimit(i)),
            "edited save changed a byte it does not own");
    Require(!edit || saved[i] == asEdited[i], "edited save lost an edit");
  }
}

// The description names `path`: as a field, as the row or area that holds
// it, or as a value its field cannot hold as given.
bool Named(const SaveDescription& description, const std::string& path) {
  for (const CollateralChange& change : description.collateral)
    if (path == change.path || path.starts_with(change.path + ".")) return true;
  for (const Error& problem : description.notAsGiven)
    if (problem.path == path) return true;
  return false;
}

// The block read back after a save equals the edited quest except where the
// save's description named a change. Edited texts are compared as the bytes
// a save stores, up to a zero byte.
ORBA_NO_COVERAGE void CheckSaveIsDescribed(const QuestImage& original, const QuestModel& model,
                                           const QuestModel& edited, const QuestTexts& texts) {
  const SaveDescription description = DescribeSave(original, model, model.loadedTexts, edited, texts);
  if (description.textError) return;
  QuestModel reread;
  DecodeQuestImage(description.saved, reread);
  QuestTexts storedTexts = texts;
  for (int slot = 0; slot < kTextCount; ++slot) {
    if (texts[slot] == model.loadedTexts[slot]) continue;  // an unedited text keeps its bytes
    std::string bytes = EncodeQuestTextBytes(texts[slot]);
    storedTexts[slot] = DecodeQuestText(bytes.substr(0, bytes.find('\0')));
  }
  for (const QuestChange& difference : DescribeQuestChanges(edited, storedTexts, reread, reread.loadedTexts))
    Require(Named(description, difference.path), "a save changed a field its description does not name");
}

void CheckEditedEncode(const QuestImage& original, const QuestModel& model, std::string_view source) {
  const QuestModel edited = EditedModel(model, source);
  const QuestTexts texts = EditedTexts(model, source);
  QuestImage image = original;
  auto error = EncodeQuestImage(image, edited, texts);
  Require(error.has_value() == CheckQuestTexts(model, texts).has_value(), "encode and check disagree");
  CheckEditedSave(original, model, edited, texts, error.has_value());
  CheckSaveIsDescribed(original, model, edited, texts);
  if (error) {
    Require(image == original, "a refused encode wrote bytes");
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
  CheckUneditedSave(image, model);
  // Bytes past the block (if any) choose the edits; otherwise the block's tail does.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view source = size > kQuestImageSize ? input.substr(kQuestImageSize) : input.substr(size / 2);
  CheckEditedEncode(image, model, source);
  return 0;
}
