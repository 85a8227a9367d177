/*
 * Resets a model and its image before a load, and gathers the text offsets.
 */
#include "quest/QuestModel.h"

namespace orba {

void PrepareForLoad(QuestModel& model, QuestImage& image) {
  model = QuestModel{};
  image.fill(0);
}

// TextSlot order, not field order: clientOffset comes last.
std::array<std::int32_t, kTextCount> TextOffsets(const QuestModel& model) {
  return {model.questNameOffset, model.successConditionOffset, model.failureConditionOffset,
          model.requestOffset,   model.mainMonsterOffset,      model.clientOffset};
}

}  // namespace orba
