#pragma once
// The helpers every GUI test of the editor shares: the main window's controls
// found by their object names, fixture files, typing, clicking grid cells and
// picking list entries as a user does.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTranslator>
#include <QWindow>
#include <memory>

#include "FakeDialogs.h"
#include "editor/Unit1.h"
#include "quest/QuestImage.h"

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

// The main window's controls as the tests reach them: by their object names,
// the way a user's tools see the window, never through its members. A
// control that is missing or of another type ends the test run. The pages
// the window builds when first needed are built first (TForm1::BuildAllPages),
// as for any view that needs every control; a test of the pages not built yet
// looks for its controls with findChild instead.
class EditorControls {
 public:
  explicit EditorControls(const QWidget& window) : byName(NamedChildren(window)) {}

 private:
  // Filled before the members below look into it.
  QHash<QString, QWidget*> byName;

  static QHash<QString, QWidget*> NamedChildren(const QWidget& window) {
    if (auto* form = qobject_cast<TForm1*>(const_cast<QWidget*>(&window))) form->BuildAllPages();
    QHash<QString, QWidget*> named;
    for (QWidget* child : window.findChildren<QWidget*>())
      if (!child->objectName().isEmpty()) named.insert(child->objectName(), child);
    return named;
  }

  template <typename T>
  T* Find(const char* name) const {
    T* control = qobject_cast<T*>(byName.value(QString::fromLatin1(name)));
    if (!control) qFatal("The main window has no %s named %s", T::staticMetaObject.className(), name);
    return control;
  }

 public:
  // Commands and the file's kind.
  QPushButton* OpenQuestButton = Find<QPushButton>("OpenQuestButton");
  QPushButton* SaveQuestButton = Find<QPushButton>("SaveQuestButton");
  QPushButton* AboutButton = Find<QPushButton>("AboutButton");
  QRadioButton* QueRadio = Find<QRadioButton>("QueRadio");
  QRadioButton* BINRadio1 = Find<QRadioButton>("BINRadio1");
  QRadioButton* BINRadio2 = Find<QRadioButton>("BINRadio2");
  QRadioButton* BINRadio3 = Find<QRadioButton>("BINRadio3");
  QTabWidget* PageControl1 = Find<QTabWidget>("PageControl1");
  QWidget* TabSheet1 = Find<QWidget>("TabSheet1");
  QWidget* TabSheet2 = Find<QWidget>("TabSheet2");
  QWidget* TabSheet3 = Find<QWidget>("TabSheet3");

  // Basic data.
  QLineEdit* QuestNumEdit = Find<QLineEdit>("QuestNumEdit");
  QLineEdit* QuestNameEdit = Find<QLineEdit>("QuestNameEdit");
  QLineEdit* MainMonsterEdit = Find<QLineEdit>("MainMonsterEdit");
  QPlainTextEdit* SeikouJokenMemo = Find<QPlainTextEdit>("SeikouJokenMemo");
  QPlainTextEdit* ShippaiJokenMemo = Find<QPlainTextEdit>("ShippaiJokenMemo");
  QPlainTextEdit* IraiNaiyouMemo = Find<QPlainTextEdit>("IraiNaiyouMemo");
  QPlainTextEdit* IrainushiMemo = Find<QPlainTextEdit>("IrainushiMemo");
  QLineEdit* KeiyakuEdit = Find<QLineEdit>("KeiyakuEdit");
  QLineEdit* HousyuEdit = Find<QLineEdit>("HousyuEdit");
  QLineEdit* BassokuEdit = Find<QLineEdit>("BassokuEdit");
  QLineEdit* GPointEdit = Find<QLineEdit>("GPointEdit");
  QLineEdit* TimeEdit = Find<QLineEdit>("TimeEdit");
  QComboBox* StarCombo = Find<QComboBox>("StarCombo");
  QComboBox* TokusyuCombo = Find<QComboBox>("TokusyuCombo");
  QComboBox* PlaceCombo = Find<QComboBox>("PlaceCombo");
  QComboBox* EventTypeCombo = Find<QComboBox>("EventTypeCombo");

  // Supply and rewards.
  QTableView* ShikyuGrid = Find<QTableView>("ShikyuGrid");
  QComboBox* ShikyuCombo = Find<QComboBox>("ShikyuCombo");
  QLineEdit* ShikyuKosuEdit = Find<QLineEdit>("ShikyuKosuEdit");
  QPushButton* SearchShikyuItemButton = Find<QPushButton>("SearchShikyuItemButton");
  QComboBox* HousyuSentakuCombo = Find<QComboBox>("HousyuSentakuCombo");
  QTableView* HousyuGrid = Find<QTableView>("HousyuGrid");
  QComboBox* HousyuCombo = Find<QComboBox>("HousyuCombo");
  QLineEdit* HousyuKosuEdit = Find<QLineEdit>("HousyuKosuEdit");
  QLineEdit* HousyuKakuritsuEdit = Find<QLineEdit>("HousyuKakuritsuEdit");
  QPushButton* SearchHousyuItemButton = Find<QPushButton>("SearchHousyuItemButton");

  // Monsters: the large monsters' placements, then the areas'.
  QTableView* BossMonsterGrid = Find<QTableView>("BossMonsterGrid");
  QComboBox* BossMonsterCombo = Find<QComboBox>("BossMonsterCombo");
  QComboBox* BossMapCombo = Find<QComboBox>("BossMapCombo");
  QLineEdit* BossMonsterSuEdit = Find<QLineEdit>("BossMonsterSuEdit");
  QLineEdit* BossMonsterXEdit = Find<QLineEdit>("BossMonsterXEdit");
  QLineEdit* BossMonsterYEdit = Find<QLineEdit>("BossMonsterYEdit");
  QLineEdit* BossMonsterZEdit = Find<QLineEdit>("BossMonsterZEdit");
  QLineEdit* BossMonsterAEdit = Find<QLineEdit>("BossMonsterAEdit");
  QLineEdit* BossMonsterSpecialEdit = Find<QLineEdit>("BossMonsterSpecialEdit");
  QTableView* MonsterGrid = Find<QTableView>("MonsterGrid");
  QComboBox* MonsterCombo2 = Find<QComboBox>("MonsterCombo2");
  QComboBox* MapCombo = Find<QComboBox>("MapCombo");
  QLineEdit* MonsterSuEdit2 = Find<QLineEdit>("MonsterSuEdit2");
  QLineEdit* MonsterXEdit2 = Find<QLineEdit>("MonsterXEdit2");
  QLineEdit* MonsterYEdit2 = Find<QLineEdit>("MonsterYEdit2");
  QLineEdit* MonsterZEdit2 = Find<QLineEdit>("MonsterZEdit2");
  QLineEdit* MonsterAEdit2 = Find<QLineEdit>("MonsterAEdit2");
  QLineEdit* MonsterSpecialEdit = Find<QLineEdit>("MonsterSpecialEdit");
};

inline EditorControls Controls(const QWidget& window) { return EditorControls(window); }

// The title as the window system shows it (Qt's unsaved-changes mark resolved).
inline QString ShownTitle(const QWidget& window) { return window.windowHandle()->title(); }

// The title of the quest `name` from `path` (slot 0 = a QUE file), in Japanese.
inline QString QuestTitle(const QString& name, const QString& path, int slot = 0, bool unsaved = false) {
  const QString quest = slot == 0 ? name : QStringLiteral("%1 (スロット %2)").arg(name).arg(slot);
  return quest + (unsaved ? QStringLiteral("*") : QString()) + QStringLiteral(" — ") + path +
         QStringLiteral(" — ORBA2_QUEST");
}

// Whether the title marks unsaved changes: the quest's part ends with "*".
inline bool TitleMarksUnsaved(const QWidget& window) {
  return ShownTitle(window).section(QStringLiteral(" — "), 0, 0).endsWith(u'*');
}

// The status bar's message; one missing ends the test run.
inline const QLabel& StatusLabel(const QWidget& window) {
  const auto* label = window.findChild<QLabel*>(QStringLiteral("StatusMessage"));
  if (!label) qFatal("The main window has no status message");
  return *label;
}
// The message as plain text, and the backup it names (the whole path, from
// its tooltip), empty for none.
inline QString StatusText(const QWidget& window) {
  QTextDocument text;
  text.setHtml(StatusLabel(window).text());
  return text.toPlainText();
}
inline QString StatusBackup(const QWidget& window) {
  const QString prefix = QStringLiteral("上書きする前のファイルをバックアップしました: ");
  for (const QString& line : StatusLabel(window).toolTip().split(u'\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return {};
}

// Grids: row 1 is the first data row.
inline QString Cell(const QTableView* grid, int row, int column) {
  return grid->model()->index(row - 1, column).data().toString();
}

// The current cell's row and column (from 0), -1 when there is none.
inline int CurrentRow(const QTableView* grid) { return grid->currentIndex().row(); }
inline int CurrentColumn(const QTableView* grid) { return grid->currentIndex().column(); }
inline int RowCount(const QTableView* grid) { return grid->model()->rowCount(); }
inline int ColumnCount(const QTableView* grid) { return grid->model()->columnCount(); }
inline QString HeaderText(const QTableView* grid, int column) {
  return grid->model()->headerData(column, Qt::Horizontal).toString();
}

inline QPoint CellCentre(QTableView* grid, int row, int column) {
  const QModelIndex index = grid->model()->index(row - 1, column);
  grid->scrollTo(index);
  return grid->visualRect(index).center();
}

inline void ClickCell(QTableView* grid, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(grid->viewport(), button, {}, CellCentre(grid, row, column));
}

// The press and release before a double click, as a mouse sends them.
inline void DoubleClickCell(QTableView* grid, int row, int column) {
  const QPoint centre = CellCentre(grid, row, column);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

// Picks entry `index` of a drop-down list as a user does: the combo takes the
// focus, its list opens and the entry is clicked or, where the offscreen
// screen leaves it outside the list, highlighted and taken with Enter.
inline void Pick(QComboBox* combo, int index) {
  combo->setFocus();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex entry = view->model()->index(index, 0);
  view->scrollTo(entry, QAbstractItemView::PositionAtCenter);
  const QPoint centre = view->visualRect(entry).center();
  if (view->viewport()->rect().contains(centre)) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
  } else {
    view->setCurrentIndex(entry);
    QTest::keyClick(view, Qt::Key_Return);
  }
  QTRY_VERIFY(!view->isVisible());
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
  EditorControls ui() const { return EditorControls(*form); }

  void open(const QString& path) {
    dialogs->fileNames << path;
    ui().OpenQuestButton->click();
  }

  void save(const QString& path) {
    dialogs->fileNames << path;
    ui().SaveQuestButton->click();
  }

  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<FakeDialogs> dialogs;
  std::unique_ptr<TForm1> form;
};

// The editor's English for as long as it lives.
class English {
 public:
  English() {
    if (translator.load(QStringLiteral(":/i18n/orba2_quest_en.qm"))) QCoreApplication::installTranslator(&translator);
  }
  ~English() { QCoreApplication::removeTranslator(&translator); }
  English(const English&) = delete;
  English& operator=(const English&) = delete;
  bool loaded() const { return !translator.isEmpty(); }

 private:
  QTranslator translator;
};

}  // namespace editortest
