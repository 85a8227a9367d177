// 「バイト表示」 (表示 > バイト表示, Ctrl+B) beside the main window, and the field the user is at
// on the pages, which the byte view follows: the pages tell it to the
// document (EditorDocument::SelectField) and the byte view selects that
// field's bytes; a byte clicked in the view brings the user to the control or
// grid row of its field, as the problem list does.

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QTableView>
#include <string_view>

#include "editor/ByteView.h"
#include "editor/ExtraFields.h"
#include "editor/FieldCaptions.h"
#include "editor/Unit1.h"
#include "ui_ItemsPage.h"
#include "ui_MonsterPage.h"

void TForm1::SetUpFieldSelection() {
  // 表示 > バイト表示 (Ctrl+B).
  connect(
      AddMenuAction(MenuPlace::Bytes, "ShowByteViewAction", tr("バイト表示(&B)"), QKeySequence(Qt::CTRL | Qt::Key_B)),
      &QAction::triggered, this, &TForm1::ShowByteView);
  // 表示 > 追加フィールド (Ctrl+E), after it.
  connect(AddMenuAction(MenuPlace::Bytes, "ShowExtraFieldsAction", tr("追加フィールド(&E)"),
                        QKeySequence(Qt::CTRL | Qt::Key_E)),
          &QAction::triggered, this, &TForm1::ShowExtraFields);

  focusHook = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && isAncestorOf(now)) TellFieldAt(now);
  });
}

void TForm1::TellFieldAt(const QWidget* widget) {
  const std::string path = FieldPathAt(widget);
  if (!path.empty()) document.SelectField(QString::fromStdString(path));
}

// A grid's current cell moved: the field it is at now.
void TForm1::FollowGridField(QTableView* grid) {
  connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, grid] { TellFieldAt(grid); });
}

// A header field's control names the field, a text's control the text; a
// grid its current cell's field (its row in the row-number column), and a
// row editor's control its field of the grid's current row.
// A control of a page not built is none of these.
std::string TForm1::FieldPathAt(const QWidget* widget) const {
  if (itemsPage && widget == itemsPage->form().ShikyuGrid) return itemsPage->SelectedSupplyPath();
  if (itemsPage && widget == itemsPage->form().HousyuGrid) return itemsPage->SelectedRewardPath();
  if (monsterPage && widget == monsterPage->form().BossMonsterGrid)
    return monsterPage->largeMonsters().SelectedFieldPath();
  if (monsterPage && widget == monsterPage->form().MonsterGrid) return monsterPage->areas().SelectedFieldPath();
  const QString name = widget->objectName();
  for (const FieldControl& control : FieldControls()) {
    if (name != QLatin1String(control.control)) continue;
    const std::string_view shape = control.shape;
    const std::size_t dot = shape.rfind('.');
    const std::string key(dot == std::string_view::npos ? shape : shape.substr(dot + 1));
    if (shape.find('[') == std::string_view::npos) return std::string(shape);
    // A row editor's control: its page is built.
    if (shape.starts_with("supply")) return itemsPage->SelectedSupplyPath(key.c_str());
    if (shape.starts_with("rewards")) return itemsPage->SelectedRewardPath(key.c_str());
    if (shape.starts_with("largeMonsters")) return monsterPage->largeMonsters().SelectedFieldPath(key.c_str());
    return monsterPage->areas().SelectedFieldPath(key.c_str());
  }
  return {};
}

void TForm1::ShowByteView() {
  if (!byteWindow) {
    byteWindow = new ByteViewWindow(document, this);
    ShareWindowShortcuts(byteWindow);  // Ctrl+Z, Ctrl+S, ... work there too
    connect(byteWindow, &ByteViewWindow::byteActivated, this, [this](const QString& path) {
      if (!path.startsWith(QLatin1String("extra."))) return GoToField(path);
      ShowExtraFields();
      if (QLineEdit* edit = extraWindow->EditOf(path.mid(6))) edit->setFocus();
    });
  }
  ShowInFront(byteWindow);
}

void TForm1::ShowExtraFields() {
  if (!extraWindow) {
    extraWindow = new ExtraFieldsWindow(document, this);
    ShareWindowShortcuts(extraWindow);  // Ctrl+Z undoes a field's step there too
  }
  ShowInFront(extraWindow);
}

void TForm1::UseUserFields(orba::UserFieldSet fields) { document.file().SetUserFields(std::move(fields)); }
