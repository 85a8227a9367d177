// Renders the main window's three pages, with a quest opened, to PNG files:
// orba_screenshot OUTPUT_DIR QUEST.que [ja|en]. Run offscreen by
// scripts/screenshot on the shipped sample. Then 「配置図」 of the quest's
// first area, 「問題点」 after a few edits that look wrong, 「バイト表示」
// with those edits marked, 「比較」 of the edited quest with the sample as
// shipped, and 「バックアップ」 with two backups of the quest made beforehand
// (at fixed times, shown in UTC). In English the files are named *-en.png.

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "editor/BackupsWindow.h"
#include "editor/ByteView.h"
#include "editor/CompareWindow.h"
#include "editor/GridText.h"
#include "editor/NameLists.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "editor/QuestLibraryWindow.h"
#include "editor/TextConversion.h"
#include "editor/Translation.h"
#include "editor/Unit1.h"
#include "storage/QuestBackup.h"
#include "ui_QuestLibraryWindow.h"

using editortest::Controls;

namespace {

void TypeOver(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

bool SaveWindow(QWidget* window, const QDir& out, const QString& name) {
  QApplication::processEvents();
  return window->grab().save(out.filePath(name));
}

// The first area's placements with the first one selected.
bool SaveMap(TForm1& form, const QDir& out, const QString& suffix) {
  form.ShowPlacementMap();
  PlacementMapWindow* map = form.placementMap();
  map->ShowArea(0);
  map->FitAll();
  map->HighlightPlacement({0, 0});
  return SaveWindow(map, out, QStringLiteral("map") + suffix);
}

// A supply count of 0 and a reward probability that leaves its group at 60,
// typed as a user would.
bool SaveProblems(TForm1& form, const QDir& out, const QString& suffix) {
  Controls(form).PageControl1->setCurrentWidget(Controls(form).TabSheet2);
  SetCurrentCell(Controls(form).ShikyuGrid, 1, 2);
  TypeOver(Controls(form).ShikyuKosuEdit, QStringLiteral("0"));
  SetCurrentCell(Controls(form).HousyuGrid, 0, 3);
  TypeOver(Controls(form).HousyuKakuritsuEdit, QStringLiteral("10"));
  form.ShowProblemList();
  return SaveWindow(form.problemList(), out, QStringLiteral("problems") + suffix);
}

// 「バイト表示」 after those edits: the supply row's bytes selected, the
// changed count marked.
bool SaveByteView(TForm1& form, const QDir& out, const QString& suffix) {
  form.ShowByteView();
  ByteViewWindow* view = form.byteView();
  view->SelectField(QStringLiteral("supply[1]"));
  return SaveWindow(view, out, QStringLiteral("byte-view") + suffix);
}

// The edited quest beside the sample as shipped: the differences the edits
// above made, marked on both sides.
bool SaveCompare(TForm1& form, const QString& samplePath, const QDir& out, const QString& suffix) {
  QFile sample(samplePath);
  if (!sample.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = sample.readAll();
  orba::QuestImage image{};
  std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), orba::kQuestImageSize), image.begin());
  CompareWindow* compare = form.ShowCompareWindow();
  compare->CompareWithQuest(image, QStringLiteral("sample.que"));
  compare->resize(760, 620);
  return SaveWindow(compare, out, QStringLiteral("compare") + suffix);
}

// Two backups of the quest at `path`, each an edit of it, made at fixed
// times; the file is put back as it was.
bool MakeBackups(const QString& path) {
  const QByteArray original = editortest::ReadAll(path);
  orba::QuestImage image{};
  std::copy_n(reinterpret_cast<const std::uint8_t*>(original.constData()), image.size(), image.begin());
  const auto edited = [&](auto edit) {
    orba::QuestModel model;
    orba::QuestImage block{};
    orba::PrepareForLoad(model, block);
    block = image;
    orba::DecodeQuestImage(block, model);
    edit(model);
    orba::EncodeQuestImage(block, model, model.loadedTexts);
    return block;
  };
  const orba::QuestImage versions[] = {
      edited([](orba::QuestModel& m) { m.contractFee = 500; }),
      edited([](orba::QuestModel& m) {
        m.rewardRows[0][0].probability = 40;
        m.rewardRows[0][1].probability = 40;
      }),
  };
  using namespace std::chrono;
  const sys_days day = year(2026) / December / 24;
  int minute = 0;
  for (const orba::QuestImage& version : versions) {
    if (!editortest::WriteAll(path, editortest::Bytes(version))) return false;
    orba::FileError error;
    std::string made;
    const orba::QuestFileHandle file = orba::OpenQuestFileForWriting(LocalPath(path), true, error);
    if (!file || !orba::BackupQuestFile(*file, {}, made, error)) return false;
    std::filesystem::last_write_time(made, file_clock::from_sys(sys_seconds(day) + hours(7) + minutes(minute += 25)));
  }
  return editortest::WriteAll(path, original);
}

bool SaveBackups(TForm1& form, const QDir& out, const QString& suffix) {
  form.ShowBackupsWindow();
  return SaveWindow(form.backupsWindow(), out, QStringLiteral("backups") + suffix);
}

// 「クエスト一覧」 of a folder with the sample, a copy of it and a file that
// holds no quest, sorted by file; the folder's place on this machine is not
// shown.
bool SaveLibrary(TForm1& form, const QDir& out, const QString& suffix, const QString& sample) {
  QTemporaryDir work;
  const QDir folder(work.path());
  QFile source(sample);
  if (!source.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = source.readAll();
  QFile::copy(sample, folder.filePath(QStringLiteral("sample.que")));
  QFile second(folder.filePath(QStringLiteral("sample-copy.que")));
  if (!second.open(QIODevice::WriteOnly) || second.write(bytes) != bytes.size()) return false;
  second.close();
  QFile notes(folder.filePath(QStringLiteral("notes.txt")));
  if (!notes.open(QIODevice::WriteOnly) || notes.write("not a quest\n") < 0) return false;
  notes.close();
  form.ShowQuestLibrary();
  QuestLibraryWindow* library = form.questLibrary();
  QEventLoop wait;
  QObject::connect(library, &QuestLibraryWindow::scanFinished, &wait, &QEventLoop::quit);
  library->ScanFolder(folder.path());
  if (library->IsScanning()) wait.exec();
  library->form().FolderEdit->setText(QStringLiteral("~/quests"));
  library->form().QuestTable->selectRow(0);
  return SaveWindow(library, out, QStringLiteral("library") + suffix);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The backups' times in the pictures are the same wherever they are made.
  qputenv("TZ", "UTC");
  QApplication app(argc, argv);
  const std::optional<UiLanguage> language = UiLanguageNamed(argc == 4 ? QString::fromLatin1(argv[3]) : "ja");
  if ((argc != 3 && argc != 4) || !language) {
    std::fprintf(stderr, "usage: orba_screenshot OUTPUT_DIR QUEST.que [ja|en]\n");
    return 2;
  }
  InstallTranslations(app, *language);
  InstallJapaneseFontFallback();
  LoadNameLists(nullptr, NameLanguageOf(*language));
  const QDir out(QString::fromLocal8Bit(argv[1]));

  // The quest (the shipped sample) is opened from a folder of its own.
  QTemporaryDir work;
  const QString questPath = work.filePath(QStringLiteral("sample.que"));
  if (!QFile::copy(QString::fromLocal8Bit(argv[2]), questPath)) return 1;
  QFile::setPermissions(questPath, QFile::ReadOwner | QFile::WriteOwner);
  // The backups go into the folder of this run, never the user's.
  qputenv("XDG_DATA_HOME", QFile::encodeName(work.filePath(QStringLiteral("data"))));
  if (!MakeBackups(questPath)) return 1;

  FakeDialogs dialogs;
  dialogs.fileNames << questPath;
  TForm1 form;
  form.show();
  // As a user meets them: the pages 2 and 3 built when their tab is picked.
  form.findChild<QPushButton*>(QStringLiteral("OpenQuestButton"))->click();

  const char* names[] = {"basic-data", "items", "monsters"};
  const QString suffix = *language == UiLanguage::English ? QStringLiteral("-en.png") : QStringLiteral(".png");
  for (int page = 0; page < 3; ++page) {
    form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
    if (!SaveWindow(&form, out, QString::fromLatin1(names[page]) + suffix)) return 1;
  }
  return SaveMap(form, out, suffix) && SaveProblems(form, out, suffix) && SaveByteView(form, out, suffix) &&
                 SaveCompare(form, questPath, out, suffix) && SaveBackups(form, out, suffix) &&
                 SaveLibrary(form, out, suffix, QString::fromLocal8Bit(argv[2]))
             ? 0
             : 1;
}
