#pragma once
// Small helpers shared by the codec tests.

#include <set>
#include <string>
#include <vector>

#include "codec/QuestCodec.h"
#include "quest/QuestModel.h"
#include "util/QuestBuilder.h"

namespace orba::test {

inline QuestModel Decode(const QuestImage& image) {
  QuestModel model;
  DecodeQuestImage(image, model);
  return model;
}

// Encodes the model with its texts as loaded (an unedited save).
inline QuestImage EncodeUnedited(QuestImage image, const QuestModel& model) {
  EncodeQuestImage(image, model, model.loadedTexts);
  return image;
}

// The image with the quest file-name field as a save writes it.
inline QuestImage WithFileName(QuestImage image, int questNumber) {
  WriteQuestFileName(image, questNumber);
  return image;
}

inline std::vector<std::size_t> ChangedOffsets(const QuestImage& before, const QuestImage& after) {
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) changed.push_back(i);
  return changed;
}

inline std::vector<std::uint8_t> BytesAt(const QuestImage& image, std::size_t offset, std::size_t length) {
  return {image.begin() + offset, image.begin() + offset + length};
}

}  // namespace orba::test
