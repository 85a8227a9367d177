// 「バックアップ」, 新規 and the reward odds on the real main window: the
// backups of the open file listed newest first with what each differs in,
// one taken back as one undo step and saved as usual, one laid out otherwise
// refused; a new quest from a template with no file until the first save;
// the odds beside the reward group following the group, the row, the runs
// and the edits.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "codec/QuestCodec.h"
#include "document/QuestBackups.h"
#include "editor/BackupsWindow.h"
#include "editor/CompareWindow.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "storage/QuestBackup.h"
#include "storage/QuestTemplates.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

using namespace editortest;

namespace {

orba::QuestModel Decoded(const orba::QuestImage& bytes) {
  orba::QuestModel model;
  orba::QuestImage image{};
  orba::PrepareForLoad(model, image);
  image = bytes;
  orba::DecodeQuestImage(image, model);
  return model;
}

// The sample with its contract fee (and quest number) set, as a save leaves it.
orba::QuestImage SampleWith(int contractFee, int questNumber = 1234) {
  orba::QuestImage image = orba::test::BuildQuest(orba::test::SampleQuest(), 3).image;
  orba::QuestModel model = Decoded(image);
  model.contractFee = contractFee;
  model.questNumber = questNumber;
  if (orba::EncodeQuestImage(image, model, model.loadedTexts)) qFatal("the sample does not encode");
  orba::WriteQuestFileName(image, questNumber);
  return image;
}

// A backup of the file as it is now, made as a save makes it.
QString BackUp(const QString& path) {
  orba::FileError error;
  const orba::QuestFileHandle file = orba::OpenQuestFileForWriting(LocalPath(path), true, error);
  std::string made;
  if (!file || !orba::BackupQuestFile(*file, {}, made, error)) qFatal("no backup: %s", error.detail.c_str());
  return FromLocalPath(made);
}

}  // namespace

class BackupsWindowTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(StartEditor()); }
  void cleanup() {
    StopEditor();
    QDir(QDir::homePath() + "/.local/share/orba2_quest/templates").removeRecursively();
  }

  void listsBackupsNewestFirstAndRestoresOneAsOneUndoStep();
  void refusesABackupLaidOutOtherwise();
  void newQuestStartsFromATemplateWithNoFile();
  void oddsFollowTheGroupTheRowAndTheRuns();
};

void BackupsWindowTest::listsBackupsNewestFirstAndRestoresOneAsOneUndoStep() {
  const QString path = file("q.que");
  QVERIFY(WriteAll(path, Bytes(SampleWith(300))));
  const QString oldest = BackUp(path);
  QVERIFY(WriteAll(path, Bytes(SampleWith(450))));
  const QString newest = BackUp(path);
  QVERIFY(WriteAll(path, Bytes(SampleWith(600, 77))));
  open(path);

  QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  BackupsWindow* window = form->backupsWindow();
  QVERIFY(window && window->isVisible());
  QTreeWidget* list = window->list();
  QCOMPARE(list->topLevelItemCount(), 2);
  QCOMPARE(FromLocalPath(window->backups()[0].path), newest);
  QCOMPARE(FromLocalPath(window->backups()[1].path), oldest);
  QCOMPARE(list->topLevelItem(0)->text(1), QString("26,640 バイト"));
  QCOMPARE(list->topLevelItem(0)->text(2), QString("1234 「森丘の飛竜」"));
  QCOMPARE(list->topLevelItem(0)->text(3), QString("クエスト番号、契約金"));
  QVERIFY(window->findChild<QLabel*>("BackupFileLabel")->text().contains("q.que"));
  // 比較: the newest backup beside the open quest.
  QTest::mouseClick(window->findChild<QPushButton*>("CompareBackupButton"), Qt::LeftButton);
  QVERIFY(form->compareWindow() && form->compareWindow()->hasOther());

  // An edit the window follows: the fee now equals the newest backup's.
  ui().PageControl1->setCurrentWidget(ui().TabSheet1);
  TypeOver(ui().KeiyakuEdit, "450");
  ui().QuestNumEdit->setFocus();
  QCOMPARE(form->model().contractFee, 450);
  QCOMPARE(list->topLevelItem(0)->text(3), QString("クエスト番号"));

  // 復元 of the oldest: its quest in the document, one undo step.
  const int steps = form->undoStack().count();
  list->setCurrentItem(list->topLevelItem(1));
  auto* restore = window->findChild<QPushButton*>("RestoreBackupButton");
  QVERIFY(restore->isEnabled());
  QTest::mouseClick(restore, Qt::LeftButton);
  QCOMPARE(form->model().contractFee, 300);
  QCOMPARE(form->model().questNumber, 1234);
  QCOMPARE(form->undoStack().count(), steps + 1);
  QCOMPARE(ui().KeiyakuEdit->text(), QString("300"));
  QCOMPARE(list->topLevelItem(1)->text(3), QString("違いなし"));
  QVERIFY(form->HasUnsavedChanges());
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(form->model().contractFee, 450);
  QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(form->model().contractFee, 300);

  // Saved as any edit: the file holds the backup's quest, and the save made
  // a backup of the file as it was.
  save(path);
  QCOMPARE(Decoded(*reinterpret_cast<const orba::QuestImage*>(ReadAll(path).constData())).contractFee, 300);
  QCOMPARE(list->topLevelItemCount(), 3);
  QCOMPARE(list->topLevelItem(0)->text(3), QString("クエスト番号、契約金"));
}

void BackupsWindowTest::refusesABackupLaidOutOtherwise() {
  const QString path = file("q.que");
  const orba::QuestImage starter = orba::test::StarterQuestImage();
  QVERIFY(!orba::SameQuestLayout(Decoded(starter), Decoded(SampleWith(300))));
  QVERIFY(WriteAll(path, Bytes(starter)));
  BackUp(path);
  QVERIFY(WriteAll(path, Bytes(SampleWith(300))));
  open(path);
  form->ShowBackupsWindow();
  QTreeWidget* list = form->backupsWindow()->list();
  QCOMPARE(list->topLevelItemCount(), 1);
  list->setCurrentItem(list->topLevelItem(0));
  const int steps = form->undoStack().count();
  QTest::mouseClick(form->backupsWindow()->findChild<QPushButton*>("RestoreBackupButton"), Qt::LeftButton);
  QCOMPARE(dialogs->messages.back().kind, QString("warning"));
  QVERIFY(dialogs->messages.back().text.contains("配置"));
  QCOMPARE(form->model().contractFee, 300);
  QCOMPARE(form->undoStack().count(), steps);
  QVERIFY(!form->HasUnsavedChanges());
}

void BackupsWindowTest::newQuestStartsFromATemplateWithNoFile() {
  const QString templates = QDir::homePath() + "/.local/share/orba2_quest/templates";
  QVERIFY(QDir().mkpath(templates));
  QVERIFY(WriteAll(templates + "/arena.que", Bytes(SampleWith(880, 55))));
  const QString path = file("q.que");
  QVERIFY(WriteAll(path, Bytes(SampleWith(300))));
  open(path);
  ui().PageControl1->setCurrentWidget(ui().TabSheet1);
  TypeOver(ui().KeiyakuEdit, "123");
  ui().QuestNumEdit->setFocus();

  // The unsaved edit is asked about first; キャンセル keeps everything.
  dialogs->unsavedChoices = {UnsavedChoice::Cancel};
  QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(form->model().contractFee, 123);
  QCOMPARE(dialogs->messages.back().kind, QString("unsaved"));

  dialogs->unsavedChoices = {UnsavedChoice::Discard};
  dialogs->choices = {1};
  QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(dialogs->messages.back().kind, QString("choose"));
  QVERIFY(dialogs->messages.back().text.contains("arena"));
  QCOMPARE(form->model().contractFee, 880);
  QCOMPARE(ui().KeiyakuEdit->text(), QString("880"));
  QVERIFY(form->questDocument().location().path.empty());
  QVERIFY(ShownTitle(*form).contains("（新規）"));
  QVERIFY(!form->HasUnsavedChanges());

  // The first save, a quick one too, asks where; the file is the template's bytes.
  const int dialogsBefore = static_cast<int>(dialogs->fileDialogs.size());
  const QString made = file("new.que");
  dialogs->fileNames << made;
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(static_cast<int>(dialogs->fileDialogs.size()), dialogsBefore + 1);
  QCOMPARE(ReadAll(made), Bytes(SampleWith(880, 55)));
  QCOMPARE(ReadAll(path), Bytes(SampleWith(300)));

  // The built-in sample.
  dialogs->choices = {0};
  form->NewQuest();
  QCOMPARE(form->image(), orba::BuiltInSampleQuest());
}

void BackupsWindowTest::oddsFollowTheGroupTheRowAndTheRuns() {
  const QString path = file("q.que");
  QVERIFY(WriteAll(path, Bytes(SampleWith(300))));
  open(path);
  ui().PageControl1->setCurrentWidget(ui().TabSheet2);
  auto* odds = form->findChild<QLabel*>("RewardOddsLabel");
  auto* runs = form->findChild<QSpinBox*>("RewardRunsSpin");
  auto* inRuns = form->findChild<QLabel*>("RewardRunsLabel");
  QVERIFY(odds && runs && inRuns);
  QVERIFY(odds->isVisible());

  // Group 0: 40, 30, 20 and 10 percent; the second row's item.
  ClickCell(ui().HousyuGrid, 2, 1);  // grid rows from 1
  QCOMPARE(CurrentRow(ui().HousyuGrid), 1);
  QCOMPARE(odds->text(), ItemNames()[11] + ": 1回 30%");
  QCOMPARE(runs->value(), 10);
  QCOMPARE(inRuns->text(), QString("97.2%"));
  runs->setValue(1);
  QCOMPARE(inRuns->text(), QString("30%"));
  runs->setValue(3);
  QCOMPARE(inRuns->text(), QString("65.7%"));
  // An edit of the probability is followed.
  TypeOver(ui().HousyuKakuritsuEdit, "50");
  QCOMPARE(odds->text(), ItemNames()[11] + ": 1回 50%");
  QCOMPARE(inRuns->text(), QString("87.5%"));
  const QString tooltip = odds->parentWidget()->toolTip();
  QVERIFY2(tooltip.contains(ItemNames()[200] + ": 10% ／ 27.1%"), qPrintable(tooltip));
  QVERIFY2(tooltip.contains("確率の合計は 120% です"), qPrintable(tooltip));

  // An empty group, then a group over 100.
  Pick(ui().HousyuSentakuCombo, 1);
  QCOMPARE(odds->text(), QString("アイテムなし"));
  QCOMPARE(inRuns->text(), QString());
  Pick(ui().HousyuSentakuCombo, 2);
  ClickCell(ui().HousyuGrid, 1, 1);
  QCOMPARE(odds->text(), ItemNames()[15] + ": 1回 100%");
  QCOMPARE(inRuns->text(), QString("100%"));
}

QTEST_MAIN(BackupsWindowTest)
#include "BackupsWindowTest.moc"
