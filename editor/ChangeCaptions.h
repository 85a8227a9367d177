#pragma once
// The fields of the change description (codec/QuestChanges) in the user's
// words: the captions of the window's labels and grid columns, and rows
// counted from 1 as the grids number them. The tool names the same changes
// by their paths; the summary before a save and its warnings use these.

#include <QString>
#include <string>

#include "codec/QuestChanges.h"

// "contractFee" -> 「契約金」, "supply[2].count" -> 「支給品 3 行目 個数」,
// "rewards[0][1].probability" -> 「報酬 基本報酬 2 行目 確率(%)」,
// "areas[2].spawns[1].x" -> 「小型モンスター エリア 3 の 2 行目 Ｘ座標」; a row
// or area alone ("supply[2]", "areas[4]") without a column. A path the table
// does not know is shown as it is.
QString FieldCaption(const std::string& path);

// One line of the summary: "契約金: 300 → 100", "支給品 1 行目 アイテム: 1
// (アイテム001) → 40 (アイテム040)", with （なし） for a row one side lacks.
QString ChangeLine(const orba::QuestChange& change);

// One side of a change: a number with its catalogue name, a text quoted as
// the tool quotes it, or （なし）.
QString ChangeValueText(const orba::ChangeValue& value, const std::string& name = {});
