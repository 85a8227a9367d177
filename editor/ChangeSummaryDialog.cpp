/*
 * Fills the form once, in the constructor, from a SaveSummary, and afterwards reads everything
 * back out of the widgets. The text getters take their lines from the list, the labels and the
 * table, not from the summary, so they report what was put on screen. Nothing here writes a file:
 * the dialog's result and hideNextTime() are what a caller has to go by.
 */
#include "editor/ChangeSummaryDialog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <cstddef>

#include "storage/QuestFile.h"
#include "ui_ChangeSummaryDialog.h"

namespace {

const QColor kWarningColor(0xC0, 0x00, 0x00);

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

// Hides the label when there are no notes, so that it takes no room in the layout.
void ShowNotes(QLabel* label, const QStringList& notes) {
  label->setText(notes.join(u'\n'));
  label->setVisible(!notes.isEmpty());
}

// Splitting an empty string would give one empty line, so a label without notes is answered apart.
// A note that itself holds a line break comes back as two lines.
QStringList NoteLines(const QLabel* label) {
  return label->text().isEmpty() ? QStringList() : label->text().split(u'\n');
}

// One row per change, the columns sharing the table's width; a long caption
// or value wraps onto more lines of its row rather than being cut.
void FillChangeTable(QTableWidget* table, const std::vector<SummaryChange>& changes) {
  // The rows must exist before setItem() can place a cell in them; the table then owns the items.
  table->setRowCount(static_cast<int>(changes.size()));
  for (int row = 0; row < table->rowCount(); ++row) {
    const SummaryChange& change = changes[static_cast<std::size_t>(row)];
    int column = 0;
    for (const QString& text : {change.caption, change.before, change.after}) {
      auto* item = new QTableWidgetItem(text);
      item->setToolTip(text);
      table->setItem(row, column++, item);
    }
  }
  table->verticalHeader()->hide();
  // The vertical header sets the row heights even while hidden, which lets a row grow when its
  // text wraps in a stretched column.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  QHeaderView* columns = table->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Stretch);
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
}

}  // namespace

QString SaveTargetText(const SaveSummary& summary) {
  QString text = ChangeSummaryDialog::tr("保存先: ") + summary.path;
  // The slot number indexes kSlotOffsets directly, with no 1 subtracted. Only the digits are
  // upper-cased, so the prefix stays "0x".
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
  // Warnings and collateral changes share one list, so either is enough to show it and its
  // caption.
  const bool warned = !summary.warnings.isEmpty() || !summary.collateral.isEmpty();
  ui->WarningCaption->setVisible(warned);
  ui->WarningList->setVisible(warned);
  // Each item is created inside WarningList, which owns it. The kind kept under kSummaryMarkRole
  // is what tells the two sorts of line apart, since warningLines() returns them as plain text in
  // one run.
  const auto mark = [this](const QStringList& lines, QStyle::StandardPixmap icon, const QString& kind) {
    for (const QString& line : lines) {
      auto* item = new QListWidgetItem(style()->standardIcon(icon), line, ui->WarningList);
      item->setData(kSummaryMarkRole, kind);
    }
  };
  mark(summary.warnings, QStyle::SP_MessageBoxWarning, QStringLiteral("warning"));
  mark(summary.collateral, QStyle::SP_MessageBoxInformation, QStringLiteral("collateral"));
  // A label draws its text with WindowText but a list draws its items with Text, hence the two
  // roles.
  PaintRed(ui->WarningCaption, QPalette::WindowText);
  PaintRed(ui->WarningList, QPalette::Text);
  ui->TargetLabel->setText(SaveTargetText(summary));
  ShowNotes(ui->NotesLabel, summary.notes);
  ShowNotes(ui->AfterNotesLabel, summary.afterNotes);
  FillChangeTable(ui->ChangeTable, summary.changes);
  ui->BackupLabel->setText(summary.backupNote);
  ui->BackupLabel->setVisible(!summary.backupNote.isEmpty());
  ui->HideCheckBox->setChecked(summary.hideNextTime);
  ui->SaveButton->setFocus();
}

ChangeSummaryDialog::~ChangeSummaryDialog() = default;

bool ChangeSummaryDialog::hideNextTime() const { return ui->HideCheckBox->isChecked(); }

QString ChangeSummaryDialog::targetText() const { return ui->TargetLabel->text(); }
QStringList ChangeSummaryDialog::warningLines() const { return Lines(ui->WarningList); }
QString ChangeSummaryDialog::backupText() const { return ui->BackupLabel->text(); }

QStringList ChangeSummaryDialog::changeLines() const {
  QStringList lines = NoteLines(ui->NotesLabel);
  const QTableWidget* table = ui->ChangeTable;
  // FillChangeTable gave each row an item in columns 0 to 2, so these lookups find one.
  for (int row = 0; row < table->rowCount(); ++row)
    lines
        << tr("%1: %2 → %3").arg(table->item(row, 0)->text(), table->item(row, 1)->text(), table->item(row, 2)->text());
  return lines + NoteLines(ui->AfterNotesLabel);
}
