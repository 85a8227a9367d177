#include "codec/QuestCodec.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "codec/NewRows.h"
#include "codec/TextRooms.h"
#include "quest/QuestFields.h"
#include "sections/RewardLists.h"
#include "sections/SpawnLists.h"
#include "sections/SupplyList.h"

namespace orba {
namespace {

using namespace fields;

constexpr std::array<std::uint8_t, 5> kEventTypeCodes = {1, 2, 4, 129, 136};

// Texts are written in this order; where two share bytes the later one wins.
constexpr std::array<int, kTextCount> kTextWriteOrder = {kQuestNameText, kSuccessConditionText, kFailureConditionText,
                                                         kClientText,    kRequestText,          kMainMonstersText};

std::int32_t TextTableSlot(const QuestImage& image, std::int32_t textTableOffset, int slot) {
  return ReadLink(image, static_cast<std::size_t>(textTableOffset) + kTextTableEntrySize * slot);
}

void MeasureTexts(const QuestImage& image, QuestModel& model) {
  const auto offsets = TextOffsets(model);
  for (int slot = 0; slot < kTextCount; ++slot) {
    auto text = ImageTextAt(image, offsets[slot]);
    model.loadedTexts[slot] = text ? DecodeQuestText(*text) : std::string();
  }
  model.textRoom = MeasureTextRooms(image, model);
}

void DecodeBasicData(const QuestImage& image, QuestModel& model) { ReadFields<kHeaderFields>(image, 0, model); }

void EncodeBasicData(QuestImage& image, const QuestModel& model) {
  WriteFields<kHeaderFields>(image, 0, model);
  WriteQuestFileName(image, model.questNumber);
}

bool TextChanged(const QuestModel& model, const QuestTexts& texts, int slot) {
  return texts[slot] != model.loadedTexts[slot];
}

}  // namespace

void ReadHeaderPointers(const QuestImage& image, QuestModel& model) {
  ReadFields<kHeaderLinks>(image, 0, model);
  // Both tables are reached through an extra word.
  model.textTableOffset = ReadLink(image, model.textTablePointer);
  model.questNameOffset = TextTableSlot(image, model.textTableOffset, kQuestNameText);
  model.successConditionOffset = TextTableSlot(image, model.textTableOffset, kSuccessConditionText);
  model.failureConditionOffset = TextTableSlot(image, model.textTableOffset, kFailureConditionText);
  model.requestOffset = TextTableSlot(image, model.textTableOffset, kRequestText);
  model.mainMonsterOffset = TextTableSlot(image, model.textTableOffset, kMainMonstersText);
  model.clientOffset = TextTableSlot(image, model.textTableOffset, kClientText);
  model.mapTableOffset = ReadLink(image, model.mapTablePointer);
  ReadRewardGroupTable(image, model);
}

void DecodeQuestImage(const QuestImage& image, QuestModel& model) {
  ReadHeaderPointers(image, model);
  DecodeSupplyList(image, model);
  DecodeRewardLists(image, model);
  DecodeSmallMonsterSections(image, model);
  DecodeLargeMonsterSection(image, model);
  DecodeBasicData(image, model);
  MeasureTexts(image, model);
}

namespace {

// The stored bytes of every changed text (nothing for an untouched one), or
// the first changed text that does not fit its room.
using ChangedTextBytes = std::array<std::optional<std::string>, kTextCount>;

std::optional<Error> EncodeChangedTexts(const QuestModel& model, const QuestTexts& texts, ChangedTextBytes& bytes) {
  for (int slot : kTextWriteOrder) {
    if (!TextChanged(model, texts, slot)) continue;
    bytes[slot] = EncodeQuestTextBytes(texts[slot]);
    const auto length = static_cast<std::int64_t>(bytes[slot]->size());
    const std::int64_t room = model.textRoom[slot];
    if (length + 1 > room) {
      Error error{.code = ErrorCode::TextTooLong, .path = fields::TextPath(slot)};
      error.value = length;
      error.max = room;
      return error;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Error> CheckQuestTexts(const QuestModel& model, const QuestTexts& texts) {
  ChangedTextBytes bytes;
  return EncodeChangedTexts(model, texts, bytes);
}

std::optional<Error> EncodeQuestImage(QuestImage& image, const QuestModel& model, const QuestTexts& texts) {
  // Each changed text is converted once: the bytes checked are the bytes written.
  ChangedTextBytes bytes;
  if (auto error = EncodeChangedTexts(model, texts, bytes)) return error;
  EncodeBasicData(image, model);
  const auto offsets = TextOffsets(model);
  for (int slot : kTextWriteOrder) {
    if (!bytes[slot]) continue;  // an untouched text keeps its bytes as read
    WriteQuestTextBytes(*bytes[slot], image, offsets[slot], static_cast<std::size_t>(model.textRoom[slot]));
  }
  EncodeSupplyList(image, model);
  EncodeRewardLists(image, model);
  EncodeSmallMonsterSections(image, model);
  EncodeLargeMonsterSection(image, model);
  return std::nullopt;
}

namespace {

bool InRange(std::size_t i, std::size_t from, std::size_t size) { return i >= from && i < from + size; }

}  // namespace

QuestImage LoadedEncode(const QuestImage& image, const QuestModel& loaded) {
  QuestImage encoded = image;
  EncodeQuestImage(encoded, loaded, loaded.loadedTexts);  // texts as loaded are left as read
  return encoded;
}

std::optional<Error> EncodeQuestEdits(QuestImage& image, const QuestModel& loaded, const QuestTexts& loadedTexts,
                                      const QuestModel& edited, const QuestTexts& editedTexts,
                                      const QuestImage* encodedAsLoaded) {
  QuestImage asLoaded = encodedAsLoaded ? *encodedAsLoaded : image;
  if (!encodedAsLoaded)
    if (auto error = EncodeQuestImage(asLoaded, loaded, loadedTexts)) return error;
  // The identifier lists follow the rows the edits add, remove or change.
  const QuestModel followed = WithIdentifierLists(loaded, edited);
  QuestImage asEdited = WithListLengths(image, loaded, followed);
  if (auto error = EncodeQuestImage(asEdited, followed, editedTexts)) return error;
  // The file-name field is rewritten on every save; an edited time limit is
  // written whole, even where some of its bytes equal the old value's.
  // Where a section written later covers these bytes, they stay as that
  // section leaves them.
  QuestImage rewritten = image;
  WriteQuestFileName(rewritten, loaded.questNumber);
  const bool timeEdited = edited.timeLimit != loaded.timeLimit;
  WriteField(rewritten, kTimeLimitField.at, kTimeLimitField.width, edited.timeLimit);
  for (std::size_t i = 0; i < kQuestImageSize; ++i) {
    if (asEdited[i] != asLoaded[i]) {
      image[i] = asEdited[i];
    } else if (InRange(i, kQuestFileNameAt, kQuestFileNameSize) && asLoaded[i] == rewritten[i]) {
      image[i] = rewritten[i];
    } else if (timeEdited && InRange(i, kTimeLimitField.at, BytesOf(kTimeLimitField.width)) &&
               asEdited[i] == rewritten[i]) {
      image[i] = rewritten[i];
    }
  }
  return std::nullopt;
}

void WriteQuestFileName(QuestImage& image, std::int32_t questNumber) {
  std::string digits = std::to_string(questNumber);
  if (digits.size() > 5) return;  // a longer number has no five-character name
  std::string name = "m";
  name.append(5 - digits.size(), '0').append(digits).append(".mi");
  // No terminator: the bytes after the name keep what was read.
  for (std::size_t i = 0; i < name.size(); ++i)
    WriteU8(image, kQuestFileNameAt + i, static_cast<std::uint8_t>(name[i]));
}

int EventTypePosition(std::uint8_t code) {
  for (std::size_t i = 0; i < kEventTypeCodes.size(); ++i)
    if (kEventTypeCodes[i] == code) return static_cast<int>(i);
  return 0;
}

std::uint8_t EventTypeCode(int position) {
  if (position < 0 || position >= static_cast<int>(kEventTypeCodes.size())) return 1;
  return kEventTypeCodes[position];
}

bool IsEventTypeCode(std::uint8_t code) {
  return std::find(kEventTypeCodes.begin(), kEventTypeCodes.end(), code) != kEventTypeCodes.end();
}

}  // namespace orba
