// Program entry of the quest editor.

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/QuestChanges.h"
#include "codec/UserFields.h"
#include "editor/AppFont.h"
#include "editor/AppIdentity.h"
#include "editor/CommandLine.h"
#include "editor/DialogSeam.h"
#include "editor/NameLists.h"
#include "editor/TextConversion.h"
#include "editor/Translation.h"
#include "editor/Unit1.h"
#include "storage/FilePlatform.h"

namespace {

// A command's failure is caught where the command runs, which puts the quest
// back as it was (TForm1::RunUserAction). Anything else that escapes the
// delivery of an event is shown once the event is over, and the editor
// keeps running.
class Application : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      report(QStringLiteral("unknown exception"));
    }
    return false;
  }

 private:
  void report(const QString& what) {
    std::fprintf(stderr, "orba2_quest: %s\n", what.toLocal8Bit().constData());
    if (reportPending) return;  // one box at a time
    reportPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, what] {
          Dialogs::instance().critical(
              activeWindow(), kErrorCaption,
              QCoreApplication::translate("Application", "予期しないエラーが発生しました：%1").arg(what));
          reportPending = false;
        },
        Qt::QueuedConnection);
  }

  bool reportPending = false;
};

// Test-only, for the memory benchmark (scripts/bench): the environment
// variable ORBA_QUEST_OPEN_FOR_BENCH names a QUE file that is opened at
// start-up through the open command, its file dialog answered with that path.
// Users never set it.
class BenchOpenDialogs : public Dialogs {
 public:
  BenchOpenDialogs(Dialogs& desktop, QString answer) : real(desktop), path(std::move(answer)) {}
  QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
  QString getSaveFileName(QWidget* p, const QString& c, const QString& f, const QString& x, bool o) override {
    return real.getSaveFileName(p, c, f, x, o);
  }
  // No message box: nobody is there to close it.
  void warning(QWidget*, const QString&, const QString& t) override { Report(t); }
  void critical(QWidget*, const QString&, const QString& t) override { Report(t); }
  bool question(QWidget* p, const QString& c, const QString& t) override { return real.question(p, c, t); }
  void about(QWidget* p, const QString& c, const QString& t) override { real.about(p, c, t); }
  void information(QWidget* p, const QString& c, const QString& t) override { real.information(p, c, t); }
  bool confirm(QWidget* p, const QString& c, const QString& t, const QString& go) override {
    return real.confirm(p, c, t, go);
  }
  UnsavedChoice askUnsavedChanges(QWidget* p, const QString& c, const QString& t) override {
    return real.askUnsavedChanges(p, c, t);
  }
  int execItemSearch(QDialog& dialog) override { return real.execItemSearch(dialog); }
  int chooseItem(QWidget* p, const QString& c, const QString& l, const QStringList& items) override {
    return real.chooseItem(p, c, l, items);
  }
  int execChangeSummary(ChangeSummaryDialog& dialog) override { return real.execChangeSummary(dialog); }

  bool failed = false;

 private:
  void Report(const QString& text) {
    failed = true;
    std::fprintf(stderr, "orba2_quest: %s: %s\n", qPrintable(path), qPrintable(text));
  }

  Dialogs& real;
  QString path;
};

// Test-only, for the test that kills the real program with unsaved edits
// (tests/gui/RecoveryAfterKillTest): ORBA2_QUEST_TEST_SET_FIELDS sets fields
// ("contractFee=100;supply[0].count=5") through the document once the start
// is over, as edits the user has not saved; ORBA2_QUEST_TEST_REPORT then
// prints the file and the unsaved edits on standard output. Users never set
// them.
void SetFieldsForTest(TForm1& form) {
  const QString fields = qEnvironmentVariable("ORBA2_QUEST_TEST_SET_FIELDS");
  for (const QString& assignment : fields.split(u';', Qt::SkipEmptyParts))
    form.editorDocument().SetField(assignment.section(u'=', 0, 0).toStdString(),
                                   assignment.section(u'=', 1).toLongLong(), orba::StoredValueRule::Keep);
}

void ReportForTest(const TForm1& form) {
  if (!qEnvironmentVariableIsSet("ORBA2_QUEST_TEST_REPORT")) return;
  const orba::QuestDocument& quest = form.questDocument();
  std::printf("file: %s\nunsaved: %s\n%send of report\n", quest.location().path.c_str(),
              quest.HasUnsavedChanges() ? "yes" : "no", orba::FormatQuestChanges(quest.DescribeChanges()).c_str());
  std::fflush(stdout);
}

// Edits a crash left unsaved are offered first; the quest the command line
// names opens after them, unless they are that quest's.
void OpenAtStart(TForm1& form, const StartRequest& start) {
  const bool recovered = form.OfferRecovery();
  if (start.file.isEmpty()) return;
  const int slot = StartSlot(start);
  const orba::QuestLocation& shown = form.questDocument().location();
  if (recovered && shown.path == LocalPath(QFileInfo(start.file).absoluteFilePath()) && shown.slot == slot) return;
  form.OpenQuestFromOutside(start.file, slot);
}

// False when the quest could not be opened (the message is on stderr).
bool OpenQuestForBench(TForm1& form) {
  const QString path = qEnvironmentVariable("ORBA_QUEST_OPEN_FOR_BENCH");
  if (path.isEmpty()) return true;
  BenchOpenDialogs dialogs(Dialogs::instance(), path);
  Dialogs::setInstance(&dialogs);
  form.OpenQuestButtonClick();
  Dialogs::setInstance(nullptr);
  return !dialogs.failed;
}

// Once the event loop has returned nothing is left to do: every command
// closes its file before it ends, and the window has already asked about
// unsaved changes. Tearing down each widget would only cost time, so the
// process may end at once, with its output flushed. Only when the editor owns
// the clipboard does it shut down in full: Qt hands that text over to the
// platform while it does.
void EndAtOnceUnlessClipboardOwned(int code) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->ownsClipboard() || clipboard->ownsSelection()) return;
  std::fflush(nullptr);
  std::_Exit(code);
}

void ShowFailure(const QString& what) {
  std::fprintf(stderr, "orba2_quest: %s\n", what.toLocal8Bit().constData());
  if (qApp) Dialogs::instance().critical(nullptr, kQuestCaption, what);
}

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (const std::string& argument : orba::platform::ProgramArguments(argc, argv)) arguments << FromLocalPath(argument);
  return arguments;
}

// While the application object connects to the window system, a failure Qt
// would end with an abort ends the program with a message and exit code 1.
QtMessageHandler previousMessageHandler = nullptr;

void ExitOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previousMessageHandler) previousMessageHandler(type, context, message);
    return;
  }
  {
    std::fprintf(stderr, "orba2_quest: %s\n", message.toLocal8Bit().constData());
    std::fprintf(stderr, "orba2_quest: cannot start without a display\n");
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // A save that meets the file size limit must fail as a write, not kill us.
#ifdef SIGXFSZ  // POSIX only
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const QStringList arguments = Arguments(argc, argv);
  const CommandLineResult commandLine = ParseCommandLine(arguments);
  std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
  std::fputs(commandLine.error.toLocal8Bit().constData(), stderr);
  if (!commandLine.start) return commandLine.exitCode;
  if (const std::optional<QString> missing = MissingDisplay(arguments)) {
    std::fprintf(stderr, "orba2_quest: cannot start: %s\n", missing->toLocal8Bit().constData());
    return 1;
  }

  std::optional<Application> app;
  try {
    previousMessageHandler = qInstallMessageHandler(ExitOnFatalMessage);
    app.emplace(argc, argv);
    qInstallMessageHandler(previousMessageHandler);
    SetUpApplicationIdentity();
    const UiLanguage language = ChosenUiLanguage(commandLine.start->language);
    InstallTranslations(*app, language);
    InstallJapaneseFontFallback();
    LoadNameLists(nullptr, NameLanguageOf(language));
    TForm1 form;
    std::vector<std::string> fieldFiles;
    for (const QString& file : commandLine.start->fieldFiles) fieldFiles.push_back(LocalPath(file));
    form.UseUserFields(orba::ReadUserFieldFiles(fieldFiles));
    SetWindowIconAfterFirstPaint(form);
    form.show();
    if (!OpenQuestForBench(form)) return 1;
    OpenAtStart(form, *commandLine.start);
    SetFieldsForTest(form);
    ReportForTest(form);
    // For the start-up benchmark: leave as soon as the window is up.
    if (qEnvironmentVariableIntValue("ORBA_QUEST_EXIT_AFTER_SHOW") == 1)
      QTimer::singleShot(0, app.operator->(), &QApplication::quit);
    const int code = app->exec();
    EndAtOnceUnlessClipboardOwned(code);
    return code;
  } catch (const std::exception& e) {
    ShowFailure(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowFailure(QStringLiteral("unknown exception"));
  }
  return 1;
}
