// Quests opened from outside the window: a file named on the command line or
// dropped on the window. Both run the open command ("読込") with that file in
// place of the dialog's answer, so the unsaved-changes question and every
// check of the open come first; the radio buttons follow the slot opened.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <utility>

#include "editor/Unit1.h"
#include "storage/QuestFile.h"
#include "ui_Unit1.h"

namespace {

// The one local file a drag carries, or nothing.
QString DraggedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

int DropSlot(qint64 fileSize, int selectedSlot) {
  if (fileSize == static_cast<qint64>(orba::kQuestImageSize)) return 0;
  if (fileSize >= static_cast<qint64>(orba::kSlotOffsets[3] + orba::kQuestImageSize))
    return selectedSlot == 0 ? 1 : selectedSlot;
  // Neither kind: opened as the radio buttons say, where the open's own check
  // of the file's kind warns about it.
  return selectedSlot;
}

void TForm1::OpenQuestFromOutside(const QString& path, int slot) {
  const int previousSlot = SelectedSlot();
  const int opensBefore = openCount;
  SelectSlot(slot);
  // Relative to the folder the program started in, as a shell means it.
  outsideOpenPath = QFileInfo(path).absoluteFilePath();
  RunUserAction(&TForm1::OpenQuestButtonClick);
  outsideOpenPath.clear();
  // Cancelled or failed: the radio buttons show what they showed.
  if (openCount == opensBefore) SelectSlot(previousSlot);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedFile(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (DraggedFile(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DraggedFile(event->mimeData());
  if (path.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  OpenQuestFromOutside(path, DropSlot(QFileInfo(path).size(), SelectedSlot()));
}

// The edits take a dragged file for the window, not as text to insert.
bool TForm1::FilterDropEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  if (DraggedFile(drop->mimeData()).isEmpty() || watched == this) return false;
  if (type == QEvent::DragEnter) dragEnterEvent(static_cast<QDragEnterEvent*>(event));
  if (type == QEvent::DragMove) dragMoveEvent(static_cast<QDragMoveEvent*>(event));
  if (type == QEvent::Drop) dropEvent(drop);
  return true;
}

void TForm1::SetUpDrops() {
  setAcceptDrops(true);  // the edits take drops through WatchEdits
}
