#pragma once
// The table of every grid on the form: a QTableWidget whose header row has
// one fixed height. Qt's header measures every caption whenever the table
// lays itself out, only to learn a height that never changes here.

#include <QHeaderView>
#include <QTableWidget>

class FixedHeightHeader : public QHeaderView {
 public:
  FixedHeightHeader(int height, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), fixedHeight(height) {
    setFixedHeight(height);
  }
  QSize sizeHint() const override { return {length(), fixedHeight}; }

 private:
  int fixedHeight;
};

class GridTable : public QTableWidget {
 public:
  static constexpr int kRowHeight = 16;  // of the header row and of every data row

  explicit GridTable(QWidget* parent = nullptr) : QTableWidget(parent) {
    setHorizontalHeader(new FixedHeightHeader(kRowHeight, this));
  }
};
