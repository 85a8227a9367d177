#pragma once
// 「バイト表示」: the block of the open quest as bytes, hex and text columns
// of 16 or 32 bytes a row, each byte coloured by the part of the quest that
// owns it (codec/BlockLayout.h); a tooltip names the owner, its caption and
// the value the decode read there, and the bytes the save would change are
// marked. Under it the inspector reads the selected bytes as numbers, as
// UTF-8 and cp932, and names their owner. It is a view of the document: it
// shows the block as read (or as the last save wrote it), follows every
// change, selects the bytes of the field the user is at on the pages
// (EditorDocument::fieldSelected), and tells a byte the user clicked
// (byteActivated) for the main window to bring its control forward. It
// writes nothing.

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codec/BlockLayout.h"
#include "codec/UserFields.h"
#include "quest/QuestImage.h"

class EditorDocument;
class QTableView;
class QTreeWidget;

namespace Ui {
class ByteViewWindow;
}

// What a byte is coloured by: the part of the quest its owner belongs to.
enum class ByteKind { Header, Texts, Supply, Rewards, LargeMonsters, Areas, FileName, Unknown, Overlap };
inline constexpr int kByteKinds = 9;

ByteKind KindOfRange(const orba::LayoutRange& range);
// The legend's caption of a kind, translated: "ヘッダ", "支給品", ...
QString ByteKindCaption(ByteKind kind);
// The tooltip's and the inspector's longer caption: "不明：どの構造も読まないバイト…".
QString ByteKindExplanation(ByteKind kind);

// Bytes of the block: `length` from `offset`.
struct ByteSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
  friend bool operator==(const ByteSpan&, const ByteSpan&) = default;
};

// The block as a table: bytesPerRow() hex columns, then as many text columns.
class ByteTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ByteTableModel(const EditorDocument& document, QObject* parent = nullptr);

  void SetBytesPerRow(int bytes);
  int bytesPerRow() const { return perRow_; }
  // The layout of the block as the document holds it now (after an open or a save).
  void ShowBlock();
  // The bytes the save of the edits would write otherwise than the block holds.
  void ShowPlannedBytes();

  const orba::BlockLayout& layout() const { return layout_; }
  const orba::LayoutRange& RangeAt(std::size_t offset) const { return layout_.ranges[rangeOf_[offset]]; }
  bool WillChange(std::size_t offset) const { return planned_[offset] != block_[offset]; }
  std::uint8_t PlannedByte(std::size_t offset) const { return planned_[offset]; }
  // The spans of the bytes whose owners are at or under `path` ("supply[2]"
  // holds "supply[2].count"), in offset order.
  std::vector<ByteSpan> SpansOf(const std::string& path) const;
  // The field the user named (codec/UserFields.h) that takes the byte; nullptr for none.
  const orba::UserField* NamedFieldAt(std::size_t offset) const;

  QModelIndex HexIndex(std::size_t offset) const;
  QModelIndex TextIndex(std::size_t offset) const;
  std::size_t OffsetOf(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString ToolTip(std::size_t offset) const;

  const EditorDocument& document_;
  int perRow_ = 16;
  orba::QuestImage block_{};
  orba::QuestImage planned_{};
  orba::BlockLayout layout_;
  std::vector<std::uint32_t> rangeOf_;  // per byte, its range in layout_
};

class ByteViewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ByteViewWindow(EditorDocument& document, QWidget* parent = nullptr);
  ~ByteViewWindow() override;

  ByteTableModel& bytes() { return *model_; }
  QTableView* table() const;
  QTreeWidget* inspector() const;

  void SetBytesPerRow(int bytes);
  // From the first selected byte to the last; length 0 when none is.
  ByteSpan SelectedBytes() const;
  // Selects the span in both columns and scrolls to it.
  void SelectBytes(const ByteSpan& span);
  // Selects the bytes of the field, row or text at `path`; none where the
  // block holds none of it (a row added since the file was read).
  void SelectField(const QString& path);

 signals:
  // The user clicked a byte: the path of its owner ("supply[2].count",
  // "texts.client", "contractFee", a named field's "extra.rankBonus").
  void byteActivated(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FollowDocument();
  void FitColumns();
  int TableWidth() const;
  void ShowLegend();
  void ShowInspector();
  void ShowIfVisible(bool wholeBlock);

  Ui::ByteViewWindow* ui;
  EditorDocument& document_;
  ByteTableModel* model_;
  // A change while the window was hidden, shown when it shows again.
  bool blockStale_ = true;
  bool plannedStale_ = true;
};

// The inspector's readings of `length` bytes of `image` from `offset`: the
// numbers from the first byte (as far as the block holds them), the texts of
// the whole span (at most kInspectedTextBytes of it).
struct ByteReadings {
  QString u8, s8, u16, s16, u32, s32, utf8, cp932;
};
inline constexpr std::size_t kInspectedTextBytes = 256;
ByteReadings ReadBytes(const orba::QuestImage& image, const ByteSpan& span);
