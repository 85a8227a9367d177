#pragma once
// The changes of the change description (codec/QuestChanges) in the user's
// words: each field by its caption (FieldCaption, FieldCaptions.h, the one
// caption table of the pages, the summary, the problem list and the map).
// The tool names the same changes by their paths; the summary before a save
// and its warnings use these.

#include <QString>
#include <string>

#include "codec/QuestChanges.h"
#include "editor/FieldCaptions.h"

// One line of the summary: "契約金: 300 → 100", "支給品 1 行目 アイテム: 1
// (アイテム001) → 40 (アイテム040)", with （なし） for a row one side lacks.
QString ChangeLine(const orba::QuestChange& change);

// One side of a change: a number with its catalogue name, a text quoted as
// the tool quotes it, or （なし）.
QString ChangeValueText(const orba::ChangeValue& value, const std::string& name = {});

// The same for the save summary's table, which shows a text in the window's
// font: between quotes as it reads, a line break as "↵" and another control
// character as its picture (␉, ␍, ...), never a backslash escape (the form
// font draws a backslash as a yen sign).
QString SummaryValueText(const orba::ChangeValue& value, const std::string& name = {});
