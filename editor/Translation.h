#pragma once
// The language of the user interface. The editor's texts are written in
// Japanese (the source language); English comes from the translation
// editor/translations/orba2_quest_en.ts, built into the program. Qt's own
// texts (file dialogs, standard buttons, the replace question) follow with
// Qt's translation qtbase_ja or qtbase_en from Qt's translations folder.
//
// The language is, in this order: `orba2_quest --lang ja|en`; the setting
// ui/language ("ja" or "en") in ~/.config/orba2_quest/orba2_quest.conf; the
// system locale (LANG, LC_ALL, LC_MESSAGES): Japanese for ja_JP, English for
// any other.

#include <QString>
#include <optional>

#include "catalogue/Catalogue.h"

class QCoreApplication;
class QLocale;

enum class UiLanguage { Japanese, English };

// "ja" and "en"; nothing for any other name.
std::optional<UiLanguage> UiLanguageNamed(const QString& name);

UiLanguage UiLanguageOfLocale(const QLocale& locale);

// The language to start in, given the --lang of the command line (if any).
UiLanguage ChosenUiLanguage(std::optional<UiLanguage> commandLine);

// The name lists that go with the language.
orba::NameLanguage NameLanguageOf(UiLanguage language);

// The language InstallTranslations installed last: Japanese, the texts'
// own, before any.
UiLanguage CurrentUiLanguage();
// Installs Qt's translation for the language and, for English, the editor's
// own. True when every translation was found.
bool InstallTranslations(QCoreApplication& app, UiLanguage language);
