// Which file a command opens or saves: the file dialogs, where they start,
// the file a quick save writes without asking, and the recent files.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "editor/DialogSeam.h"
#include "editor/FileHistory.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"

namespace {

const QString kQueFilter = QStringLiteral("QUEST files (*.que)|*.QUE | All files (*.*)|*.*");
const QString kBinFilter = QStringLiteral("BIN files (*.bin)|*.bin | All files (*.*)|*.*");
const QString kQueSuffix = QStringLiteral(".que");
// The file dialog's own question, in the application's translation.
QString ReplaceQuestion(const QString& path) {
  return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?").arg(path);
}

}  // namespace

int TForm1::SelectedSlot() const {
  if (ui->BINRadio1->isChecked()) return 1;
  if (ui->BINRadio2->isChecked()) return 2;
  if (ui->BINRadio3->isChecked()) return 3;
  return 0;
}

void TForm1::SelectSlot(int slot) {
  QRadioButton* radios[] = {ui->QueRadio, ui->BINRadio1, ui->BINRadio2, ui->BINRadio3};
  radios[slot >= 0 && slot <= 3 ? slot : 0]->setChecked(true);
}

void TForm1::RememberQuestFile(const QString& path) {
  // The file and slot this window used last, once more: the recent files
  // have it on top already, and reading the settings again would cost more
  // than the rest of an open.
  if (path == lastQuestFile && SelectedSlot() == lastQuestSlot) return;
  lastQuestFile = path;
  lastQuestSlot = SelectedSlot();
  ShowFileInViews();
  AddRecentQuestFile(path, lastQuestSlot);
}

// The dialog starts with the current file when it is of the kind asked for
// (a QUE file, or a save-data file), otherwise in its folder, or else in the
// folder last used.
QString TForm1::DialogStartPath(bool wholeFile) const {
  if (lastQuestFile.isEmpty()) return LastQuestFolder();
  if ((lastQuestSlot == 0) == wholeFile) return lastQuestFile;
  return QFileInfo(lastQuestFile).absolutePath();
}

QString TForm1::ChooseOpenPath(bool wholeFile) {
  if (!outsideOpenPath.isEmpty()) return std::exchange(outsideOpenPath, QString());
  return Dialogs::instance().getOpenFileName(this, QString(), DialogStartPath(wholeFile),
                                             wholeFile ? kQueFilter : kBinFilter);
}

// A QUE file is replaced whole, so the dialog asks before it names an
// existing one; a save into a slot writes only the slot and does not ask.
QString TForm1::ChooseSavePath(bool wholeFile) {
  if (!quickSavePath.isEmpty()) return std::exchange(quickSavePath, QString());
  const QString chosen = Dialogs::instance().getSaveFileName(this, QString(), DialogStartPath(wholeFile),
                                                             wholeFile ? kQueFilter : kBinFilter, wholeFile);
  if (chosen.isEmpty() || !wholeFile || !QFileInfo(chosen).suffix().isEmpty()) return chosen;
  // A QUE name typed without its suffix gets it; the dialog asked about the
  // name as typed, so an existing file of the full name is asked about here.
  const QString path = chosen + kQueSuffix;
  if (QFileInfo::exists(path) && !Dialogs::instance().question(this, kQuestCaption, ReplaceQuestion(path))) return {};
  return path;
}

void TForm1::QuickSaveQuest() {
  if (ui->SaveQuestButton->isEnabled()) SaveToLastQuestFile();
}

bool TForm1::SaveToLastQuestFile() {
  if (lastQuestFile.isEmpty()) return SaveQuest();
  // The same save as "保存", to the file and slot last opened or saved; the
  // radio buttons show that slot, or what they showed when nothing was saved.
  const int selected = SelectedSlot();
  SelectSlot(lastQuestSlot);
  quickSavePath = lastQuestFile;
  const bool saved = SaveQuest();
  quickSavePath.clear();
  if (!saved) SelectSlot(selected);
  return saved;
}

// The recent files are the context menu of "読込" (a right click or the menu
// key) and ファイル > 最近使ったファイル: each entry opens its file in its slot as a dropped file does, through
// the unsaved-changes and file-kind questions.
void TForm1::SetUpRecentFiles() {
  ui->OpenQuestButton->setContextMenuPolicy(Qt::CustomContextMenu);
  ui->OpenQuestButton->setToolTip(tr("右クリック: 最近使ったファイル"));
  connect(ui->OpenQuestButton, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { RecentFilesMenu()->popup(ui->OpenQuestButton->mapToGlobal(at)); });
}

QString TForm1::RecentQuestText(int index, const RecentQuest& quest) {
  // "&1" .. "&9", "1&0": the entry's key; a "&" of the path stands for itself.
  const QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
  QString path = QDir::toNativeSeparators(quest.path);
  path.replace(u'&', QStringLiteral("&&"));
  const QString where = quest.slot == 0 ? tr("QUEファイル") : tr("スロット %1").arg(quest.slot);
  return tr("%1  %2（%3）").arg(number, path, where);
}

QMenu* TForm1::RecentFilesMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("RecentFilesMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  FillRecentFilesMenu(menu);
  return menu;
}

void TForm1::FillRecentFilesMenu(QMenu* menu) {
  menu->clear();
  const QList<RecentQuest> quests = RecentQuests();
  for (qsizetype i = 0; i < quests.size(); ++i) {
    const RecentQuest quest = quests[i];
    QAction* entry = menu->addAction(RecentQuestText(static_cast<int>(i), quest));
    // Once the menu has closed: the open may ask its questions.
    connect(
        entry, &QAction::triggered, this, [this, quest] { OpenQuestFromOutside(quest.path, quest.slot); },
        Qt::QueuedConnection);
  }
  if (quests.isEmpty()) menu->addAction(tr("最近使ったファイルはありません"))->setEnabled(false);
}
