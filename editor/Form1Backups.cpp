// ファイル > 「バックアップ」 (Ctrl+Shift+B), a window beside the main window listing
// the backups of the open file and slot, and ファイル > 新規 (Ctrl+N), a new
// quest from a template. Taking a backup's quest back is one undo step through the
// document, saved as any edit is; a new quest has no file until the first
// save asks where.

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QStringList>

#include "document/QuestBackups.h"
#include "editor/BackupsWindow.h"
#include "editor/CompareWindow.h"
#include "editor/DialogSeam.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "storage/QuestTemplates.h"
#include "ui_Unit1.h"

namespace {

// A template as the choice names it: the sample by its own name, a file by
// its name and folder.
QString TemplateText(const orba::QuestTemplate& quest) {
  if (quest.path.empty()) return TForm1::tr("見本（sample、組み込み）");
  return TForm1::tr("%1（%2）").arg(FromLocalPath(quest.name), FromLocalPath(quest.path));
}

}  // namespace

// ファイル > 新規 (Ctrl+N) and ファイル > バックアップ (Ctrl+Shift+B; Ctrl+B is the byte view).
void TForm1::SetUpBackups() {
  connect(AddMenuAction(MenuPlace::New, "NewQuestAction", tr("新規(&N)..."), QKeySequence(Qt::CTRL | Qt::Key_N)),
          &QAction::triggered, this, [this] { NewQuest(); });
  connect(AddMenuAction(MenuPlace::Backup, "BackupsAction", tr("バックアップ(&B)..."),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)),
          &QAction::triggered, this, [this] { ShowBackupsWindow(); });
}

void TForm1::ShowBackupsWindow() {
  if (!backupsView) {
    backupsView = new BackupsWindow(this);
    ShareWindowShortcuts(backupsView);  // undo, redo, save, ... work there too
    connect(backupsView, &BackupsWindow::restoreRequested, this, &TForm1::RestoreBackup);
    connect(backupsView, &BackupsWindow::compareRequested, this, [this](int index) {
      const orba::QuestBackup& backup = backupsView->backups().at(static_cast<std::size_t>(index));
      ShowCompareWindow()->CompareWithQuest(backup.block, QFileInfo(FromLocalPath(backup.path)).fileName());
    });
    const auto listAgain = [this] {
      if (backupsView->isVisible()) backupsView->ShowBackups(document.quest().location(), document.quest().edits());
    };
    const auto compareAgain = [this] {
      if (backupsView->isVisible()) backupsView->ShowDifferences(document.quest().edits());
    };
    connect(backupsView, &BackupsWindow::refreshRequested, this, listAgain);
    // A save makes a backup, an open names another file.
    connect(&document, &EditorDocument::saved, backupsView, listAgain);
    connect(&document, &EditorDocument::editsReplaced, backupsView, [listAgain, compareAgain](auto why) {
      why == EditorDocument::Replacement::Opened ? listAgain() : compareAgain();
    });
    connect(&document, &EditorDocument::fieldChanged, backupsView, compareAgain);
    connect(&document, &EditorDocument::textChanged, backupsView, compareAgain);
    connect(&document, &EditorDocument::rowsInserted, backupsView, compareAgain);
    connect(&document, &EditorDocument::rowsRemoved, backupsView, compareAgain);
  }
  backupsView->ShowBackups(document.quest().location(), document.quest().edits());
  ShowInFront(backupsView);
}

// The backup's quest becomes the edits of the open one, one undo step; the
// file is written by the next save, with its checks and its summary. A
// backup whose quest lies otherwise in its block (other links or list
// offsets) is refused: its values would land elsewhere.
void TForm1::RestoreBackup(int index) {
  if (!backupsView || index < 0 || static_cast<std::size_t>(index) >= backupsView->backups().size()) return;
  const orba::QuestBackup backup = backupsView->backups()[static_cast<std::size_t>(index)];
  if (!backup.holdsQuest || !document.quest().isOpen()) return;
  CommitPendingNumberEdit();
  if (!orba::SameQuestLayout(backup.model, document.quest().loaded())) {
    Dialogs::instance().warning(
        backupsView, kQuestCaption,
        tr("このバックアップのクエストはブロック内の配置（リンクやリストの位置）が開いているクエストと違うため、編集として取り込めません。"
           "ファイルごと戻すには orba2_questtool restore を使ってください。\n%1")
            .arg(FromLocalPath(backup.path)));
    return;
  }
  // The backup's values and texts; the bytes of named fields set here stay as they are.
  orba::QuestEdits edits = document.quest().edits();
  edits.model = backup.model;
  edits.texts = backup.model.loadedTexts;
  document.RunAsOneStep(tr("バックアップから復元"), [&] { document.SetEdits(std::move(edits)); });
}

void TForm1::NewQuest() {
  CommitPendingNumberEdit();
  if (!ConfirmDiscardChanges()) return;
  const std::vector<orba::QuestTemplate> templates = orba::ListQuestTemplates();
  std::size_t chosen = 0;
  if (templates.size() > 1) {
    QStringList names;
    for (const orba::QuestTemplate& quest : templates) names << TemplateText(quest);
    const int index = Dialogs::instance().chooseItem(this, tr("新規"), tr("新しいクエストのひな形:"), names);
    if (index < 0) return;
    chosen = static_cast<std::size_t>(index);
  }
  const orba::QuestTemplate& quest = templates[chosen];
  orba::QuestImage bytes = orba::BuiltInSampleQuest();
  if (!quest.path.empty()) {
    const QString path = FromLocalPath(quest.path);
    if (!ConfirmFileKind(this, path, 0, QuestFileUse::Open)) return;
    orba::QuestDocument read;
    orba::FileError error;
    if (!read.Open({quest.path, 0}, error, kLockWaitSeconds)) {
      ReportOpenFailure(this, path, error);
      return;
    }
    bytes = read.image();
  }
  // No file yet: the first save asks where, and a quick save too.
  openPath.clear();
  savePath.clear();
  lastQuestFile.clear();
  lastQuestSlot = 0;
  SelectSlot(0);
  document.file().Load(bytes, {});
  UpdateTitleBar({});
}
