/*
 * Copies, pastes, deletes and duplicates rows by way of the quest's JSON. Each operation builds a
 * QuestRows, a JSON snapshot of the quest. Copies read from it, while row edits change the
 * snapshot and hand the affected lists to the document through Apply, as one undo step. The
 * document is untouched until then, so an operation can give up at any earlier point without
 * undoing anything. Operations that edit return a message when refused, and no value otherwise.
 */
#include "editor/RowClipboard.h"

#include <QCoreApplication>
#include <QMimeData>
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "document/StrictJson.h"
#include "editor/EditorDocument.h"
#include "editor/GridModels.h"
#include "sections/SpawnLists.h"

namespace {

using orba::Json;
using List = GridRows::List;

// Callers wrap their literals in QT_TRANSLATE_NOOP, because the translation tools can't collect a
// string passed on through a variable.
QString Tr(const char* text) { return QCoreApplication::translate("RowClipboard", text); }

// The key of a list in the quest's JSON and its label on the clipboard. "spawns" is no top-level
// key: those rows lie inside each area, which Edit() allows for.
const char* ListKey(List list) {
  switch (list) {
    case List::Supply: return "supply";
    case List::Rewards: return "rewards";
    case List::LargeMonsters: return "largeMonsters";
    case List::Spawns: return "spawns";
  }
  return "";
}

// For the small monsters this is the limit of one area, not of the whole grid.
int Capacity(List list) {
  switch (list) {
    case List::Supply: return orba::kSupplyRows;
    case List::Rewards: return orba::kRewardRows;
    case List::LargeMonsters:
    case List::Spawns: return orba::kSpawnRows;
  }
  return 0;
}

QString ListCaption(List list) {
  switch (list) {
    case List::Supply: return Tr(QT_TRANSLATE_NOOP("RowClipboard", "支給品"));
    case List::Rewards: return Tr(QT_TRANSLATE_NOOP("RowClipboard", "報酬"));
    case List::LargeMonsters: return Tr(QT_TRANSLATE_NOOP("RowClipboard", "大型モンスター"));
    case List::Spawns: return Tr(QT_TRANSLATE_NOOP("RowClipboard", "エリアの小型モンスター"));
  }
  return {};
}

// One list of the quest's JSON as a grid shows it: `area` is the area of
// the small monsters' list (-1 for the other lists).
struct ListPlace {
  int area = -1;
  friend bool operator<(const ListPlace& a, const ListPlace& b) { return a.area < b.area; }
};

// The quest's JSON, and the lists in it a grid's rows stand in.
class QuestRows {
 public:
  // Keeps references to the model and the grid, so it must not outlive either; each operation uses
  // it as a local.
  QuestRows(const orba::QuestDocument& quest, const GridRows& grid)
      : model_(quest.model()), grid_(grid), json_(orba::QuestToJson(quest.model(), quest.image())) {}

  Json& json() { return json_; }

  // The reference points into the snapshot, so writing through it changes what Edit() returns.
  Json& Rows(ListPlace place) {
    switch (grid_.list) {
      case List::Supply: return json_["supply"];
      case List::Rewards: return json_["rewards"][static_cast<std::size_t>(grid_.group)];
      case List::LargeMonsters: return json_["largeMonsters"];
      case List::Spawns: return json_["areas"][static_cast<std::size_t>(place.area)]["spawns"];
    }
    return json_;
  }

  // Where grid row `r` (from 0) stands: its list and its row there; nothing
  // for a row that holds no row of a list.
  std::optional<std::pair<ListPlace, int>> Locate(int r) {
    // Outside the small monsters' grid, a grid row is the list's row of the same number. That grid
    // runs through the areas, so its row numbers have to be translated.
    if (grid_.list != List::Spawns) {
      if (r < 0 || r >= static_cast<int>(Rows({}).size())) return std::nullopt;
      return std::pair{ListPlace{}, r};
    }
    if (r < 0 || r >= std::min(model_.smallRowTotal, PlacementGridModel::kAreaGridRows)) return std::nullopt;
    return std::pair{ListPlace{orba::AreaOfFlatRow(model_, r)}, orba::RowOfFlatRow(model_, r)};
  }

  // The selected rows that hold a row, by list, ascending.
  std::map<ListPlace, std::vector<int>> Selected() {
    // The rows keep the order of grid_.selected, which is not sorted here. It must be ascending
    // and without repeats: pasting starts at the first, deleting goes from the last, and
    // duplicating inserts after the last.
    std::map<ListPlace, std::vector<int>> selected;
    for (const int r : grid_.selected)
      if (const auto at = Locate(r)) selected[at->first].push_back(at->second);
    return selected;
  }

  // The edit that sets the list(s) to what json() holds now.
  Json Edit() const {
    // Small monsters can be set only as part of their areas, so the whole "areas" array is sent.
    // For rewards, all groups go along with the edited one.
    const char* key = grid_.list == List::Spawns ? "areas" : ListKey(grid_.list);
    return Json{{key, json_[key]}};
  }

  int areas() const { return model_.areaCount; }

 private:
  const orba::QuestModel& model_;
  const GridRows& grid_;
  Json json_;
};

// The text is indented for reading in other programs; the program's own type holds the compact
// form. The caller owns the returned object.
QMimeData* MimeOf(const Json& text, const QString& type, const Json& own) {
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(text.dump(2)));
  data->setData(type, QByteArray::fromStdString(own.dump()));
  return data;
}

QMimeData* RowsMime(List list, const Json& rows) {
  return MimeOf(rows, RowClipboard::kRowsMimeType, Json{{"list", ListKey(list)}, {"rows", rows}});
}

// The JSON `data` holds: under `type`, else as text.
std::optional<Json> ReadJson(const QMimeData& data, const QString& type) {
  // The program's own type wins over the text. The text lets rows written or edited elsewhere be
  // pasted.
  const QByteArray own = data.data(type);
  const std::string text = own.isEmpty() ? data.text().toStdString() : own.toStdString();
  if (text.empty()) return std::nullopt;
  auto parsed = orba::ParseStrictJson(text);
  if (auto* json = std::get_if<Json>(&parsed)) return std::move(*json);
  return std::nullopt;
}

// The rows of `data`: the program's own, or text that is an array of rows.
std::optional<Json> ReadRows(const QMimeData& data) {
  std::optional<Json> json = ReadJson(data, RowClipboard::kRowsMimeType);
  if (!json) return std::nullopt;
  // Only the rows are taken, not the "list" label beside them. Rows from another kind of list get
  // this far and are left to ApplyEdits to judge.
  if (json->is_object() && json->contains("rows")) json = (*json)["rows"];
  if (!json->is_array() || json->empty()) return std::nullopt;
  return json;
}

// A quick test to tell a quest from an array of rows. The contents are checked when the edit is
// applied.
bool IsQuest(const Json& json) { return json.is_object() && json.contains("supply") && json.contains("areas"); }

QString Refused(const QString& what, const orba::EditError& error) {
  const QString where = QString::fromStdString(error.path);
  return what + u'\n' + (where.isEmpty() ? QString() : where + QStringLiteral(": ")) +
         QString::fromStdString(error.message);
}

QString OverCapacity(List list, int rows) {
  return Tr(QT_TRANSLATE_NOOP("RowClipboard",
                              "%1 の行は %2 行までです（この操作で %3 行になります）。何も変えていません。"))
      .arg(ListCaption(list))
      .arg(Capacity(list))
      .arg(rows);
}

// Runs `edit` through the document as one undo step named `step`; the
// tool's refusal, under `refused`, when it changes nothing.
std::optional<QString> Apply(EditorDocument& document, const Json& edit, const QString& refused, const QString& step) {
  std::optional<orba::EditError> error;
  // The lambda fills `error` by reference, and it is read right after the step has run.
  document.RunAsOneStep(step, [&] { error = document.ApplyEdits(edit); });
  if (error) return Refused(refused, *error);
  return std::nullopt;
}

}  // namespace

const QString RowClipboard::kRowsMimeType = QStringLiteral("application/x-orba2-quest-rows+json");
const QString RowClipboard::kQuestMimeType = QStringLiteral("application/x-orba2-quest+json");

// Gives null when the selection holds no row, so the caller has to test the result.
QMimeData* RowClipboard::CopyRows(const GridRows& grid) const {
  QuestRows quest(document_.quest(), grid);
  Json rows = Json::array();
  for (auto& [place, indices] : quest.Selected())
    for (const int i : indices) rows.push_back(quest.Rows(place)[static_cast<std::size_t>(i)]);
  return rows.empty() ? nullptr : RowsMime(grid.list, rows);
}

// For small monsters the areas are joined into one array in their order, and which area a row came
// from is lost. An empty list is copied as an empty array, which ReadRows won't paste.
QMimeData* RowClipboard::CopyList(const GridRows& grid) const {
  QuestRows quest(document_.quest(), grid);
  Json rows = Json::array();
  if (grid.list == List::Spawns) {
    for (int k = 0; k < quest.areas(); ++k)
      for (const Json& row : quest.Rows({k})) rows.push_back(row);
  } else {
    rows = quest.Rows({});
  }
  return RowsMime(grid.list, rows);
}

QMimeData* RowClipboard::CopyQuest() const {
  const Json quest = orba::QuestToJson(document_.quest().model(), document_.quest().image());
  return MimeOf(quest, kQuestMimeType, quest);
}

bool RowClipboard::HoldsQuest(const QMimeData& data) {
  const std::optional<Json> json = ReadJson(data, kQuestMimeType);
  return json && IsQuest(*json);
}

// Overwrites from the first selected row on and appends what goes beyond the list's end. With no
// row selected, everything is appended.
std::optional<QString> RowClipboard::PasteRows(const QMimeData& data, const GridRows& grid) {
  const std::optional<Json> pasted = ReadRows(data);
  if (!pasted) return Tr(QT_TRANSLATE_NOOP("RowClipboard", "クリップボードに貼り付けられる行がありません。"));
  QuestRows quest(document_.quest(), grid);
  const auto selected = quest.Selected();
  ListPlace place;
  if (!selected.empty()) {
    // Where the selection spans several areas, only the first one receives rows.
    place = selected.begin()->first;
  } else if (grid.list == List::Spawns) {
    // Below the placements: at the end of the last area's.
    if (quest.areas() == 0) return Tr(QT_TRANSLATE_NOOP("RowClipboard", "このクエストにはエリアがありません。"));
    place = {quest.areas() - 1};
  }
  Json& rows = quest.Rows(place);
  const std::size_t start = selected.empty() ? rows.size() : static_cast<std::size_t>(selected.begin()->second.front());
  const std::size_t end = start + pasted->size();
  // `end` is the list's new length if the paste reaches past its old end. Pasting 4 rows at row 3
  // of a list of 5 overwrites rows 3 and 4 and appends two, which makes 7.
  if (end > static_cast<std::size_t>(Capacity(grid.list))) return OverCapacity(grid.list, static_cast<int>(end));
  for (std::size_t i = 0; i < pasted->size(); ++i) {
    if (start + i < rows.size()) {
      rows[start + i] = (*pasted)[i];
    } else {
      rows.push_back((*pasted)[i]);
    }
  }
  return Apply(document_, quest.Edit(), Tr(QT_TRANSLATE_NOOP("RowClipboard", "行を貼り付けられません。")),
               Tr(QT_TRANSLATE_NOOP("RowClipboard", "行の貼り付け")));
}

std::optional<QString> RowClipboard::PasteQuest(const QMimeData& data) {
  const std::optional<Json> quest = ReadJson(data, kQuestMimeType);
  if (!quest || !IsQuest(*quest))
    return Tr(QT_TRANSLATE_NOOP("RowClipboard", "クリップボードにクエストがありません。"));
  return Apply(document_, *quest, Tr(QT_TRANSLATE_NOOP("RowClipboard", "クエストを貼り付けられません。")),
               Tr(QT_TRANSLATE_NOOP("RowClipboard", "クエストの貼り付け")));
}

std::optional<QString> RowClipboard::DeleteRows(const GridRows& grid) {
  QuestRows quest(document_.quest(), grid);
  const auto selected = quest.Selected();
  // An empty selection returns like a success, without adding an undo step.
  if (selected.empty()) return std::nullopt;
  for (const auto& [place, indices] : selected) {
    Json& rows = quest.Rows(place);
    // From the last row to the first, so that the rows still to go keep their numbers. Erasing row
    // 1 before row 3 would move row 3 to 2.
    for (auto i = indices.rbegin(); i != indices.rend(); ++i) rows.erase(static_cast<std::size_t>(*i));
  }
  return Apply(document_, quest.Edit(), Tr(QT_TRANSLATE_NOOP("RowClipboard", "行を削除できません。")),
               Tr(QT_TRANSLATE_NOOP("RowClipboard", "行の削除")));
}

std::optional<QString> RowClipboard::DuplicateRows(const GridRows& grid) {
  QuestRows quest(document_.quest(), grid);
  const auto selected = quest.Selected();
  if (selected.empty()) return std::nullopt;
  for (const auto& [place, indices] : selected) {
    Json& rows = quest.Rows(place);
    // The copies are collected apart from the list, since a range to insert must not come from the
    // array it goes into.
    Json copies = Json::array();
    for (const int i : indices) copies.push_back(rows[static_cast<std::size_t>(i)]);
    // All copies go together behind the area's last selected row: with A and C selected, A B C D
    // becomes A B C A C D.
    const auto after = rows.begin() + indices.back() + 1;
    rows.insert(after, copies.begin(), copies.end());
    // Returning in the middle of the loop is harmless, because only the snapshot has been changed
    // so far.
    if (rows.size() > static_cast<std::size_t>(Capacity(grid.list)))
      return OverCapacity(grid.list, static_cast<int>(rows.size()));
  }
  return Apply(document_, quest.Edit(), Tr(QT_TRANSLATE_NOOP("RowClipboard", "行を複製できません。")),
               Tr(QT_TRANSLATE_NOOP("RowClipboard", "行の複製")));
}
