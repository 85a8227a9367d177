/*
 * Picks the language of the interface and installs the translators for it. ChosenUiLanguage
 * settles the language, and InstallTranslations then records it for CurrentUiLanguage, sets the
 * default locale and loads the translations. Each translator is a child of the application, so one
 * that was installed lives as long as it does.
 */
#include "editor/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {

const QString kLanguageKey = QStringLiteral("ui/language");

// Installs `translator` when it has loaded; one that found nothing is dropped.
bool InstallLoaded(QTranslator* translator, bool loaded) {
  if (loaded) return QCoreApplication::installTranslator(translator);
  delete translator;
  return false;
}

bool InstallQtTranslation(QCoreApplication& app, const QLocale& locale) {
  auto* translator = new QTranslator(&app);
  return InstallLoaded(translator, translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}

bool InstallEditorTranslation(QCoreApplication& app, const QString& file) {
  auto* translator = new QTranslator(&app);
  return InstallLoaded(translator, translator->load(file));
}

}  // namespace

// Matches exactly, case included: "JA" gives nothing.
std::optional<UiLanguage> UiLanguageNamed(const QString& name) {
  if (name == QStringLiteral("ja")) return UiLanguage::Japanese;
  if (name == QStringLiteral("en")) return UiLanguage::English;
  return std::nullopt;
}

UiLanguage UiLanguageOfLocale(const QLocale& locale) {
  return locale.language() == QLocale::Japanese ? UiLanguage::Japanese : UiLanguage::English;
}

UiLanguage ChosenUiLanguage(std::optional<UiLanguage> commandLine) {
  if (commandLine) return *commandLine;
  const QSettings settings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest"));
  // A setting that is absent reads as an empty string, which names no language, so the system
  // locale decides.
  if (auto setting = UiLanguageNamed(settings.value(kLanguageKey).toString())) return *setting;
  return UiLanguageOfLocale(QLocale::system());
}

orba::NameLanguage NameLanguageOf(UiLanguage language) {
  return language == UiLanguage::English ? orba::NameLanguage::English : orba::NameLanguage::Japanese;
}

namespace {
UiLanguage installedLanguage = UiLanguage::Japanese;
}  // namespace

UiLanguage CurrentUiLanguage() { return installedLanguage; }

bool InstallTranslations(QCoreApplication& app, UiLanguage language) {
  installedLanguage = language;
  if (language == UiLanguage::Japanese) {
    // Set before the call below, because QLocale() there is a copy of this default.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    return InstallQtTranslation(app, QLocale());
  }
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const bool qt = InstallQtTranslation(app, QLocale());
  // The editor's load stands left of && so that it runs even when Qt's translation was not found.
  return InstallEditorTranslation(app, QStringLiteral(":/i18n/orba2_quest_en.qm")) && qt;
}
