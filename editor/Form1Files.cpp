// Which file a command opens or saves: the file dialogs, where they start,
// and the file a quick save writes without asking.

#include <QCoreApplication>
#include <QFileInfo>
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
  lastQuestFile = path;
  lastQuestSlot = SelectedSlot();
  AddRecentQuestFile(path);
}

// The dialog starts with the current file when it is of the kind asked for
// (a QUE file, or a save-data file), otherwise in its folder, or else in the
// folder last used.
QString TForm1::DialogStartPath(bool queSelected) const {
  if (lastQuestFile.isEmpty()) return LastQuestFolder();
  if ((lastQuestSlot == 0) == queSelected) return lastQuestFile;
  return QFileInfo(lastQuestFile).absolutePath();
}

QString TForm1::ChooseOpenPath(bool queSelected) {
  if (!outsideOpenPath.isEmpty()) return std::exchange(outsideOpenPath, QString());
  return Dialogs::instance().getOpenFileName(this, QString(), DialogStartPath(queSelected),
                                             queSelected ? kQueFilter : kBinFilter);
}

// A QUE file is replaced whole, so the dialog asks before it names an
// existing one; a save into a slot writes only the slot and does not ask.
QString TForm1::ChooseSavePath(bool queSelected) {
  if (!quickSavePath.isEmpty()) return std::exchange(quickSavePath, QString());
  const QString chosen = Dialogs::instance().getSaveFileName(this, QString(), DialogStartPath(queSelected),
                                                             queSelected ? kQueFilter : kBinFilter, queSelected);
  if (chosen.isEmpty() || !queSelected || !QFileInfo(chosen).suffix().isEmpty()) return chosen;
  // A QUE name typed without its suffix gets it; the dialog asked about the
  // name as typed, so an existing file of the full name is asked about here.
  const QString path = chosen + kQueSuffix;
  if (QFileInfo::exists(path) &&
      !Dialogs::instance().question(this, QStringLiteral("ORBA_QUEST"), ReplaceQuestion(path)))
    return {};
  return path;
}

void TForm1::QuickSaveQuest() {
  if (!ui->SaveQuestButton->isEnabled()) return;
  if (lastQuestFile.isEmpty()) {
    SaveQuestButtonClick();
    return;
  }
  // The same save as "保存", to the file and slot last opened or saved; the
  // radio buttons show that slot, or what they showed when nothing was saved.
  const int selected = SelectedSlot();
  SelectSlot(lastQuestSlot);
  quickSavePath = lastQuestFile;
  const bool saved = SaveQuest();
  quickSavePath.clear();
  if (!saved) SelectSlot(selected);
}
