#include "editor/FieldCaptions.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <string>

#include "quest/QuestFields.h"

namespace {

#define ORBA_CAPTION(text) QT_TRANSLATE_NOOP("FieldCaptions", text)
constexpr const char* kContext = "FieldCaptions";

constexpr FieldControl kControls[] = {
    {"questNumber", "QuestNumEdit", ORBA_CAPTION("クエスト番号")},
    {"timeLimit", "TimeEdit", ORBA_CAPTION("時間(分)")},
    {"contractFee", "KeiyakuEdit", ORBA_CAPTION("契約金")},
    {"rewardMoney", "HousyuEdit", ORBA_CAPTION("報酬金")},
    {"penaltyFee", "BassokuEdit", ORBA_CAPTION("罰則金")},
    {"gPoint", "GPointEdit", ORBA_CAPTION("GP")},
    {"starLevel", "StarCombo", ORBA_CAPTION("クエストLv")},
    {"place", "PlaceCombo", ORBA_CAPTION("指定地（表示用）")},
    {"specialCondition", "TokusyuCombo", ORBA_CAPTION("特殊条件")},
    {"eventType", "EventTypeCombo", ORBA_CAPTION("イベント種別")},
    // By text slot.
    {"texts.questName", "QuestNameEdit", ORBA_CAPTION("クエスト名")},
    {"texts.successCondition", "SeikouJokenMemo", ORBA_CAPTION("成功条件")},
    {"texts.failureCondition", "ShippaiJokenMemo", ORBA_CAPTION("失敗条件")},
    {"texts.request", "IraiNaiyouMemo", ORBA_CAPTION("依頼内容")},
    {"texts.mainMonsters", "MainMonsterEdit", ORBA_CAPTION("主なモンスター")},
    {"texts.client", "IrainushiMemo", ORBA_CAPTION("依頼主")},
    {"supply[].itemId", "ShikyuCombo", ORBA_CAPTION("アイテム")},
    {"supply[].count", "ShikyuKosuEdit", ORBA_CAPTION("個数")},
    {"rewards[][].probability", "HousyuKakuritsuEdit", ORBA_CAPTION("確率(%)")},
    {"rewards[][].itemId", "HousyuCombo", ORBA_CAPTION("アイテム")},
    {"rewards[][].count", "HousyuKosuEdit", ORBA_CAPTION("個数")},
    {"largeMonsters[].monsterId", "BossMonsterCombo", ORBA_CAPTION("出現モンスター")},
    {"largeMonsters[].count", "BossMonsterSuEdit", ORBA_CAPTION("匹数")},
    {"largeMonsters[].areaId", "BossMapCombo", ORBA_CAPTION("出現マップ")},
    {"largeMonsters[].special", "BossMonsterSpecialEdit", ORBA_CAPTION("備考")},
    {"largeMonsters[].x", "BossMonsterXEdit", ORBA_CAPTION("Ｘ座標")},
    {"largeMonsters[].y", "BossMonsterYEdit", ORBA_CAPTION("Ｙ座標")},
    {"largeMonsters[].z", "BossMonsterZEdit", ORBA_CAPTION("Ｚ座標")},
    {"largeMonsters[].angle", "BossMonsterAEdit", ORBA_CAPTION("角度")},
    {"areas[].areaId", "MapCombo", ORBA_CAPTION("出現マップ")},
    {"areas[].spawns[].monsterId", "MonsterCombo2", ORBA_CAPTION("出現モンスター")},
    {"areas[].spawns[].count", "MonsterSuEdit2", ORBA_CAPTION("匹数")},
    {"areas[].spawns[].special", "MonsterSpecialEdit", ORBA_CAPTION("備考")},
    {"areas[].spawns[].x", "MonsterXEdit2", ORBA_CAPTION("Ｘ座標")},
    {"areas[].spawns[].y", "MonsterYEdit2", ORBA_CAPTION("Ｙ座標")},
    {"areas[].spawns[].z", "MonsterZEdit2", ORBA_CAPTION("Ｚ座標")},
    {"areas[].spawns[].angle", "MonsterAEdit2", ORBA_CAPTION("角度")},
};

// "areas[1].spawns[4].x" -> "areas[].spawns[].x".
std::string ShapeOf(std::string_view path) {
  std::string shape;
  for (std::size_t i = 0; i < path.size(); ++i) {
    shape += path[i];
    if (path[i] != '[') continue;
    while (i + 1 < path.size() && path[i + 1] != ']') ++i;
  }
  return shape;
}

}  // namespace

std::span<const FieldControl> FieldControls() { return kControls; }

const FieldControl* FieldControlOf(std::string_view path) {
  const std::string shape = ShapeOf(path);
  const auto found = std::find_if(std::begin(kControls), std::end(kControls), [&](const auto& c) { return c.shape == shape; });
  return found == std::end(kControls) ? nullptr : &*found;
}

QString ControlCaption(std::string_view path) {
  const FieldControl* control = FieldControlOf(path);
  return control ? QCoreApplication::translate(kContext, control->caption) : QString();
}

QString TextCaption(int slot) {
  return ControlCaption(std::string("texts.") + orba::fields::kTextKeys.at(static_cast<std::size_t>(slot)));
}
