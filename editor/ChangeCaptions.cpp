/*
 * Turns a change's field path into the caption a user knows from the controls, and a whole change
 * into one line of text. ChangeLine takes the caption from FieldCaption and both values from
 * ChangeValueText. FieldCaption tries the text slots first, then splits the path into name,
 * indices and rest; the row and area helpers put the row number, counted from 1, before the column
 * caption that Lookup finds. A path of no form handled here comes back unchanged.
 */
#include "editor/ChangeCaptions.h"

#include <QCoreApplication>
#include <charconv>
#include <span>
#include <string_view>
#include <vector>

#include "editor/FieldCaptions.h"
#include "editor/TextConversion.h"
#include "quest/QuestFields.h"

namespace {

// Must equal the context in the QT_TRANSLATE_NOOP marks: under another one translate finds no
// entry and returns the source text.
constexpr const char* kContext = "FieldCaptions";

// The bytes the format rewrites from the quest number: no control edits them.
constexpr const char* kFileNameKey = "fileName";
constexpr const char* kFileNameCaption = QT_TRANSLATE_NOOP("FieldCaptions", "クエストのファイル名");

// The entries of the reward group selector 「種別」.
constexpr const char* kRewardGroupNames[orba::kRewardGroups] = {
    QT_TRANSLATE_NOOP("FieldCaptions", "基本報酬"),   QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬１"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬２"), QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬３"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬４"), QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬５"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬６"),
};

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

// The caption of the control of the field `shape` (FieldCaptions.h), or
// `key` as it is where no control edits it.
QString Lookup(const std::string& shape, std::string_view key) {
  const QString caption = ControlCaption(shape);
  return caption.isEmpty() ? QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())) : caption;
}

// "rewards[0][2].itemId" -> name "rewards", indices {0, 2}, rest "itemId".
struct PathParts {
  // Both views point into the string given to Split, which must outlive them.
  std::string_view name;
  std::vector<int> indices;
  std::string_view rest;
};

// Reads only the indices right after the name: "areas[1].spawns[0].x" gives "areas", {1} and
// "spawns[0].x", which AreaCaption splits again. Without '.' or '[' the position is npos, so the
// name is the whole path and both later steps are skipped.
PathParts Split(std::string_view path) {
  PathParts parts;
  std::size_t at = path.find_first_of(".[");
  parts.name = path.substr(0, at);
  while (at < path.size() && path[at] == '[') {
    int index = 0;
    const auto [end, error] = std::from_chars(path.data() + at + 1, path.data() + path.size(), index);
    // A malformed index ends the reading with the rest left empty: "rewards[0][x].count" keeps
    // {0}, fits no form in FieldCaption and is shown as the raw path.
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

// The row with the caption of its field `key`; `list` is the shape of the row ("supply[]").
QString WithColumn(const QString& row, std::string_view list, std::string_view key) {
  return key.empty() ? row : row + u' ' + Lookup(std::string(list) + "." + std::string(key), key);
}

QString AreaCaption(int k, std::string_view rest) {
  const QString area = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "小型モンスター エリア %1")).arg(k + 1);
  if (rest.empty()) return area;
  const PathParts member = Split(rest);
  const QString of = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 の %2"));
  if (member.name == orba::fields::kSpawnsKey && member.indices.size() == 1) {
    const QString row = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 行目")).arg(member.indices[0] + 1);
    return of.arg(area, WithColumn(row, "areas[].spawns[]", member.rest));
  }
  // The shape drops the area's index, since the caption is the same for each area.
  return of.arg(area, Lookup("areas[]." + std::string(rest), rest));
}

}  // namespace

QString FieldCaption(const std::string& path) {
  if (const int slot = orba::fields::TextSlotOfPath(path); slot >= 0) return TextCaption(slot);
  const PathParts parts = Split(path);
  const std::vector<int>& at = parts.indices;
  if (at.empty() && parts.rest.empty())
    return parts.name == kFileNameKey ? Tr(kFileNameCaption) : Lookup(std::string(parts.name), parts.name);
  if (parts.name == "supply" && at.size() == 1)
    return WithColumn(Row(Tr(QT_TRANSLATE_NOOP("FieldCaptions", "支給品")), at[0]), "supply[]", parts.rest);
  // from_chars accepts a minus sign, so both bounds are checked before the index reaches
  // kRewardGroupNames.
  if (parts.name == "rewards" && at.size() == 2 && at[0] >= 0 && at[0] < orba::kRewardGroups) {
    const QString list = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "報酬 %1")).arg(Tr(kRewardGroupNames[at[0]]));
    return WithColumn(Row(list, at[1]), "rewards[][]", parts.rest);
  }
  if (parts.name == "largeMonsters" && at.size() == 1)
    return WithColumn(Row(Tr(QT_TRANSLATE_NOOP("FieldCaptions", "大型モンスター")), at[0]), "largeMonsters[]",
                      parts.rest);
  if (parts.name == "areas" && at.size() == 1) return AreaCaption(at[0], parts.rest);
  return QString::fromStdString(path);
}

QString ChangeValueText(const orba::ChangeValue& value, const std::string& name) {
  if (std::holds_alternative<std::monostate>(value)) return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "（なし）"));
  return QString::fromStdString(orba::FormatChangeValue(value, name));
}

QString ChangeLine(const orba::QuestChange& change) {
  // One arg call fills all three places in a single pass, so a "%2" inside a caption or value
  // stays as text.
  return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1: %2 → %3"))
      .arg(FieldCaption(change.path), ChangeValueText(change.before, change.beforeName),
           ChangeValueText(change.after, change.afterName));
}
