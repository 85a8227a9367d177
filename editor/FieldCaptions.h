#pragma once
// The editor's side of the field table (quest/QuestFields.h), and its one
// caption table: the control that edits each field and the caption it goes
// by, which is the label beside it on the basic-data page or its column's
// header in a grid, the names of the reward groups as their selector offers
// them, and the names of rows and areas. The grids' headers, the reward
// group selector, the texts' names in messages, the change summary
// (ChangeCaptions.h), the problem list and the map all take their words from
// here, in both languages, and docs/FIELDS.md lists them.

#include <QString>
#include <span>
#include <string>
#include <string_view>

struct FieldControl {
  // The field's path with its row indices left out, as the field table's
  // keys build it: "contractFee", "texts.questName", "supply[].itemId",
  // "rewards[][].count", "largeMonsters[].x", "areas[].areaId",
  // "areas[].spawns[].angle".
  std::string_view shape;
  const char* control;  // the object name of the control that edits it
  const char* caption;  // the untranslated caption, in the window's translation context
};

std::span<const FieldControl> FieldControls();

// The entry of the field at `path` ("supply[2].count" or its shape), or
// nullptr where no control edits the field.
const FieldControl* FieldControlOf(std::string_view path);

// The caption of the control of the field at `path`, translated: "契約金",
// "個数" for "supply[2].count"; empty where no control edits the field.
QString ControlCaption(std::string_view path);

// The caption of a quest text, by text slot: "クエスト名", "依頼主", ...
QString TextCaption(int slot);

// The entry of the reward group selector 「種別」 for group `group` (0 to
// 6): 「基本報酬」, 「追加報酬１」, ...
QString RewardGroupCaption(int group);

// Area `block` of the small monsters (0 = the first area of the quest, not
// an area identifier): 「小型モンスター エリア 1」.
QString AreaBlockCaption(int block);

// The field, row or list at `path` as every window names it:
// "contractFee" -> 「契約金」, "supply[2].count" -> 「支給品 3 行目 個数」,
// "rewards[1][1].probability" -> 「報酬 追加報酬１ 2 行目 確率(%)」,
// "rewards[0]" -> 「報酬 基本報酬」, "largeMonsters[0].x" -> 「大型モンスター
// 1 行目 Ｘ座標」, "areas[2].areaId" -> 「小型モンスター エリア 3 の 出現マップ」,
// "areas[2].spawns[1].x" -> 「小型モンスター エリア 3 の 2 行目 Ｘ座標」; rows
// are counted from 1 as the grids number them. A path the table does not
// know is shown as it is.
QString FieldCaption(const std::string& path);
