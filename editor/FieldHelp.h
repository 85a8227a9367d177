#pragma once
// What each field of a quest is, in the user's words and in bytes: the
// tooltip and the What's This text of its control, the entries of the
// glossary window (ヘルプ > 項目の説明) and the meaning column of
// docs/FIELDS.md. The meaning and the unit are written here, one entry per
// field of the caption table (FieldCaptions.h); the range and the bytes come
// from the field table (quest/QuestFields.h), so that the help says what the
// file holds. Every text goes through the translation (context FieldHelp).

#include <QString>
#include <string_view>

struct FieldHelpText {
  QString caption;  // 「契約金」
  QString meaning;  // what it is for
  QString unit;     // empty where the value has none
  QString range;    // what the bytes can hold
  QString bytes;    // where they lie and how they are stored
};

// The help of the field `shape` ("contractFee", "supply[].count", ...); all
// empty for a field no control edits.
FieldHelpText FieldHelpOf(std::string_view shape);

// The control's tooltip: the meaning, the unit and the range, plain text.
QString FieldToolTip(std::string_view shape);

// The control's What's This text (rich text): the caption, then every part
// of the help, the bytes included.
QString FieldWhatsThis(std::string_view shape);
