#include "editor/ChangeCaptions.h"

#include <QCoreApplication>
#include <span>
#include <string_view>

#include "editor/FieldCaptions.h"
#include "editor/TextConversion.h"
#include "quest/FieldPath.h"
#include "quest/QuestFields.h"

namespace {

using orba::fields::FieldPath;
using orba::fields::Part;
using orba::fields::ShapeOf;

constexpr const char* kContext = "FieldCaptions";

// The bytes the format rewrites from the quest number: no control edits them.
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

// 「支給品 3 行目」 for row index 2 of `list`.
QString Row(const QString& list, int index) {
  return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 %2 行目")).arg(list).arg(index + 1);
}

// The row with the caption of its field `key`; `list` is the shape of the row ("supply[]").
QString WithColumn(const QString& row, const std::string& list, const char* key) {
  return key ? row + u' ' + Lookup(list + "." + key, key) : row;
}

// 「小型モンスター エリア 2」, or a member of it: 「… の 出現マップ」, 「… の 3 行目 Ｘ座標」.
QString AreaCaption(const FieldPath& path) {
  const int area = path.part == Part::Spawns ? path.outer : path.row;
  const QString caption = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "小型モンスター エリア %1")).arg(area + 1);
  const QString of = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 の %2"));
  if (path.part == Part::Spawns) {
    if (path.row < 0) return of.arg(caption, QString::fromLatin1(orba::fields::kSpawnsKey));
    const QString row = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 行目")).arg(path.row + 1);
    return of.arg(caption, WithColumn(row, ShapeOf({Part::Spawns, 0, 0}), path.key));
  }
  return path.key ? of.arg(caption, Lookup(ShapeOf(path), path.key)) : caption;
}

}  // namespace

QString FieldCaption(const std::string& path) {
  const auto parsed = orba::fields::ParseFieldPath(path);
  if (!parsed) return QString::fromStdString(path);
  const FieldPath& at = *parsed;
  switch (at.part) {
    case Part::Header:
      return at.key == std::string_view(orba::fields::kFileNameKey) ? Tr(kFileNameCaption) : Lookup(path, at.key);
    case Part::Text: return TextCaption(at.row);
    case Part::Supply:
      if (at.row < 0) break;
      return WithColumn(Row(Tr(QT_TRANSLATE_NOOP("FieldCaptions", "支給品")), at.row), ShapeOf({at.part, -1, 0}), at.key);
    case Part::Rewards: {
      if (at.outer < 0 || at.outer >= orba::kRewardGroups || (at.row < 0 && at.key)) break;
      const QString list = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "報酬 %1")).arg(Tr(kRewardGroupNames[at.outer]));
      if (at.row < 0) return list;  // the group's list as a whole
      return WithColumn(Row(list, at.row), ShapeOf({at.part, 0, 0}), at.key);
    }
    case Part::LargeMonsters:
      if (at.row < 0) {
        if (at.key) break;
        return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "大型モンスター"));  // the section as a whole
      }
      return WithColumn(Row(Tr(QT_TRANSLATE_NOOP("FieldCaptions", "大型モンスター")), at.row), ShapeOf({at.part, -1, 0}),
                        at.key);
    case Part::Areas:
      if (at.row < 0) break;
      return AreaCaption(at);
    case Part::Spawns: return AreaCaption(at);
  }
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
