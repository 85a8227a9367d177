#pragma once
// The grids' current cells and the row editors' texts, shared by the item
// and monster pages.

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QStringListModel>
#include <QTableView>
#include <algorithm>

// Grids: data row r (1 = the first) is row r - 1 of the grid's model, the
// header row of every grid being the view's own header.

// The current data row (1 = the first). Every grid has one from the start;
// should a grid ever lose it, the first row stands in, as it would on screen.
inline int CurrentGridRow(const QTableView* grid) { return std::max(1, grid->currentIndex().row() + 1); }

// The cell (row and column from 0) becomes the current one, its row the
// selected one, as a click on it makes them.
inline void SetCurrentCell(QTableView* grid, int row, int column) {
  grid->setCurrentIndex(grid->model()->index(row, column));
}

// Sets an edit's text from code; a different text raises the edit's change
// handler, the same text raises nothing and leaves the cursor alone. The
// form's length limits are for typing only, while QLineEdit would cut a
// longer text set from code: a value read from the quest may need more
// characters than the user can type (a count of 251 in a two-character edit,
// a 32-bit angle), and the cut text would be read back as another number.
// While such a text is shown the limit is its length; it returns to the
// typing limit with the next text that fits.
inline void SetEditText(QLineEdit* edit, const QString& text) {
  static constexpr char kTypingLimit[] = "orbaTypingLimit";
  if (!edit->property(kTypingLimit).isValid()) edit->setProperty(kTypingLimit, edit->maxLength());
  const int typingLimit = edit->property(kTypingLimit).toInt();
  const auto fitting = [typingLimit](const QString& shown) {
    return std::max<int>(typingLimit, static_cast<int>(shown.size()));
  };
  if (edit->text() != text) {
    if (fitting(text) > edit->maxLength()) edit->setMaxLength(fitting(text));
    edit->setText(text);
  }
  // The change handler may have set a text of its own meanwhile.
  if (edit->maxLength() != fitting(edit->text())) edit->setMaxLength(fitting(edit->text()));
}

// Sets a selector's position from code; a position outside its list shows no
// selection. Raises no change handler (those run on a user's pick only).
inline void ShowPosition(QComboBox* combo, int position) {
  combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
}

// The two selectors of one catalogue list the same model, owned by `owner`;
// neither has a selection.
inline void ShareSelectorList(QObject* owner, QComboBox* first, QComboBox* second, const QStringList& names) {
  auto* list = new QStringListModel(names, owner);
  first->setModel(list);
  second->setModel(list);
  first->setCurrentIndex(-1);
  second->setCurrentIndex(-1);
}
