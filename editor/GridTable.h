#pragma once
// The view of every grid on the form (its model one of GridModels.h): a
// QTableView whose header row has one fixed height and which has no row
// header. Qt's headers measure every
// caption whenever the table lays itself out, only to learn a size that
// never changes here; a hidden header is not asked.

#include <QHeaderView>
#include <QTableView>

class FixedHeightHeader : public QHeaderView {
 public:
  FixedHeightHeader(int height, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), fixedHeight(height) {
    setFixedHeight(height);
  }
  QSize sizeHint() const override { return {length(), fixedHeight}; }

 private:
  int fixedHeight;
};

class GridTable : public QTableView {
 public:
  static constexpr int kRowHeight = 16;  // of the header row and of every data row

  explicit GridTable(QWidget* parent = nullptr) : QTableView(parent) {
    setHorizontalHeader(new FixedHeightHeader(kRowHeight, this));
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
