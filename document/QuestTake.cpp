#include "document/QuestTake.h"

#include <optional>

#include "quest/QuestWalk.h"

namespace orba {

std::vector<TakeRefusal> TakeQuestValues(QuestDocument& document, const QuestModel& model, const QuestTexts& texts,
                                         StoredValueRule rule) {
  using namespace fields;
  std::vector<TakeRefusal> refused;
  // The walk reads a copy: the document's model changes as the counts are set.
  const QuestModel current = document.model();
  ForEachList(
      [&](const auto&, const FieldPath& path, auto now, auto wanted) {
        if (!wanted.count || now.Held() == wanted.Held()) return;
        const std::string list = ToString(path);
        const RowOutcome outcome = document.SetRowCount(list, wanted.Held());
        if (outcome.refusal != RowRefusal::None) refused.push_back({list, outcome.refusal, {}, wanted.Held(), 0});
      },
      current, model);
  ForEachField(
      [&](const FieldPath& path, const auto& field, const ListShape*, auto wanted) {
        if (!wanted.record) return;
        const std::string name = ToString(path);
        const std::int64_t value = field.Get(*wanted.record);
        // A row of a list whose count was refused is named by that refusal.
        const std::optional<std::int64_t> now = document.Field(name);
        if (!now || *now == value) return;
        const FieldOutcome outcome = document.SetField(name, value, rule);
        if (outcome.refusal != FieldRefusal::None) refused.push_back({name, RowRefusal::None, outcome, 0, value});
      },
      model);
  for (int slot = 0; slot < kTextCount; ++slot) document.SetText(slot, texts[static_cast<std::size_t>(slot)]);
  return refused;
}

}  // namespace orba
