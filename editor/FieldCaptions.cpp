#include "editor/FieldCaptions.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <string>

#include "quest/FieldPath.h"
#include "quest/QuestFields.h"

namespace {

constexpr const char* kContext = "FieldCaptions";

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

}  // namespace

std::span<const FieldControl> FieldControls() { return kControls; }

const FieldControl* FieldControlOf(std::string_view path) {
  const auto control = [](std::string_view shape) -> const FieldControl* {
    const auto found =
        std::find_if(std::begin(kControls), std::end(kControls), [&](const auto& c) { return c.shape == shape; });
    return found == std::end(kControls) ? nullptr : &*found;
  };
  if (const FieldControl* byShape = control(path)) return byShape;
  const auto parsed = orba::fields::ParseFieldPath(path);
  return parsed ? control(orba::fields::ShapeOf(*parsed)) : nullptr;
}

QString ControlCaption(std::string_view path) {
  const FieldControl* control = FieldControlOf(path);
  return control ? QCoreApplication::translate(kContext, control->caption) : QString();
}

QString TextCaption(int slot) {
  return ControlCaption(std::string("texts.") + orba::fields::kTextKeys.at(static_cast<std::size_t>(slot)));
}
