#pragma once
// The view of every grid on the form (its model one of GridModels.h): a
// QTableView whose header row has one fixed height and whose row header, if
// shown, one fixed width. Qt's headers measure every caption whenever the
// table lays itself out, only to learn a size that never changes here; these
// are not asked, nor is a hidden header.

#include <QHeaderView>
#include <QTableView>

// A header of one fixed thickness: the height of a row of captions, the
// width of a column of row numbers.
class FixedSizeHeader : public QHeaderView {
 public:
  FixedSizeHeader(Qt::Orientation orientation, int thickness, QWidget* parent)
      : QHeaderView(orientation, parent), thickness_(thickness) {
    orientation == Qt::Horizontal ? setFixedHeight(thickness) : setFixedWidth(thickness);
  }
  QSize sizeHint() const override {
    return orientation() == Qt::Horizontal ? QSize(length(), thickness_) : QSize(thickness_, length());
  }

 private:
  int thickness_;
};

class GridTable : public QTableView {
 public:
  static constexpr int kRowHeight = 16;  // of the header row and of every data row
  // Of the row header: room for "100" in the form's digits, 6 pixels each.
  static constexpr int kRowNumberWidth = 20;

  explicit GridTable(QWidget* parent = nullptr) : QTableView(parent) {
    setHorizontalHeader(new FixedSizeHeader(Qt::Horizontal, kRowHeight, this));
    setVerticalHeader(new FixedSizeHeader(Qt::Vertical, kRowNumberWidth, this));
    verticalHeader()->hide();
  }

  // Typing into a grid does nothing (no search for a row starting so).
  void keyboardSearch(const QString&) override {}

 protected:
  // The keys never make a fixed cell (one that cannot be selected, like the
  // row numbers) the current one.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (next.isValid() && !(model()->flags(next) & Qt::ItemIsSelectable)) return currentIndex();
    return next;
  }
};
