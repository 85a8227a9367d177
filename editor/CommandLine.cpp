/*
 * Turns the command line into a StartRequest, or into an exit code with the text to print.
 * ParseCommandLine drops Qt's own options, parses the rest and then checks the values; what it
 * rejects ends in Fail with exit code 2. StartSlot settles the slot to open from the finished
 * request. MissingDisplay is a separate check that judges by the arguments and environment
 * variables alone, without connecting to a display.
 */
#include "editor/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include "ProgramInfo.h"
#include "editor/Unit1.h"

namespace {

const QString kProgram = QStringLiteral("orba2_quest");

QString Usage(const QCommandLineParser& parser) {
  QString help = parser.helpText();
  // helpText() names the running program; before the application object
  // exists it may not know it.
  const qsizetype end = help.indexOf(u'\n');
  // Keeps the help from its first line break on and puts a fixed usage line in place of what came
  // before.
  return QStringLiteral("Usage: %1 [options] [FILE]").arg(kProgram) + help.mid(end);
}

CommandLineResult Fail(const QString& message) {
  return {
      std::nullopt,
      2,
      {},
      kProgram + QStringLiteral(": ") + message + QStringLiteral("\nTry '") + kProgram + QStringLiteral(" --help'.\n")};
}

// Qt's parse errors ("Unknown option 'bogus'.", "Missing value after
// '--slot'.") in the words the tool uses: lowercase, the option as typed.
QString ParseErrorText(const QCommandLineParser& parser, const QStringList& arguments) {
  // Unknown options come first because the parser reports their names without dashes, and the
  // user's spelling has to be looked up in the arguments. For "--bogus=3" the name is "bogus";
  // cutting the argument at "=" gives "--bogus", which matches and is quoted. If nothing matches,
  // the "--" form stands.
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    QString typed = QStringLiteral("--") + unknown.front();
    for (const QString& argument : arguments) {
      const QString name = argument.section(u'=', 0, 0);
      // Qt reads "-xy" as the short options x and y and names x alone.
      const bool compacted = unknown.front().size() == 1 && name.size() > 2 && name.startsWith(u'-') &&
                             !name.startsWith(QStringLiteral("--")) && name.mid(1).contains(unknown.front());
      // With "-xy" and the unknown name "x", neither direct comparison fits, but the compacted
      // test does, so the message quotes "-xy" as typed.
      if (name == QStringLiteral("-") + unknown.front() || name == QStringLiteral("--") + unknown.front() ||
          compacted) {
        typed = name;
        break;
      }
    }
    return QStringLiteral("unknown option '%1'").arg(typed);
  }
  const QString text = parser.errorText();
  const qsizetype quote = text.indexOf(u'\'');
  if (text.startsWith(QStringLiteral("Missing value")) && quote >= 0) {
    // Takes what lies between the first and the last quote: "Missing value after '--slot'."
    // becomes "--slot needs a value".
    return text.mid(quote + 1, text.lastIndexOf(u'\'') - quote - 1) + QStringLiteral(" needs a value");
  }
  // Other messages only lose their capital and one final full stop.
  return text.left(1).toLower() + text.mid(1).chopped(text.endsWith(u'.') ? 1 : 0);
}

// A variable that is set but empty counts as not set.
bool IsEnvSet(const char* name) { return !qEnvironmentVariable(name).isEmpty(); }

}  // namespace

QString LicenceText() {
  return QString::fromUtf8(orba::kCopyrightNotice) + u'\n' + QString::fromUtf8(orba::kLicenceNotice);
}

CommandLineResult ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("ORBA2_QUEST: the quest editor.\n"
                     "Opens FILE at start: a QUE file, or with --slot a slot of a "
                     "save-data file (slot 1 when --slot is left out)."));
  // The same -h/--help, -V/--version and version line as orba2_questtool.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Print this help and exit"));
  const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                   QStringLiteral("Print the version and exit"));
  const QCommandLineOption slot(QStringLiteral("slot"), QStringLiteral("Open FILE's save-data slot N (1, 2 or 3)."),
                                QStringLiteral("N"));
  const QCommandLineOption lang(QStringLiteral("lang"),
                                QStringLiteral("Show the editor in LANG: ja (Japanese) or en (English)."),
                                QStringLiteral("LANG"));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(slot);
  const QCommandLineOption fields(QStringLiteral("fields"),
                                  QStringLiteral("Read the fields named over unknown bytes from the field file F "
                                                 "(again for more files) instead of every *.json file in "
                                                 "~/.local/share/orba2_quest/fields."),
                                  QStringLiteral("F"));
  parser.addOption(lang);
  parser.addOption(fields);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quest file to open."),
                               QStringLiteral("[FILE]"));
  // Qt's own options (-platform, -style, ...) are the application object's.
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  // The parser does not know these options and would report them as errors, so each is left out
  // together with the value after it. Index 0 is the program name, which the parser expects and
  // skips, so it always stays.
  QStringList ours;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (i > 0 && (argument == QStringLiteral("-platform") || argument == QStringLiteral("-style") ||
                  argument == QStringLiteral("-display"))) {
      ++i;
      continue;
    }
    ours << argument;
  }
  if (!parser.parse(ours)) return Fail(ParseErrorText(parser, ours));
  // Help and version are answered before the values are checked, so "--help --slot 9" prints the
  // help with exit code 0. An unknown option still fails first, even beside --help.
  if (parser.isSet(help)) return {std::nullopt, 0, Usage(parser), {}};
  if (parser.isSet(version)) {
    const QString number = QString::fromLatin1(orba::kProgramVersion);
    return {std::nullopt, 0, kProgram + QStringLiteral(" (ORBA2_QUEST) ") + number + u'\n' + LicenceText() + u'\n', {}};
  }

  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) return Fail(QStringLiteral("only one FILE can be opened"));
  StartRequest start;
  if (parser.isSet(slot)) {
    bool number = false;
    start.slot = parser.value(slot).toInt(&number);
    // toInt() clears the flag for text that is not a whole number, so "two" and "4" both end in
    // the same message. When --slot is repeated, value() gives the last one.
    if (!number || start.slot < 1 || start.slot > 3) {
      return Fail(QStringLiteral("--slot takes 1..3, not %1").arg(parser.value(slot)));
    }
    if (files.isEmpty()) return Fail(QStringLiteral("--slot needs a FILE"));
  }
  if (!files.isEmpty()) start.file = files.front();
  if (parser.isSet(lang)) {
    start.language = UiLanguageNamed(parser.value(lang));
    if (!start.language) return Fail(QStringLiteral("--lang takes ja or en, not %1").arg(parser.value(lang)));
  }
  // Holds one entry per --fields in the order given, and is empty when the option is absent.
  start.fieldFiles = parser.values(fields);
  return {start, 0, {}, {}};
}

int StartSlot(const StartRequest& start) {
  // Slot 0 means that none was asked for. An explicit slot wins, and without a file there is
  // nothing to measure; otherwise the file's size decides through DropSlot.
  if (start.slot != 0 || start.file.isEmpty()) return start.slot;
  return DropSlot(QFileInfo(start.file).size(), 0);
}

std::optional<QString> MissingDisplay(const QStringList& arguments) {
  QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
  const qsizetype flag = arguments.indexOf(QStringLiteral("-platform"));
  // The command-line option overrides the variable, but only when a value follows it.
  if (flag >= 0 && flag + 1 < arguments.size()) platforms = arguments[flag + 1];
  const bool x11 = IsEnvSet("DISPLAY");
  const bool wayland = IsEnvSet("WAYLAND_DISPLAY");
  // With no platform named, either display variable is enough.
  if (platforms.isEmpty()) {
    if (x11 || wayland) return std::nullopt;
    return QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  // Qt tries the platforms of a list in turn.
  for (const QString& platform : platforms.split(u';', Qt::SkipEmptyParts)) {
    const QString name = platform.section(u':', 0, 0);
    if (name == QStringLiteral("xcb") && !x11) continue;
    if (name.startsWith(QStringLiteral("wayland")) && !wayland) continue;
    return std::nullopt;
  }
  return QStringLiteral("no display for QT_QPA_PLATFORM=%1: DISPLAY or WAYLAND_DISPLAY is not set").arg(platforms);
}
