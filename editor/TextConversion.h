#pragma once
// The one converter between the core's cp932 display texts and Qt strings.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/Catalogue.h"
#include "quest/QuestModel.h"

QString FromCp932(std::string_view cp932);
std::string ToCp932(const QString& text);

// The core's line-break converter (quest/QuestText.h) on Qt strings: every
// CR LF as LF, and every LF as CR LF.
QString CollapseLineBreaks(const QString& text);
QString ExpandLineBreaks(const QString& text);

// A path as the core's file calls take it: the local 8-bit encoding here,
// UTF-8 with Windows's separators on Windows (where the file layer speaks
// UTF-16 to the system). FromLocalPath is the reverse, for a path or a
// system message the core gives back.
std::string LocalPath(const QString& path);
QString FromLocalPath(const std::string& path);

// The names of a catalogue, converted once per process: the selectors list
// them and the grids show them, all sharing the same strings.
inline QStringList ConvertedNames(std::span<const char* const> names) {
  QStringList converted;
  converted.reserve(static_cast<qsizetype>(names.size()));
  for (const char* name : names) converted << FromCp932(name);
  return converted;
}

inline const QStringList& ItemNames() {
  static const QStringList names = ConvertedNames(orba::ItemCatalogue());
  return names;
}

inline const QStringList& AreaNames() {
  static const QStringList names = ConvertedNames(orba::AreaCatalogue());
  return names;
}

inline const QStringList& MonsterNames() {
  static const QStringList names = ConvertedNames(orba::MonsterCatalogue());
  return names;
}

// Identifiers without a catalogue entry are shown as their number.
// Monster identifiers count from 1: identifier 1 is position 0.
inline QString MonsterText(int monsterId) {
  const QStringList& names = MonsterNames();
  return monsterId >= 1 && monsterId <= names.size() ? names[monsterId - 1] : QString::number(monsterId);
}

inline QString ItemText(std::int64_t itemId) {
  const QStringList& names = ItemNames();
  return itemId >= 0 && itemId < names.size() ? names[static_cast<int>(itemId)] : QString::number(itemId);
}

inline QString AreaText(int areaId) {
  const QStringList& names = AreaNames();
  return areaId >= 0 && areaId < names.size() ? names[areaId] : QString::number(areaId);
}
