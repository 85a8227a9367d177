#pragma once
// The editor's command line, `orba2_quest [FILE] [--slot 1|2|3] [--lang ja|en]`, and the
// checks made before the window system is asked for.

#include <QString>
#include <QStringList>
#include <optional>

#include "editor/Translation.h"

struct StartRequest {
  QString file;                                       // empty: start without a quest
  int slot = 0;                                       // 0: FILE is a QUE file; 1 to 3: that slot of a save-data file
  std::optional<UiLanguage> language = std::nullopt;  // --lang; nothing: the setting or the system's
  QStringList fieldFiles = {};  // --fields: the field files; none: those of the user's fields folder
};

struct CommandLineResult {
  std::optional<StartRequest> start;  // nothing: end at once with exitCode
  int exitCode = 0;
  QString output;  // for standard output (help, version) ...
  QString error;   // ... or standard error (a bad argument)
};

// The copyright and licence lines of --version and the About box.
QString LicenceText();

// `arguments` as main received them, the program's name first.
CommandLineResult ParseCommandLine(const QStringList& arguments);

// The slot a start request opens: the one given with --slot; without it, a
// save-data file (as a file manager hands it over) opens in slot 1 and any
// other file as a QUE file, as a dropped file does.
int StartSlot(const StartRequest& start);

// Why the window system cannot be reached, judged from the environment
// (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY) and a "-platform" argument;
// nothing when it may be. Qt itself would end the program with an abort.
std::optional<QString> MissingDisplay(const QStringList& arguments);
