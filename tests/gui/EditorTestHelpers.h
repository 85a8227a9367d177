#pragma once
// Small helpers of the editor's GUI tests: fixture files, typing, clicking
// grid cells and picking list entries as a user does.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "FakeDialogs.h"
#include "editor/Unit1.h"
#include "quest/QuestImage.h"
#include "ui_Unit1.h"

namespace editortest {

inline QByteArray Bytes(const orba::QuestImage& image) {
  return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The editor's settings (recent files, last folder) emptied.
inline void ClearEditorSettings() { QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")).clear(); }

// The title as the window system shows it (Qt's unsaved-changes mark resolved).
inline QString ShownTitle(const QWidget& window) { return window.windowHandle()->title(); }

inline QRect CellRect(QTableWidget* grid, int row, int column) {
  const QModelIndex index = grid->model()->index(row - 1, column);
  grid->scrollTo(index);
  return grid->visualRect(index);
}

// Row 1 is the first data row.
inline void ClickCell(QTableWidget* grid, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(grid->viewport(), button, {}, CellRect(grid, row, column).center());
}

inline void Pick(QComboBox* combo, int index) {
  combo->setFocus();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  const QModelIndex entry = view->model()->index(index, 0);
  view->scrollTo(entry);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
}

// Focuses the edit, selects its text and types `text` over it.
inline void TypeOver(QWidget* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Sends a key with modifiers to whatever has the focus.
inline void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : QApplication::activeWindow(), key, modifiers);
}

inline void Undo() { KeyToFocus(Qt::Key_Z, Qt::ControlModifier); }
inline void Redo() { KeyToFocus(Qt::Key_Y, Qt::ControlModifier); }
inline void RedoShiftZ() { KeyToFocus(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

// One main window per test function, as a user first meets it: the settings
// emptied, a temporary folder for the files, every dialog answered through the
// seam. A test class derives from it, calls StartEditor() in init() and
// StopEditor() in cleanup().
class EditorWindowFixture {
 protected:
  // False when the window did not become the active one.
  [[nodiscard]] bool StartEditor() {
    ClearEditorSettings();
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<FakeDialogs>();
    form = std::make_unique<TForm1>();
    return ShowActive();
  }

  [[nodiscard]] bool ShowActive() {
    form->show();
    QApplication::setActiveWindow(form.get());
    return QTest::qWaitForWindowActive(form.get());
  }

  // The window goes before the dialogs it may still call and the folder its files are in.
  void StopEditor() {
    form.reset();
    dialogs.reset();
    dir.reset();
  }

  QString file(const QString& name) const { return dir->filePath(name); }

  void open(const QString& path) {
    dialogs->fileNames << path;
    form->ui->OpenQuestButton->click();
  }

  void save(const QString& path) {
    dialogs->fileNames << path;
    form->ui->SaveQuestButton->click();
  }

  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<FakeDialogs> dialogs;
  std::unique_ptr<TForm1> form;
};

}  // namespace editortest
