/*
 * Fills the form shown before a save from one SaveSummary and reads it back as text. The
 * constructor copies everything into the controls and keeps no reference to the summary, so the
 * accessors report what the widgets hold at that moment, including a check box the user has since
 * changed. Parts with nothing to say, the warnings and the backup note, are hidden.
 */
#include "editor/ChangeSummaryDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <cstddef>

#include "storage/QuestFile.h"
#include "ui_ChangeSummaryDialog.h"

namespace {

const QColor kWarningColor(0xC0, 0x00, 0x00);

// Changes one colour role in a copy of the widget's palette, so its other colours stay. The caller
// picks the role the widget draws with: WindowText for a label, Text for a list.
void PaintRed(QWidget* widget, QPalette::ColorRole role) {
  QPalette palette = widget->palette();
  palette.setColor(role, kWarningColor);
  widget->setPalette(palette);
}

QStringList Lines(const QListWidget* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

}  // namespace

QString SaveTargetText(const SaveSummary& summary) {
  QString text = ChangeSummaryDialog::tr("保存先: ") + summary.path;
  // The offset table is indexed by the slot number itself, not by slot - 1, so slot must be 0 to 3
  // here. Only the digits go through toUpper; the "0x" in the text stays lower case.
  if (summary.slot > 0)
    text += ChangeSummaryDialog::tr("\nセーブデータのスロット %1（0x%2 から 26,640 バイト）")
                .arg(summary.slot)
                .arg(QString::number(orba::kSlotOffsets[summary.slot], 16).toUpper());
  else
    text += ChangeSummaryDialog::tr("\nQUEファイル（ファイル全体を書き換えます）");
  if (summary.newFile) text += ChangeSummaryDialog::tr("\n新しいファイルを作成します");
  return text;
}

ChangeSummaryDialog::ChangeSummaryDialog(const SaveSummary& summary, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ChangeSummaryDialog>()) {
  ui->setupUi(this);
  const bool warned = !summary.warnings.isEmpty();
  ui->WarningCaption->setVisible(warned);
  ui->WarningList->setVisible(warned);
  ui->WarningList->addItems(summary.warnings);
  PaintRed(ui->WarningCaption, QPalette::WindowText);
  PaintRed(ui->WarningList, QPalette::Text);
  ui->TargetLabel->setText(SaveTargetText(summary));
  ui->ChangeList->addItems(summary.changes);
  ui->BackupLabel->setText(summary.backupNote);
  ui->BackupLabel->setVisible(!summary.backupNote.isEmpty());
  ui->HideCheckBox->setChecked(summary.hideNextTime);
  ui->SaveButton->setFocus();
}

ChangeSummaryDialog::~ChangeSummaryDialog() = default;

bool ChangeSummaryDialog::hideNextTime() const { return ui->HideCheckBox->isChecked(); }

QString ChangeSummaryDialog::targetText() const { return ui->TargetLabel->text(); }
QStringList ChangeSummaryDialog::warningLines() const { return Lines(ui->WarningList); }
QStringList ChangeSummaryDialog::changeLines() const { return Lines(ui->ChangeList); }
QString ChangeSummaryDialog::backupText() const { return ui->BackupLabel->text(); }
