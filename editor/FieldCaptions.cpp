/*
 * Turns a field path such as "supply[2].count" into the words the editor shows for it. kControls
 * ties a field's shape, its path without row indices, to a control's object name and a caption;
 * FieldControlOf searches it and ControlCaption translates what it finds. FieldCaption parses a
 * full path and puts the name of the row, list or area in front of that caption, with the help of
 * Row, WithColumn and AreaCaption. The tables hold untranslated text that is translated at each
 * call, so a caption follows the language in use at that moment.
 */
#include "editor/FieldCaptions.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <string>

#include "quest/FieldPath.h"
#include "quest/QuestFields.h"
#include "quest/QuestModel.h"

namespace {

// Has to equal the context written in the QT_TRANSLATE_NOOP marks: the translation tools file the
// strings under that literal, and translate looks them up under this one.
constexpr const char* kContext = "FieldCaptions";

// Shapes must be spelled as ShapeOf builds them, or the lookup by path misses them. The glossary
// window walks the table in this order and starts a heading where the section changes, so entries
// of one section have to stay together. A new entry also needs one of the same shape in kMeanings
// (FieldHelp.cpp) to get any help text.
constexpr FieldControl kControls[] = {
    {"questNumber", "QuestNumEdit", QT_TRANSLATE_NOOP("FieldCaptions", "クエスト番号")},
    {"timeLimit", "TimeEdit", QT_TRANSLATE_NOOP("FieldCaptions", "時間(分)")},
    {"contractFee", "KeiyakuEdit", QT_TRANSLATE_NOOP("FieldCaptions", "契約金")},
    {"rewardMoney", "HousyuEdit", QT_TRANSLATE_NOOP("FieldCaptions", "報酬金")},
    {"penaltyFee", "BassokuEdit", QT_TRANSLATE_NOOP("FieldCaptions", "罰則金")},
    {"gPoint", "GPointEdit", QT_TRANSLATE_NOOP("FieldCaptions", "GP")},
    {"starLevel", "StarCombo", QT_TRANSLATE_NOOP("FieldCaptions", "クエストLv")},
    {"place", "PlaceCombo", QT_TRANSLATE_NOOP("FieldCaptions", "指定地（表示用）")},
    {"specialCondition", "TokusyuCombo", QT_TRANSLATE_NOOP("FieldCaptions", "特殊条件")},
    {"eventType", "EventTypeCombo", QT_TRANSLATE_NOOP("FieldCaptions", "イベント種別")},
    // By text slot.
    {"texts.questName", "QuestNameEdit", QT_TRANSLATE_NOOP("FieldCaptions", "クエスト名")},
    {"texts.successCondition", "SeikouJokenMemo", QT_TRANSLATE_NOOP("FieldCaptions", "成功条件")},
    {"texts.failureCondition", "ShippaiJokenMemo", QT_TRANSLATE_NOOP("FieldCaptions", "失敗条件")},
    {"texts.request", "IraiNaiyouMemo", QT_TRANSLATE_NOOP("FieldCaptions", "依頼内容")},
    {"texts.mainMonsters", "MainMonsterEdit", QT_TRANSLATE_NOOP("FieldCaptions", "主なモンスター")},
    {"texts.client", "IrainushiMemo", QT_TRANSLATE_NOOP("FieldCaptions", "依頼主")},
    {"supply[].itemId", "ShikyuCombo", QT_TRANSLATE_NOOP("FieldCaptions", "アイテム")},
    {"supply[].count", "ShikyuKosuEdit", QT_TRANSLATE_NOOP("FieldCaptions", "個数")},
    {"rewards[][].probability", "HousyuKakuritsuEdit", QT_TRANSLATE_NOOP("FieldCaptions", "確率(%)")},
    {"rewards[][].itemId", "HousyuCombo", QT_TRANSLATE_NOOP("FieldCaptions", "アイテム")},
    {"rewards[][].count", "HousyuKosuEdit", QT_TRANSLATE_NOOP("FieldCaptions", "個数")},
    {"largeMonsters[].monsterId", "BossMonsterCombo", QT_TRANSLATE_NOOP("FieldCaptions", "出現モンスター")},
    {"largeMonsters[].count", "BossMonsterSuEdit", QT_TRANSLATE_NOOP("FieldCaptions", "匹数")},
    {"largeMonsters[].areaId", "BossMapCombo", QT_TRANSLATE_NOOP("FieldCaptions", "出現マップ")},
    {"largeMonsters[].special", "BossMonsterSpecialEdit", QT_TRANSLATE_NOOP("FieldCaptions", "備考")},
    {"largeMonsters[].x", "BossMonsterXEdit", QT_TRANSLATE_NOOP("FieldCaptions", "Ｘ座標")},
    {"largeMonsters[].y", "BossMonsterYEdit", QT_TRANSLATE_NOOP("FieldCaptions", "Ｙ座標")},
    {"largeMonsters[].z", "BossMonsterZEdit", QT_TRANSLATE_NOOP("FieldCaptions", "Ｚ座標")},
    {"largeMonsters[].angle", "BossMonsterAEdit", QT_TRANSLATE_NOOP("FieldCaptions", "角度")},
    {"areas[].areaId", "MapCombo", QT_TRANSLATE_NOOP("FieldCaptions", "出現マップ")},
    {"areas[].spawns[].monsterId", "MonsterCombo2", QT_TRANSLATE_NOOP("FieldCaptions", "出現モンスター")},
    {"areas[].spawns[].count", "MonsterSuEdit2", QT_TRANSLATE_NOOP("FieldCaptions", "匹数")},
    {"areas[].spawns[].special", "MonsterSpecialEdit", QT_TRANSLATE_NOOP("FieldCaptions", "備考")},
    {"areas[].spawns[].x", "MonsterXEdit2", QT_TRANSLATE_NOOP("FieldCaptions", "Ｘ座標")},
    {"areas[].spawns[].y", "MonsterYEdit2", QT_TRANSLATE_NOOP("FieldCaptions", "Ｙ座標")},
    {"areas[].spawns[].z", "MonsterZEdit2", QT_TRANSLATE_NOOP("FieldCaptions", "Ｚ座標")},
    {"areas[].spawns[].angle", "MonsterAEdit2", QT_TRANSLATE_NOOP("FieldCaptions", "角度")},
};

using orba::fields::FieldPath;
using orba::fields::Part;
using orba::fields::ShapeOf;

// The bytes the format rewrites from the quest number: no control edits them.
constexpr const char* kFileNameCaption = QT_TRANSLATE_NOOP("FieldCaptions", "クエストのファイル名");

// The entries of the reward group selector 「種別」.
constexpr const char* kRewardGroupNames[orba::kRewardGroups] = {
    QT_TRANSLATE_NOOP("FieldCaptions", "基本報酬"),   QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬１"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬２"), QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬３"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬４"), QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬５"),
    QT_TRANSLATE_NOOP("FieldCaptions", "追加報酬６"),
};

// A text with no translation comes back as it is, so the Japanese source text doubles as the
// fallback.
QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

// The caption of the control of the field `shape` (FieldCaptions.h), or
// `key` as it is where no control edits it.
QString Lookup(const std::string& shape, std::string_view key) {
  // The key is converted with its length, since a string_view need not end in a zero.
  const QString caption = ControlCaption(shape);
  return caption.isEmpty() ? QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())) : caption;
}

// 「支給品 3 行目」 for row index 2 of `list`.
QString Row(const QString& list, int index) {
  return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 %2 行目")).arg(list).arg(index + 1);
}

// The row with the caption of its field `key`; `list` is the shape of the row ("supply[]").
QString WithColumn(const QString& row, const std::string& list, const char* key) {
  // A null key means the row itself, which keeps its plain name. With the list "supply[]" and the
  // key "count", the caption of "supply[].count" is added after a space.
  return key ? row + u' ' + Lookup(list + "." + key, key) : row;
}

// 「小型モンスター エリア 2」, or a member of it: 「… の 出現マップ」, 「… の 3 行目 Ｘ座標」.
QString AreaCaption(const FieldPath& path) {
  // A spawn path has its area in outer and the spawn's own index in row, while an area path has
  // the area in row. So "areas[2].spawns[1].x" has outer 2 and row 1 and is named as area 3, row
  // 2.
  const int area = path.part == Part::Spawns ? path.outer : path.row;
  const QString caption = AreaBlockCaption(area);
  const QString of = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 の %2"));
  if (path.part == Part::Spawns) {
    // A spawn path without a row means the area's whole list, which has no caption in the table
    // and goes by its raw key.
    if (path.row < 0) return of.arg(caption, QString::fromLatin1(orba::fields::kSpawnsKey));
    const QString row = Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1 行目")).arg(path.row + 1);
    // The zeros stand for any area and any row, as a shape leaves the indices out; with no key
    // given, ShapeOf yields the shape of the row, to which WithColumn adds the key.
    return of.arg(caption, WithColumn(row, ShapeOf({Part::Spawns, 0, 0}), path.key));
  }
  return path.key ? of.arg(caption, Lookup(ShapeOf(path), path.key)) : caption;
}

}  // namespace

std::span<const FieldControl> FieldControls() { return kControls; }

const FieldControl* FieldControlOf(std::string_view path) {
  const auto control = [](std::string_view shape) -> const FieldControl* {
    const auto found =
        std::find_if(std::begin(kControls), std::end(kControls), [&](const auto& c) { return c.shape == shape; });
    // The pointer leads into a constant table with static lifetime, so callers may keep it.
    return found == std::end(kControls) ? nullptr : &*found;
  };
  // A shape, or a path without indices such as "contractFee", matches here directly.
  // "supply[2].count" matches nothing, is parsed, becomes "supply[].count" and is found on the
  // second search.
  if (const FieldControl* byShape = control(path)) return byShape;
  const auto parsed = orba::fields::ParseFieldPath(path);
  return parsed ? control(orba::fields::ShapeOf(*parsed)) : nullptr;
}

QString ControlCaption(std::string_view path) {
  const FieldControl* control = FieldControlOf(path);
  // Lookup takes the empty string as the sign that it must fall back to the key.
  return control ? QCoreApplication::translate(kContext, control->caption) : QString();
}

QString TextCaption(int slot) {
  // at() throws for a slot outside the text keys, and a negative slot turns into a huge index and
  // throws too, so callers must pass a valid slot.
  return ControlCaption(std::string("texts.") + orba::fields::kTextKeys.at(static_cast<std::size_t>(slot)));
}

QString RewardGroupCaption(int group) {
  // Unlike TextCaption, a group out of range is answered with an empty string.
  return group >= 0 && group < orba::kRewardGroups ? Tr(kRewardGroupNames[group]) : QString();
}

QString AreaBlockCaption(int block) {
  return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "小型モンスター エリア %1")).arg(block + 1);
}

QString FieldCaption(const std::string& path) {
  const auto parsed = orba::fields::ParseFieldPath(path);
  if (!parsed) return QString::fromStdString(path);
  const FieldPath& at = *parsed;
  // Each break leads to the return at the end, which shows the path as it is. With no default
  // label, a Part added without a case ends up there too.
  switch (at.part) {
    case Part::Header:
      // The string_view makes this compare characters, not pointers. The file name is singled out
      // because kControls has no entry for it and Lookup would show the raw key.
      return at.key == std::string_view(orba::fields::kFileNameKey) ? Tr(kFileNameCaption) : Lookup(path, at.key);
    case Part::Text: return TextCaption(at.row);
    case Part::Supply:
      if (at.row < 0) break;
      // The -1 fills the outer index, which a list with a single level of rows does not have, and
      // the 0 stands for any row.
      return WithColumn(Row(Tr(QT_TRANSLATE_NOOP("FieldCaptions", "支給品")), at.row), ShapeOf({at.part, -1, 0}),
                        at.key);
    case Part::Rewards: {
      // The group is checked before it indexes kRewardGroupNames below. A key without a row names
      // neither a list nor a cell, so such a path is shown raw.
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
      return WithColumn(Row(Tr(QT_TRANSLATE_NOOP("FieldCaptions", "大型モンスター")), at.row),
                        ShapeOf({at.part, -1, 0}), at.key);
    case Part::Areas:
      if (at.row < 0) break;
      return AreaCaption(at);
    // No row check here, unlike the areas: AreaCaption has its own wording for a spawn list
    // without a row.
    case Part::Spawns: return AreaCaption(at);
  }
  return QString::fromStdString(path);
}
