/*
 * Shows the open quest's block as a grid, hex cells on the left and the same bytes as text on the
 * right, coloured by the structure that reads them, with readings of the selection in an inspector
 * below a legend. The table model copies the block, splits it into owned ranges and keeps a second
 * image of what a save would write, so that bytes about to change can be marked. The window
 * listens to the document: an edit renews the second image, while opening or saving rebuilds block
 * and layout. A hidden window just notes what is stale and catches up when shown.
 */
#include "editor/ByteView.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QLayout>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

#include "codec/StoredValues.h"
#include "editor/EditorDocument.h"
#include "editor/ExtraFields.h"
#include "editor/FieldCaptions.h"
#include "editor/TextConversion.h"
#include "quest/FieldPath.h"
#include "quest/QuestImage.h"
#include "ui_ByteView.h"

namespace {

using orba::OwnerKind;
using orba::fields::Part;

// Areas and spawns share one kind, so they share a colour and a legend entry. The return after the
// switch is for a value that matches no case.
ByteKind KindOfPart(Part part) {
  switch (part) {
    case Part::Header: return ByteKind::Header;
    case Part::Text: return ByteKind::Texts;
    case Part::Supply: return ByteKind::Supply;
    case Part::Rewards: return ByteKind::Rewards;
    case Part::LargeMonsters: return ByteKind::LargeMonsters;
    case Part::Areas:
    case Part::Spawns: return ByteKind::Areas;
  }
  return ByteKind::Header;
}

// The null test comes first because a string_view must not be built from a null pointer. The
// comparison is by content, not by address.
bool Named(const orba::ByteOwner& owner, const char* name) {
  return owner.name && std::string_view(owner.name) == name;
}

// Tables are told apart by name and other owners by the part in their path. The three names must
// match the ones the layout gives its tables: a table with another name is coloured as header.
ByteKind KindOfOwner(const orba::ByteOwner& owner) {
  switch (owner.kind) {
    case OwnerKind::FileName: return ByteKind::FileName;
    case OwnerKind::Table:
      if (Named(owner, "textTable")) return ByteKind::Texts;
      if (Named(owner, "rewardGroupTable")) return ByteKind::Rewards;
      if (Named(owner, "largeMonsterHeader")) return ByteKind::LargeMonsters;
      return ByteKind::Header;
    default: return KindOfPart(owner.path.part);
  }
}

// Pale enough for the bytes' text to stay legible on each.
QColor KindColour(ByteKind kind) {
  // Indexed by the numeric value of ByteKind, so the entries must stay in the order of that enum.
  // The values carry no alpha; QColor::fromRgb ignores it and gives an opaque colour.
  static constexpr std::array<QRgb, kByteKinds> kColours = {
      0xcfe0ff,  // header
      0xfff2a8,  // texts
      0xc9efc4,  // supply
      0xffd9a8,  // rewards
      0xf2cdf2,  // large monsters
      0xc4ecec,  // areas
      0xddd2ff,  // file name
      0xffffff,  // unknown
      0xff8c8c,  // overlap
  };
  return QColor::fromRgb(kColours[static_cast<std::size_t>(kind)]);
}

// In a context of their own: "テキスト" is a kind of owner here and a part of the quest in the legend.
QString OwnerKindCaption(OwnerKind kind) {
  // QT_TRANSLATE_NOOP just marks the literals for the translation tools and returns them
  // unchanged. The lookup happens in the translate call below, at each use, so a caption follows a
  // change of language.
  const auto caption = [kind]() -> const char* {
    switch (kind) {
      case OwnerKind::HeaderField: return QT_TRANSLATE_NOOP("ByteOwner", "ヘッダのフィールド");
      case OwnerKind::Link: return QT_TRANSLATE_NOOP("ByteOwner", "リンク");
      case OwnerKind::Table: return QT_TRANSLATE_NOOP("ByteOwner", "表");
      case OwnerKind::Row: return QT_TRANSLATE_NOOP("ByteOwner", "行（どのフィールドも読まないバイト）");
      case OwnerKind::Field: return QT_TRANSLATE_NOOP("ByteOwner", "フィールド");
      case OwnerKind::EndMark: return QT_TRANSLATE_NOOP("ByteOwner", "一覧の終端");
      case OwnerKind::IdList: return QT_TRANSLATE_NOOP("ByteOwner", "識別子リスト");
      case OwnerKind::Text: return QT_TRANSLATE_NOOP("ByteOwner", "テキスト");
      case OwnerKind::TextRoom: return QT_TRANSLATE_NOOP("ByteOwner", "テキストの空き");
      case OwnerKind::FileName: return QT_TRANSLATE_NOOP("ByteOwner", "ファイル名");
    }
    return "";
  };
  return QCoreApplication::translate("ByteOwner", caption());
}

// The value the decode read for a number field or a text of `quest` (the
// quest as loaded); empty for other owners.
QString ValueRead(const orba::QuestDocument& quest, const orba::ByteOwner& owner) {
  if (owner.kind == OwnerKind::Text) {
    const auto stored = quest.StoredText(owner.path.row);
    return stored
               ? QStringLiteral("\"%1\"").arg(QString::fromUtf8(stored->data(), static_cast<qsizetype>(stored->size())))
               : QString();
  }
  if (owner.kind != OwnerKind::Field && owner.kind != OwnerKind::HeaderField) return {};
  // FieldMemberAt gives back a variant of pointers to members, so this copy has to live until the
  // value has been read through them. The cast in the visitor gives all member types one return
  // type, which std::visit requires.
  orba::QuestModel loaded = quest.loaded();
  const auto member = orba::FieldMemberAt(loaded, orba::OwnerName(owner));
  if (!member) return {};
  return QString::number(std::visit([](auto* field) { return static_cast<qint64>(*field); }, *member));
}

// The path of the owner the main window can bring forward: a field, row or text.
std::optional<std::string> ActivatedPath(const orba::LayoutRange& range) {
  // The owners are tried in order, so where structures overlap the first one with a parsable path
  // wins. With no such owner the click handler goes on to try the user's named fields.
  for (const orba::ByteOwner& owner : range.owners) {
    const std::string name = orba::OwnerName(owner);
    if (orba::fields::ParseFieldPath(name)) return name;
  }
  return std::nullopt;
}

// A plain prefix is not enough: "rewardMoney" starts with "reward" but is not under it, as the
// next character is 'M'. After the prefix the name must end or go on with '.' or '['.
bool IsAtOrUnder(const std::string& name, const std::string& path) {
  if (!name.starts_with(path)) return false;
  return name.size() == path.size() || name[path.size()] == '.' || name[path.size()] == '[';
}

// Control characters as escapes (\0, \n, \x1B), so that a NUL shows.
QString Visible(const QString& text) {
  QString shown;
  for (const QChar c : text) {
    if (c.unicode() >= 0x20) {
      shown += c;
    } else if (c.unicode() == 0) {
      shown += QStringLiteral("\\0");
    } else if (c == u'\n') {
      shown += QStringLiteral("\\n");
    } else if (c == u'\r') {
      shown += QStringLiteral("\\r");
    } else {
      shown += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    }
  }
  return shown;
}

// "0x3C", "0x0012": `digits` hex digits at least.
QString Hex(std::uint64_t value, int digits) {
  return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

// "-2 (0xFE)": the value, then its bytes as the block holds them, in hex.
template <typename T>
QString Number(T value) {
  using Unsigned = std::make_unsigned_t<T>;
  // The value goes through its unsigned type before it is widened to 64 bits. An int8 of -2
  // becomes 0xFE that way; widened directly it would be sign-extended and print sixteen digits.
  return QStringLiteral("%1 (%2)")
      .arg(static_cast<qlonglong>(value))
      .arg(Hex(static_cast<Unsigned>(value), static_cast<int>(sizeof(T) * 2)));
}

// "ランク補正 — extra.rankBonus (追加フィールド、u16)、読んだ値 300".
QString NamedFieldLine(const orba::UserField& field, const orba::QuestImage& block) {
  // The four strings go into one arg call, which fills all places in a single pass. Chained calls
  // would also replace a "%2" that happened to stand in a caption.
  return ByteViewWindow::tr("%1 — %2 (追加フィールド、%3)、読んだ値 %4")
      .arg(UserFieldCaption(field), QString::fromStdString(field.Path()),
           QString::fromLatin1(orba::UserFieldTypeName(field.type)), UserValueText(orba::ReadUserField(field, block)));
}

}  // namespace

// The empty case must come first, since front() needs an owner. Overlap is tested before the
// owner's own kind, so shared bytes get the overlap colour whichever structures read them.
ByteKind KindOfRange(const orba::LayoutRange& range) {
  if (range.owners.empty()) return ByteKind::Unknown;
  if (range.Overlap()) return ByteKind::Overlap;
  return KindOfOwner(range.owners.front());
}

QString ByteKindCaption(ByteKind kind) {
  switch (kind) {
    case ByteKind::Header: return ByteViewWindow::tr("ヘッダ");
    case ByteKind::Texts: return ByteViewWindow::tr("テキスト");
    case ByteKind::Supply: return ByteViewWindow::tr("支給品");
    case ByteKind::Rewards: return ByteViewWindow::tr("報酬");
    case ByteKind::LargeMonsters: return ByteViewWindow::tr("大型モンスター");
    case ByteKind::Areas: return ByteViewWindow::tr("エリア");
    case ByteKind::FileName: return ByteViewWindow::tr("ファイル名");
    case ByteKind::Unknown: return ByteViewWindow::tr("不明");
    case ByteKind::Overlap: return ByteViewWindow::tr("重なり");
  }
  return {};
}

QString ByteKindExplanation(ByteKind kind) {
  switch (kind) {
    case ByteKind::Unknown: return ByteViewWindow::tr("不明：どの構造も読まないバイト（そのまま保たれます）");
    case ByteKind::Overlap: return ByteViewWindow::tr("重なり：二つ以上の構造が読むバイト");
    default: return ByteKindCaption(kind);
  }
}

// The numbers are read from the start of the span whatever its length: one selected byte still
// shows the u32 that begins there. Near the end of the block the wider readings show a dash; at
// the last byte only u8 and s8 are left. An empty span, or one starting past the end, gives empty
// readings.
ByteReadings ReadBytes(const orba::QuestImage& image, const ByteSpan& span) {
  ByteReadings readings;
  if (span.length == 0 || span.offset >= image.size()) return readings;
  const QString none = QStringLiteral("—");
  const bool holds16 = span.offset + 2 <= image.size(), holds32 = span.offset + 4 <= image.size();
  const std::uint8_t u8 = orba::ReadU8(image, span.offset);
  const std::uint16_t u16 = holds16 ? orba::ReadU16(image, span.offset) : 0;
  const std::uint32_t u32 = holds32 ? orba::ReadU32(image, span.offset) : 0;
  readings.u8 = Number(u8);
  readings.s8 = Number(static_cast<std::int8_t>(u8));
  readings.u16 = holds16 ? Number(u16) : none;
  readings.s16 = holds16 ? Number(static_cast<std::int16_t>(u16)) : none;
  readings.u32 = holds32 ? Number(u32) : none;
  readings.s32 = holds32 ? Number(static_cast<std::int32_t>(u32)) : none;

  // The text is cut at the selection, at kInspectedTextBytes and at the end of the block,
  // whichever comes first.
  const std::size_t length = std::min({span.length, kInspectedTextBytes, image.size() - span.offset});
  const auto* first = reinterpret_cast<const char*>(image.data() + span.offset);
  const QByteArray bytes(first, static_cast<qsizetype>(length));
  // Stateless makes a sequence cut off at the end of the span an error instead of a state kept for
  // the next call. The decoding runs when the result is turned into the QString below, so hasError
  // must be asked after that line.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  readings.utf8 = utf8.hasError() ? ByteViewWindow::tr("（UTF-8 として読めません）") : Visible(text);
  readings.cp932 = Visible(FromCp932(std::string_view(first, length)));
  return readings;
}

// The model.

ByteTableModel::ByteTableModel(const EditorDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document) {
  ShowBlock();
}

void ByteTableModel::SetBytesPerRow(int bytes) {
  // An unchanged width returns without a reset, because a reset makes the view drop its selection.
  if (bytes == perRow_) return;
  beginResetModel();
  perRow_ = bytes;
  endResetModel();
}

// Takes the block and its layout from the quest as loaded, not from the edits. The copy, the
// ranges and the index must change together between begin and end of the reset, since the view may
// ask for any cell once it is over.
void ByteTableModel::ShowBlock() {
  beginResetModel();
  const orba::QuestDocument& quest = document_.quest();
  block_ = quest.image();
  layout_ = orba::LayoutOfBlock(block_, quest.loaded());
  // Maps a byte's offset to the index of its range, so a cell finds its owners without a search.
  // Ranges of 2 and 4 bytes at the start give 0, 0, 1, 1, 1, 1.
  rangeOf_.assign(block_.size(), 0);
  for (std::size_t r = 0; r < layout_.ranges.size(); ++r) {
    const orba::LayoutRange& range = layout_.ranges[r];
    std::fill_n(rangeOf_.begin() + static_cast<std::ptrdiff_t>(range.offset), range.length,
                static_cast<std::uint32_t>(r));
  }
  // Starts with nothing marked. ShowPlannedBytes then compares against this image, and it runs
  // after the reset has ended because it may emit dataChanged, which does not belong inside a
  // reset.
  planned_ = block_;
  endResetModel();
  ShowPlannedBytes();
}

// A text too long for its room plans no save: nothing is marked then.
void ByteTableModel::ShowPlannedBytes() {
  const orba::QuestDocument& quest = document_.quest();
  // Starting from the block itself means that with no open quest, no unsaved change or a text that
  // is too long, the marks of an earlier plan go away.
  orba::QuestImage planned = block_;
  if (quest.isOpen() && quest.HasUnsavedChanges()) {
    orba::FileError error;
    const orba::SavePlan plan = quest.PlanSave({}, nullptr, error);
    if (!plan.textTooLong) planned = plan.encoded;
  }
  // An edit that leaves the planned bytes as they were causes no repaint. Otherwise the whole
  // table is announced as changed, since one edit can move bytes far from its own field.
  if (planned == planned_) return;
  planned_ = planned;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The range is half open: the byte at End() no longer belongs to the field. Where two named fields
// cover the same byte, the first in the list is returned.
const orba::UserField* ByteTableModel::NamedFieldAt(std::size_t offset) const {
  for (const orba::UserField& field : document_.quest().userFields().fields)
    if (field.offset <= offset && offset < field.End()) return &field;
  return nullptr;
}

// A named field matches by its exact path and gives one span. Any other path collects the ranges
// owned by it or by something under it, so the path of a row also finds the bytes of its fields.
std::vector<ByteSpan> ByteTableModel::SpansOf(const std::string& path) const {
  std::vector<ByteSpan> spans;
  if (path.empty()) return spans;
  for (const orba::UserField& field : document_.quest().userFields().fields)
    if (field.Path() == path) return {{field.offset, field.size}};
  for (const orba::LayoutRange& range : layout_.ranges) {
    const bool owned = std::any_of(range.owners.begin(), range.owners.end(), [&](const orba::ByteOwner& owner) {
      return IsAtOrUnder(orba::OwnerName(owner), path);
    });
    if (!owned) continue;
    // Ranges that touch are joined: 2 bytes at 0x10 and 4 bytes at 0x12 become 6 bytes at 0x10.
    // This compares with the last span alone, so it relies on the ranges coming in order of
    // offset.
    if (!spans.empty() && spans.back().offset + spans.back().length == range.offset) {
      spans.back().length += range.length;
    } else {
      spans.push_back({range.offset, range.length});
    }
  }
  return spans;
}

// With 16 bytes per row, offset 37 is row 2, column 5; its text cell is in the same row at column
// 21.
QModelIndex ByteTableModel::HexIndex(std::size_t offset) const {
  return index(static_cast<int>(offset) / perRow_, static_cast<int>(offset) % perRow_);
}

QModelIndex ByteTableModel::TextIndex(std::size_t offset) const {
  return index(static_cast<int>(offset) / perRow_, perRow_ + static_cast<int>(offset) % perRow_);
}

// The remainder folds the text half onto the hex half: row 2 with column 5 or column 21 gives 37
// either way. Selections and clicks therefore work the same in both halves.
std::size_t ByteTableModel::OffsetOf(const QModelIndex& index) const {
  return static_cast<std::size_t>(index.row() * perRow_ + index.column() % perRow_);
}

int ByteTableModel::rowCount(const QModelIndex& parent) const {
  // Rounded up, so a partly filled last row counts: 100 bytes at 16 per row make 7 rows, the last
  // with 4 bytes. A valid parent has no rows because a table has no child items.
  return parent.isValid() ? 0
                          : static_cast<int>((block_.size() + static_cast<std::size_t>(perRow_) - 1) /
                                             static_cast<std::size_t>(perRow_));
}

int ByteTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : perRow_ * 2; }

QVariant ByteTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const std::size_t offset = OffsetOf(index);
  // The last row may have more cells than bytes are left; those stay blank.
  if (offset >= block_.size()) return {};
  const std::uint8_t byte = block_[offset];
  const bool hex = index.column() < perRow_;
  switch (role) {
    case Qt::DisplayRole:
      if (hex) return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
      // Only printable ASCII is shown as a character. Bytes of multi-byte characters appear as
      // dots here and are decoded in the inspector instead.
      return byte >= 0x20 && byte < 0x7f ? QString(QChar(byte)) : QStringLiteral("·");
    case Qt::BackgroundRole: return KindColour(KindOfRange(RangeAt(offset)));
    case Qt::ForegroundRole: return WillChange(offset) ? QColor(Qt::red) : QVariant();
    case Qt::FontRole: {
      if (!WillChange(offset)) return {};
      QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
      font.setBold(true);
      font.setUnderline(true);
      return font;
    }
    case Qt::TextAlignmentRole: return Qt::AlignCenter;
    case Qt::ToolTipRole: return ToolTip(offset);
    default: return {};
  }
}

QVariant ByteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  // The row header is the offset of the row's first byte in hex. Text columns are narrow, so their
  // header keeps one digit: at 32 bytes per row, column 20 reads "14" over the hex half and "4"
  // over the text half.
  if (orientation == Qt::Vertical)
    return QStringLiteral("%1").arg(section * perRow_, 4, 16, QLatin1Char('0')).toUpper();
  const int column = section % perRow_;
  return section < perRow_ ? QStringLiteral("%1").arg(column, 2, 16, QLatin1Char('0')).toUpper()
                           : QString::number(column % 16, 16).toUpper();
}

// "0x0012 = 0x3C: 契約金 — contractFee (ヘッダのフィールド), 読んだ値 1500".
QString ByteTableModel::ToolTip(std::size_t offset) const {
  QStringList lines;
  lines << QStringLiteral("%1 = %2").arg(Hex(offset, 4), Hex(block_[offset], 2));
  const orba::LayoutRange& range = RangeAt(offset);
  if (range.owners.empty()) lines << ByteKindExplanation(ByteKind::Unknown);
  // Looked up apart from the owners, because a user's named field may lie on bytes that no
  // structure reads. Such a byte gets both the line for unknown bytes and the field's line.
  if (const orba::UserField* field = NamedFieldAt(offset)) lines << NamedFieldLine(*field, block_);
  if (range.Overlap()) lines << ByteKindExplanation(ByteKind::Overlap);
  for (const orba::ByteOwner& owner : range.owners) {
    const std::string name = orba::OwnerName(owner);
    const QString caption = ControlCaption(name);
    QString line = caption.isEmpty() ? QString::fromStdString(name)
                                     : QStringLiteral("%1 — %2").arg(caption, QString::fromStdString(name));
    line += QStringLiteral(" (%1)").arg(OwnerKindCaption(owner.kind));
    // This is the value from loading, which matches the byte in the cell; an unsaved edit shows in
    // the last line, as the byte a save would write.
    const QString value = ValueRead(document_.quest(), owner);
    if (!value.isEmpty()) line += ByteViewWindow::tr("、読んだ値 %1").arg(value);
    lines << line;
  }
  if (WillChange(offset)) lines << ByteViewWindow::tr("保存でこのバイトは %1 になります").arg(Hex(planned_[offset], 2));
  return lines.join(u'\n');
}

// The window.

ByteViewWindow::ByteViewWindow(EditorDocument& document, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(new Ui::ByteViewWindow), document_(document) {
  ui->setupUi(this);
  model_ = new ByteTableModel(document_, this);
  // The view creates its selection model here, so the connection to selectionChanged further down
  // has to come later. Setting another model would replace the selection model and lose that
  // connection.
  ui->ByteTable->setModel(model_);
  ui->ByteTable->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui->ByteTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ui->ByteTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ui->ByteSplitter->setStretchFactor(0, 3);
  ui->ByteSplitter->setStretchFactor(1, 1);
  // The order matters: the column widths must be set before TableWidth adds them up for the
  // resize, and the inspector must have its rows before their count and height give its minimum
  // height.
  FitColumns();
  ShowLegend();
  ShowInspector();
  // Every reading in sight.
  ui->ByteInspector->setMinimumHeight(ui->ByteInspector->header()->sizeHint().height() +
                                      ui->ByteInspector->topLevelItemCount() * ui->ByteInspector->sizeHintForRow(0) +
                                      2 * ui->ByteInspector->frameWidth());
  resize(TableWidth() + layout()->contentsMargins().left() + layout()->contentsMargins().right(), 640);

  // The activated signal comes from the user's choice alone, so the setCurrentIndex in
  // SetBytesPerRow does not call back into this handler.
  connect(ui->BytesPerRowCombo, &QComboBox::activated, this,
          [this](int index) { SetBytesPerRow(index == 1 ? 32 : 16); });
  connect(ui->ByteTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ByteViewWindow::ShowInspector);
  connect(ui->ByteTable, &QTableView::clicked, this, [this](const QModelIndex& index) {
    const std::size_t offset = model_->OffsetOf(index);
    if (const auto path = ActivatedPath(model_->RangeAt(offset))) {
      emit byteActivated(QString::fromStdString(*path));
    } else if (const orba::UserField* field = model_->NamedFieldAt(offset)) {
      emit byteActivated(QString::fromStdString(field->Path()));
    }
  });
  FollowDocument();
}

ByteViewWindow::~ByteViewWindow() { delete ui; }

QTableView* ByteViewWindow::table() const { return ui->ByteTable; }
QTreeWidget* ByteViewWindow::inspector() const { return ui->ByteInspector; }

// Edits leave the loaded block as it is and just change what a save would write. After an open or
// a save the block itself may differ, so the layout is built again; other replacements of the
// edits count as edits.
void ByteViewWindow::FollowDocument() {
  const auto edited = [this] { ShowIfVisible(false); };
  connect(&document_, &EditorDocument::fieldChanged, this, edited);
  connect(&document_, &EditorDocument::textChanged, this, edited);
  connect(&document_, &EditorDocument::rowsInserted, this, edited);
  connect(&document_, &EditorDocument::rowsRemoved, this, edited);
  connect(&document_, &EditorDocument::editsReplaced, this,
          [this](EditorDocument::Replacement why) { ShowIfVisible(why == EditorDocument::Replacement::Opened); });
  connect(&document_, &EditorDocument::saved, this, [this] { ShowIfVisible(true); });
  connect(&document_, &EditorDocument::fieldSelected, this, &ByteViewWindow::SelectField);
}

// The layout and the marks cost an encode of the quest: a hidden window
// takes them when it shows again.
void ByteViewWindow::ShowIfVisible(bool wholeBlock) {
  // The flag adds up while the window is hidden: an open followed by an edit still leaves it set,
  // although the edit passes false. The next show then rebuilds the block and not merely the
  // marks.
  blockStale_ = blockStale_ || wholeBlock;
  plannedStale_ = true;
  if (!isVisible()) return;
  if (std::exchange(blockStale_, false)) {
    // ShowBlock also renews the planned bytes. Its reset clears the selection, so the document's
    // selected field is selected again afterwards.
    model_->ShowBlock();
    SelectField(document_.selectedField());
  } else {
    model_->ShowPlannedBytes();
  }
  plannedStale_ = false;
  // Called directly because the bytes can change under an unchanged selection, and a model reset
  // clears the selection without a selectionChanged signal.
  ShowInspector();
}

void ByteViewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The widget already counts as visible during its show event, so the call gets past the
  // visibility test. Passing false is enough, since the flags remember what was missed.
  if (blockStale_ || plannedStale_) ShowIfVisible(false);
}

void ByteViewWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    // This renews the texts of the form. The legend and the inspector are filled by code and have
    // to be built again in the new language.
    ui->retranslateUi(this);
    ShowLegend();
    ShowInspector();
  }
}

void ByteViewWindow::SetBytesPerRow(int bytes) {
  // Read before the model resets, which clears the selection. It is kept as offsets, not cells,
  // because the same byte lands in another row and column at the new width.
  const ByteSpan selected = SelectedBytes();
  model_->SetBytesPerRow(bytes);
  ui->BytesPerRowCombo->setCurrentIndex(bytes == 32 ? 1 : 0);
  FitColumns();
  SelectBytes(selected);
  const int wanted = TableWidth() + layout()->contentsMargins().left() + layout()->contentsMargins().right();
  // The window grows to fit 32 columns but is not shrunk again for 16.
  if (width() < wanted) resize(wanted, height());
}

// The table's width with every column of a row in sight.
int ByteViewWindow::TableWidth() const {
  const QTableView* table = ui->ByteTable;
  int width = table->verticalHeader()->sizeHint().width() + table->verticalScrollBar()->sizeHint().width() +
              2 * table->frameWidth();
  for (int column = 0; column < model_->columnCount(); ++column) width += table->columnWidth(column);
  return width;
}

// Fixed widths from the font: measuring the cells would read every row.
void ByteViewWindow::FitColumns() {
  const QFontMetrics metrics(ui->ByteTable->font());
  const int hex = metrics.horizontalAdvance(QStringLiteral("WW")) + 6;
  const int text = metrics.horizontalAdvance(u'W') + 4;
  const int perRow = model_->bytesPerRow();
  for (int column = 0; column < perRow * 2; ++column)
    ui->ByteTable->setColumnWidth(column, column < perRow ? hex : text);
  ui->ByteTable->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
}

void ByteViewWindow::ShowLegend() {
  QStringList entries;
  // Walks the kinds by number, so ByteKind must run from 0 to kByteKinds - 1 without gaps. A
  // swatch and its caption stay together by nowrap; lines break at the ordinary space that ends
  // the separator.
  for (int k = 0; k < kByteKinds; ++k) {
    const auto kind = static_cast<ByteKind>(k);
    entries << QStringLiteral(
                   "<span style=\"white-space:nowrap\"><span style=\"background-color:%1\">"
                   "&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2</span>")
                   .arg(KindColour(kind).name(), ByteKindCaption(kind).toHtmlEscaped());
  }
  entries << QStringLiteral(
                 "<span style=\"white-space:nowrap\"><b><u><span style=\"color:red\">00</span></u></b>&nbsp;%1</span>")
                 .arg(tr("保存で変わるバイト").toHtmlEscaped());
  ui->ByteLegend->setText(entries.join(QStringLiteral("&nbsp;&nbsp; ")));
}

ByteSpan ByteViewWindow::SelectedBytes() const {
  const QModelIndexList selected = ui->ByteTable->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return {};
  // The selected cells come in no promised order, hence the minimum and maximum. The result is one
  // span from the first to the last byte, including unselected ones between: picking 0x10 and 0x13
  // gives 4 bytes at 0x10.
  std::size_t first = SIZE_MAX, last = 0;
  for (const QModelIndex& index : selected) {
    const std::size_t offset = model_->OffsetOf(index);
    first = std::min(first, offset);
    last = std::max(last, offset);
  }
  return {first, last - first + 1};
}

// Selects the bytes in both halves, one rectangle per row and half. An empty span clears the
// selection and does not scroll.
void ByteViewWindow::SelectBytes(const ByteSpan& span) {
  QItemSelection selection;
  const std::size_t end = std::min(span.offset + span.length, orba::kQuestImageSize);
  const auto perRow = static_cast<std::size_t>(model_->bytesPerRow());
  // Four bytes from offset 14 at 16 per row are done in two steps: 14 to 15, then 16 to 17. One
  // rectangle over both rows would take in cells outside the span.
  for (std::size_t from = span.offset; from < end;) {
    const std::size_t to = std::min(end, (from / perRow + 1) * perRow) - 1;  // the last byte in this row
    selection.select(model_->HexIndex(from), model_->HexIndex(to));
    selection.select(model_->TextIndex(from), model_->TextIndex(to));
    from = to + 1;
  }
  ui->ByteTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (span.length > 0) ui->ByteTable->scrollTo(model_->HexIndex(span.offset), QAbstractItemView::PositionAtCenter);
}

void ByteViewWindow::SelectField(const QString& path) {
  const std::vector<ByteSpan> spans = model_->SpansOf(path.toStdString());
  if (spans.empty()) {
    ui->ByteTable->clearSelection();
    return;
  }
  // One selection runs from the first span to the end of the last, with whatever lies between.
  // Spans of 2 bytes at 0x10 and 4 at 0x20 select 0x14 bytes from 0x10.
  SelectBytes({spans.front().offset, spans.back().offset + spans.back().length - spans.front().offset});
}

void ByteViewWindow::ShowInspector() {
  const ByteSpan span = SelectedBytes();
  const ByteReadings readings = ReadBytes(document_.quest().image(), span);
  ui->SelectionLabel->setText(span.length == 0 ? tr("バイトを選んでください")
                                               : tr("%1 から %2 バイト").arg(Hex(span.offset, 4)).arg(span.length));
  QString owner;
  if (span.length > 0) {
    // The owners named are those of the first selected byte, even when the selection runs on into
    // other ranges.
    const orba::LayoutRange& range = model_->RangeAt(span.offset);
    QStringList names;
    for (const orba::ByteOwner& o : range.owners) {
      const std::string name = orba::OwnerName(o);
      const QString caption = ControlCaption(name);
      names << (caption.isEmpty() ? QString::fromStdString(name)
                                  : QStringLiteral("%1 (%2)").arg(caption, QString::fromStdString(name)));
    }
    if (const orba::UserField* field = model_->NamedFieldAt(span.offset))
      names << NamedFieldLine(*field, document_.quest().image());
    owner = names.isEmpty() ? ByteKindExplanation(ByteKind::Unknown) : names.join(QStringLiteral(", "));
  }
  const std::array<std::pair<QString, QString>, 9> rows = {{
      {QStringLiteral("u8"), readings.u8},
      {QStringLiteral("s8"), readings.s8},
      {QStringLiteral("u16"), readings.u16},
      {QStringLiteral("s16"), readings.s16},
      {QStringLiteral("u32"), readings.u32},
      {QStringLiteral("s32"), readings.s32},
      {QStringLiteral("UTF-8"), readings.utf8},
      {QStringLiteral("cp932"), readings.cp932},
      {tr("持ち主"), owner},
  }};
  QTreeWidget* inspector = ui->ByteInspector;
  // The items are created when the count does not match, in practice on the first call, and reused
  // after that. Later calls just replace the texts, captions included, which is how a new language
  // reaches them.
  if (inspector->topLevelItemCount() != static_cast<int>(rows.size())) {
    inspector->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) new QTreeWidgetItem(inspector);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QTreeWidgetItem* item = inspector->topLevelItem(static_cast<int>(i));
    item->setText(0, rows[i].first);
    item->setText(1, rows[i].second);
  }
  inspector->resizeColumnToContents(0);
}
