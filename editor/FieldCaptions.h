#pragma once
// The editor's side of the field table (quest/QuestFields.h): the control
// that edits each field and the caption it goes by, which is the label beside
// it on the basic-data page or its column's header in a grid. The grids'
// headers, the texts' names in messages and the captions of the change
// description (ChangeCaptions.h) all take them from here, and docs/FIELDS.md
// lists them.

#include <QString>
#include <span>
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
