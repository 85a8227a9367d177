#include "editor/ChangeCaptions.h"

#include <QCoreApplication>
#include <charconv>
#include <span>
#include <string_view>
#include <vector>

#include "editor/TextConversion.h"
#include "quest/QuestFields.h"

namespace {

constexpr const char* kContext = "FieldCaptions";

struct Caption {
  const char* key;
  const char* text;
};

// The header fields by the labels of their edits on the basic-data page
// (editor/Unit1.ui).
constexpr Caption kHeaderCaptions[] = {
    {"questNumber", QT_TRANSLATE_NOOP("FieldCaptions", "クエスト番号")},
    {"timeLimit", QT_TRANSLATE_NOOP("FieldCaptions", "時間(分)")},
    {"contractFee", QT_TRANSLATE_NOOP("FieldCaptions", "契約金")},
    {"rewardMoney", QT_TRANSLATE_NOOP("FieldCaptions", "報酬金")},
    {"penaltyFee", QT_TRANSLATE_NOOP("FieldCaptions", "罰則金")},
    {"gPoint", QT_TRANSLATE_NOOP("FieldCaptions", "GP")},
    {"starLevel", QT_TRANSLATE_NOOP("FieldCaptions", "クエストLv")},
    {"place", QT_TRANSLATE_NOOP("FieldCaptions", "指定地（表示用）")},
    {"specialCondition", QT_TRANSLATE_NOOP("FieldCaptions", "特殊条件")},
    {"eventType", QT_TRANSLATE_NOOP("FieldCaptions", "イベント種別")},
    // Not a field of the page: the bytes the format rewrites from the quest number.
    {"fileName", QT_TRANSLATE_NOOP("FieldCaptions", "クエストのファイル名")},
};

// The column headers of the supply and reward grids.
constexpr Caption kItemColumns[] = {
    {"itemId", QT_TRANSLATE_NOOP("FieldCaptions", "アイテム")},
    {"count", QT_TRANSLATE_NOOP("FieldCaptions", "個数")},
    {"probability", QT_TRANSLATE_NOOP("FieldCaptions", "確率(%)")},
};

// The column headers of both monster grids.
constexpr Caption kMonsterColumns[] = {
    {"monsterId", QT_TRANSLATE_NOOP("FieldCaptions", "出現モンスター")},
    {"count", QT_TRANSLATE_NOOP("FieldCaptions", "匹数")},
    {"areaId", QT_TRANSLATE_NOOP("FieldCaptions", "出現マップ")},
    {"x", QT_TRANSLATE_NOOP("FieldCaptions", "Ｘ座標")},
    {"y", QT_TRANSLATE_NOOP("FieldCaptions", "Ｙ座標")},
    {"z", QT_TRANSLATE_NOOP("FieldCaptions", "Ｚ座標")},
    {"angle", QT_TRANSLATE_NOOP("FieldCaptions", "角度")},
    {"special", QT_TRANSLATE_NOOP("FieldCaptions", "備考")},
};

// The entries of the reward group selector 「種別」.
constexpr const char* kRewardGroupNames[orba::kRewardGroups] = {
    QT_TRANSLATE_NOOP("FieldCaptions", "基本報酬"),   QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬１"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬２"), QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬３"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬４"), QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬５"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬６"),
};

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

QString Lookup(std::span<const Caption> captions, std::string_view key) {
  for (const Caption& caption : captions)
    if (key == caption.key) return Tr(caption.text);
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// "rewards[0][2].itemId" -> name "rewards", indices {0, 2}, rest "itemId".
struct PathParts {
  std::string_view name;
  std::vector<int> indices;
  std::string_view rest;
};

PathParts Split(std::string_view path) {
  PathParts parts;
  std::size_t at = path.find_first_of(".[");
  parts.name = path.substr(0, at);
  while (at < path.size() && path[at] == '[') {
    int index = 0;
    const auto [end, error] = std::from_chars(path.data() + at + 1, path.data() + path.size(), index);
    if (error != std::errc() || end == path.data() + path.size() || *end != ']') break;
    parts.indices.push_back(index);
    at = static_cast<std::size_t>(end - path.data()) + 1;
  }
  if (at < path.size() && path[at] == '.') parts.rest = path.substr(at + 1);
  return parts;
}

// 「支給品 3 行目」 for row index 2 of `list`.
QString Row(const QString& list, int index) {
  return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 %2 行目")).arg(list).arg(index + 1);
}

QString WithColumn(const QString& row, std::span<const Caption> columns, std::string_view key) {
  return key.empty() ? row : row + u' ' + Lookup(columns, key);
}

QString AreaCaption(int k, std::string_view rest) {
  const QString area = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "小型モンスター エリア %1")).arg(k + 1);
  if (rest.empty()) return area;
  const PathParts member = Split(rest);
  const QString of = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 の %2"));
  if (member.name == orba::fields::kSpawnsKey && member.indices.size() == 1) {
    const QString row = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 行目")).arg(member.indices[0] + 1);
    return of.arg(area, WithColumn(row, kMonsterColumns, member.rest));
  }
  return of.arg(area, Lookup(kMonsterColumns, rest));
}

}  // namespace

QString FieldCaption(const std::string& path) {
  if (const int slot = orba::fields::TextSlotOfPath(path); slot >= 0) return kTextLabels[slot];
  const PathParts parts = Split(path);
  const std::vector<int>& at = parts.indices;
  if (at.empty() && parts.rest.empty()) return Lookup(kHeaderCaptions, parts.name);
  if (parts.name == "supply" && at.size() == 1)
    return WithColumn(Row(Tr(QT_TRANSLATE_NOOP("FieldCaptions", "支給品")), at[0]), kItemColumns, parts.rest);
  if (parts.name == "rewards" && at.size() == 2 && at[0] >= 0 && at[0] < orba::kRewardGroups) {
    const QString list = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "報酬 %1")).arg(Tr(kRewardGroupNames[at[0]]));
    return WithColumn(Row(list, at[1]), kItemColumns, parts.rest);
  }
  if (parts.name == "largeMonsters" && at.size() == 1)
    return WithColumn(Row(Tr(QT_TRANSLATE_NOOP("FieldCaptions", "大型モンスター")), at[0]), kMonsterColumns,
                      parts.rest);
  if (parts.name == "areas" && at.size() == 1) return AreaCaption(at[0], parts.rest);
  return QString::fromStdString(path);
}

QString ChangeValueText(const orba::ChangeValue& value, const std::string& name) {
  if (std::holds_alternative<std::monostate>(value)) return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "（なし）"));
  return QString::fromStdString(orba::FormatChangeValue(value, name));
}

QString ChangeLine(const orba::QuestChange& change) {
  return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1: %2 → %3"))
      .arg(FieldCaption(change.path), ChangeValueText(change.before, change.beforeName),
           ChangeValueText(change.after, change.afterName));
}
