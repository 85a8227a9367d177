#include "editor/Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "catalogue/Catalogue.h"
#include "codec/QuestChanges.h"
#include "editor/AppIdentity.h"
#include "editor/CommandLine.h"
#include "quest/QuestFields.h"
#include "editor/DialogSeam.h"
#include "editor/Messages.h"
#include "editor/GridTable.h"
#include "editor/GridText.h"
#include "editor/NameLists.h"
#include "editor/NumberText.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "codec/QuestCodec.h"
#include "storage/QuestFile.h"
#include "quest/QuestText.h"
#include "ui_Unit1.h"

#ifndef ORBA_VERSION
#define ORBA_VERSION "0"
#endif

namespace {

constexpr int kNumberEditChars = 9;       // characters a number edit's text is read from
constexpr std::size_t kTitleNameBytes = 127;  // cp932 bytes of the name shown in the title bar

const QString kErrorCaption = QStringLiteral("ERROR");
const QString kOpenFailureText = QStringLiteral("ファイルがオープン出来ません");
const QString kReadFailureText = QStringLiteral("ファイルが読み込めません");
const QString kUnsavedQuestion = QStringLiteral("変更が保存されていません。保存しますか？");

// The labels of the six texts, by text slot.
const std::array<QString, orba::kTextCount> kTextLabels = {
    QStringLiteral("クエスト名"), QStringLiteral("成功条件"),       QStringLiteral("失敗条件"),
    QStringLiteral("依頼内容"),   QStringLiteral("主なモンスター"), QStringLiteral("依頼主")};

struct GridShape {
  QStringList headers;
  std::vector<int> columnWidths;
  bool numbered = false;  // column 0 holds the row numbers
};

const GridShape kSupplyGrid = {{"", "アイテム", "個数"}, {28, 121, 28}, true};
const GridShape kRewardGrid = {{"", "アイテム", "個数", "確率(%)"}, {28, 120, 41, 42}, true};
const QStringList kMonsterHeaders = {"出現モンスター", "匹数", "出現マップ", "Ｘ座標", "Ｙ座標", "Ｚ座標", "角度", "備考"};
const GridShape kBossMonsterGrid = {kMonsterHeaders, {102, 31, 118, 69, 69, 41, 40, 31}, false};
const GridShape kMonsterGrid = {kMonsterHeaders, {101, 33, 118, 69, 69, 40, 37, 34}, false};

constexpr int kGridRowHeight = GridTable::kRowHeight;

void ShapeGrid(QTableWidget* grid, const GridShape& shape) {
  grid->setHorizontalHeaderLabels(shape.headers);
  QHeaderView* header = grid->horizontalHeader();  // of a fixed height already
  header->setMinimumSectionSize(1);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsMovable(false);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  // Like the layout's grids, cells and captions too wide are cut, not elided.
  header->setTextElideMode(Qt::ElideNone);
  grid->setTextElideMode(Qt::ElideNone);
  QHeaderView* rows = grid->verticalHeader();
  rows->setMinimumSectionSize(kGridRowHeight);
  rows->setDefaultSectionSize(kGridRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setSectionsMovable(false);
  for (int column = 0; column < static_cast<int>(shape.columnWidths.size()); ++column)
    grid->setColumnWidth(column, shape.columnWidths[column]);
  // Like every grid of the layout, the first data row is current from the
  // start (the handlers are connected later, so none runs for it).
  grid->setCurrentCell(0, shape.numbered ? 1 : 0);
  if (!shape.numbered) return;
  // The numbers stand in a fixed column: never selected with the row.
  for (int row = 0; row < grid->rowCount(); ++row) {
    auto* item = new QTableWidgetItem(QString::number(row + 1));
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(grid->palette().button());
    grid->setItem(row, 0, item);
  }
}

// The two selectors of one catalogue list the same model, owned by the window.
void ShareSelectorList(QObject* owner, QComboBox* first, QComboBox* second, const QStringList& names) {
  auto* list = new QStringListModel(names, owner);
  first->setModel(list);
  second->setModel(list);
}

// The quest texts live as cp932 with CR LF line breaks; a memo knows only
// paragraph breaks and would turn any CR into one. A CR LF is a paragraph
// break; every other CR (a lone one, the first of CR CR LF) is shown as the
// mark kCrMark and stored as a CR again.
constexpr char16_t kCrMark = u'\u240D';  // "␍"

QString ToMemoText(const QString& displayText) {
  QString text = displayText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(u'\r', QChar(kCrMark));
}

QString FromMemoText(const QString& memoText) {
  QString text = memoText;
  text.replace(u'\n', QStringLiteral("\r\n"));
  return text.replace(QChar(kCrMark), u'\r');
}

// A long text shows from its start, as it does in the layout's edits.
void SetLineText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

// What setPlainText does, with the long texts of a quest shaped once instead
// of four times: the old text is replaced in one edit block, no undo history
// is kept, and the cursor goes to the start of an unmodified document. The
// paragraphs keep their shaped glyphs, so placing the cursor and painting do
// not shape them again.
void SetMemoText(QPlainTextEdit* memo, const QString& text) {
  QTextDocument* document = memo->document();
  document->setUndoRedoEnabled(false);
  QTextCursor replace(document);
  replace.beginEditBlock();
  replace.select(QTextCursor::Document);
  replace.setCharFormat(QTextCharFormat());
  replace.insertText(text);
  replace.endEditBlock();
  for (QTextBlock block = document->begin(); block != document->end(); block = block.next())
    block.layout()->setCacheEnabled(true);
  document->setUndoRedoEnabled(true);
  document->setModified(false);
  memo->setTextCursor(QTextCursor(document));
}

// The look the layout was drawn for, over the platform's style: the captions
// of the group boxes sit on a plain frame line, grid headers are flat
// sections with thin lines, radio buttons leave 2 pixels to their text.
class CompactStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  static constexpr int kTitleLeft = 7;   // caption's left edge in the box
  static constexpr int kFrameTop = 6;    // the frame line's distance from the top
  static constexpr int kTitleTextLeft = 4;  // room in the frame's gap before and after the caption
  static constexpr int kTitleTextRight = 4;

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_RadioButtonLabelSpacing) return 2;
    if (metric == PM_HeaderMargin) return 0;  // a caption may take its section's whole width
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  // Drop-down lists open as lists of their rows when open (the form's
  // maxVisibleItems), never as menus the height of the screen.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    if (control != CC_GroupBox) return QProxyStyle::subControlRect(control, option, sub, widget);
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QRect frame = option->rect.adjusted(0, kFrameTop, 0, 0);
    switch (sub) {
      case SC_GroupBoxFrame: return frame;
      case SC_GroupBoxContents: return frame.adjusted(1, 1, -1, -1);
      case SC_GroupBoxLabel: {
        if (!box || box->text.isEmpty()) return {};
        const QSize text = option->fontMetrics.size(Qt::TextShowMnemonic, box->text);
        return {option->rect.left() + kTitleLeft, option->rect.top(), text.width() + kTitleTextLeft + kTitleTextRight, text.height()};
      }
      default: return QProxyStyle::subControlRect(control, option, sub, widget);
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) return QProxyStyle::drawComplexControl(control, option, painter, widget);
    const QRect title = subControlRect(control, option, SC_GroupBoxLabel, widget);
    const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
    painter->save();
    // The line stops under the caption.
    QRegion outside(option->rect);
    if (!title.isEmpty()) outside -= title;
    painter->setClipRegion(outside);
    painter->setPen(option->palette.color(QPalette::Mid));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    painter->restore();
    if (!title.isEmpty())
      drawItemText(painter, title.adjusted(kTitleTextLeft, 0, -kTitleTextRight, 0),
                   Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter, option->palette,
                   option->state & State_Enabled, box->text, QPalette::WindowText);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_HeaderSection) {
      // Flat, with a line on the right and at the bottom.
      painter->save();
      painter->fillRect(option->rect, option->palette.button());
      painter->setPen(option->palette.color(QPalette::Mid));
      painter->drawLine(option->rect.topRight(), option->rect.bottomRight());
      painter->drawLine(option->rect.bottomLeft(), option->rect.bottomRight());
      painter->restore();
      return;
    }
    if (element == CE_HeaderLabel) {
      if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
        QStyleOptionHeader label = *header;
        label.rect = header->rect.adjusted(0, 0, 0, -1);  // above the bottom line; the right one is a glyph's bearing
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// One compact style for the whole application (the dialogs this window
// opens share it).
void UseCompactStyle() {
  if (dynamic_cast<CompactStyle*>(QApplication::style())) return;
  QApplication::setStyle(new CompactStyle(QStyleFactory::create(QApplication::style()->name())));
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(new Ui::TForm1) {
  UseCompactStyle();
  SetUpFont();
  // The generated code builds each page of the tab control without a parent
  // and adds it to the control afterwards. While it runs the form's font is
  // the application's too, so that every control is laid out once, in the
  // font it keeps, and not once more when its page joins the form.
  const QFont applicationFont = QApplication::font();
  QApplication::setFont(font());
  ui->setupUi(this);
  QApplication::setFont(applicationFont);
  SetUpWindow();
  SetUpGrids();
  FillCatalogueSelectors();
  connectHandlers();
  SetUpShortcuts();
  ConnectTextRooms();
  SetUpDrops();
  SetUpRecentFiles();
  SetUpViews();
}

TForm1::~TForm1() { delete ui; }

void TForm1::SetUpWindow() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(ApplicationIcon());
  PlaceOnScreen();
  ui->PageControl1->setCurrentWidget(ui->TabSheet1);
  // No selector has a selection until a quest is shown.
  for (QComboBox* combo : findChildren<QComboBox*>()) combo->setCurrentIndex(-1);
}

void TForm1::SetUpFont() {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  setFont(font);
}

void TForm1::SetUpGrids() {
  ShapeGrid(ui->ShikyuGrid, kSupplyGrid);
  ShapeGrid(ui->HousyuGrid, kRewardGrid);
  ShapeGrid(ui->BossMonsterGrid, kBossMonsterGrid);
  ShapeGrid(ui->MonsterGrid, kMonsterGrid);
}

void TForm1::FillCatalogueSelectors() {
  ShareSelectorList(this, ui->ShikyuCombo, ui->HousyuCombo, ItemNames());
  ShareSelectorList(this, ui->BossMonsterCombo, ui->MonsterCombo2, MonsterNames().first(orba::kMonsterSelectorSize));
  ShareSelectorList(this, ui->BossMapCombo, ui->MapCombo, AreaNames());
  for (QComboBox* combo : {ui->ShikyuCombo, ui->HousyuCombo, ui->BossMonsterCombo, ui->MonsterCombo2,
                           ui->BossMapCombo, ui->MapCombo})
    combo->setCurrentIndex(-1);
}

// Every event of the window and the handler it runs.
void TForm1::connectHandlers() {
  connectAction(ui->OpenQuestButton, &QPushButton::clicked, &TForm1::OpenQuestButtonClick);
  connectAction(ui->SaveQuestButton, &QPushButton::clicked, &TForm1::SaveQuestButtonClick);
  connectAction(ui->AboutButton, &QPushButton::clicked, &TForm1::AboutButtonClick);

  connectNumberExit(ui->QuestNumEdit, &TForm1::QuestNumEditExit);
  connectNumberExit(ui->KeiyakuEdit, &TForm1::KeiyakuEditExit);
  connectNumberExit(ui->HousyuEdit, &TForm1::HousyuEditExit);
  connectNumberExit(ui->BassokuEdit, &TForm1::BassokuEditExit);
  connectNumberExit(ui->GPointEdit, &TForm1::GPointEditExit);
  connectNumberExit(ui->TimeEdit, &TForm1::TimeEditExit);

  connectAction(ui->StarCombo, &QComboBox::activated, &TForm1::StarComboChange);
  connectAction(ui->TokusyuCombo, &QComboBox::activated, &TForm1::TokusyuComboChange);
  connectAction(ui->PlaceCombo, &QComboBox::activated, &TForm1::PlaceComboChange);
  connectAction(ui->EventTypeCombo, &QComboBox::activated, &TForm1::EventTypeComboChange);

  connectGridClick(ui->ShikyuGrid, &TForm1::ShikyuGridClick, &TForm1::ShikyuGridDblClick);
  connectAction(ui->ShikyuCombo, &QComboBox::activated, &TForm1::ShikyuComboChange);
  connectAction(ui->ShikyuKosuEdit, &QLineEdit::textChanged, &TForm1::ShikyuKosuEditChange);
  connectAction(ui->SearchShikyuItemButton, &QPushButton::clicked, &TForm1::SearchShikyuItemButtonClick);

  connectAction(ui->HousyuSentakuCombo, &QComboBox::activated, &TForm1::HousyuSentakuComboChange, false);
  connectGridClick(ui->HousyuGrid, &TForm1::HousyuGridClick, &TForm1::HousyuGridDblClick);
  connectAction(ui->HousyuCombo, &QComboBox::activated, &TForm1::HousyuComboChange);
  connectAction(ui->HousyuKosuEdit, &QLineEdit::textChanged, &TForm1::HousyuKosuEditChange);
  connectAction(ui->HousyuKakuritsuEdit, &QLineEdit::textChanged, &TForm1::HousyuKakuritsuEditChange);
  connectAction(ui->SearchHousyuItemButton, &QPushButton::clicked, &TForm1::SearchHousyuItemButtonClick);

  connectGridClick(ui->BossMonsterGrid, &TForm1::BossMonsterGridClick, &TForm1::BossMonsterGridDblClick);
  connectAction(ui->BossMonsterCombo, &QComboBox::activated, &TForm1::BossMonsterComboChange);
  connectAction(ui->BossMonsterSuEdit, &QLineEdit::textChanged, &TForm1::BossMonsterSuEditChange);
  connectAction(ui->BossMapCombo, &QComboBox::activated, &TForm1::BossMapComboChange);
  connectAction(ui->BossMonsterXEdit, &QLineEdit::textChanged, &TForm1::BossMonsterXEditChange);
  connectAction(ui->BossMonsterYEdit, &QLineEdit::textChanged, &TForm1::BossMonsterYEditChange);
  connectAction(ui->BossMonsterZEdit, &QLineEdit::textChanged, &TForm1::BossMonsterZEditChange);
  connectAction(ui->BossMonsterAEdit, &QLineEdit::textChanged, &TForm1::BossMonsterAEditChange);
  connectAction(ui->BossMonsterSpecialEdit, &QLineEdit::textChanged, &TForm1::BossMonsterSpecialEditChange);

  connectGridClick(ui->MonsterGrid, &TForm1::MonsterGridClick, &TForm1::MonsterGridDblClick);
  connectAction(ui->MonsterCombo2, &QComboBox::activated, &TForm1::MonsterCombo2Change);
  connectAction(ui->MonsterSuEdit2, &QLineEdit::textChanged, &TForm1::MonsterSuEdit2Change);
  connectAction(ui->MapCombo, &QComboBox::activated, &TForm1::MapComboChange);
  connectAction(ui->MonsterXEdit2, &QLineEdit::textChanged, &TForm1::MonsterXEdit2Change);
  connectAction(ui->MonsterYEdit2, &QLineEdit::textChanged, &TForm1::MonsterYEdit2Change);
  connectAction(ui->MonsterZEdit2, &QLineEdit::textChanged, &TForm1::MonsterZEdit2Change);
  connectAction(ui->MonsterAEdit2, &QLineEdit::textChanged, &TForm1::MonsterAEdit2Change);
  connectAction(ui->MonsterSpecialEdit, &QLineEdit::textChanged, &TForm1::MonsterSpecialEditChange);
}

void TForm1::connectGridClick(QTableWidget* grid, Handler click, Handler doubleClick) {
  grid->viewport()->installEventFilter(this);
  connect(grid, &QTableWidget::currentCellChanged, this, [this, grid, click](int row, int, int previousRow, int) {
    if (row == previousRow) return;
    rowMovedByPress = grid;
    RunUserAction(click, false);
  });
  connect(grid, &QTableWidget::cellClicked, this, [this, grid, click](int, int) {
    if (rowMovedByPress != grid) RunUserAction(click, false);
  });
  connect(grid, &QTableWidget::cellDoubleClicked, this, [this, doubleClick](int, int) {
    RunUserAction(doubleClick, false);
    // The value typed next replaces the old one.
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) edit->selectAll();
  });
}

void TForm1::connectNumberExit(QLineEdit* edit, Handler exit) {
  auto free = std::find_if(numberEdits.begin(), numberEdits.end(), [](const auto& e) { return !e.first; });
  *free = {edit, exit};
  edit->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (FilterUndoEvent(watched, event) || FilterDropEvent(watched, event)) return true;
  if (event->type() == QEvent::FocusOut) {
    for (const auto& [edit, exit] : numberEdits)
      if (watched == edit) RunUserAction(exit, true);
  } else if (IgnoredGridMouseEvent(watched, event)) {
    return true;
  } else if (event->type() == QEvent::MouseButtonPress) {
    // A new press on a grid: a row change from now on belongs to this press.
    rowMovedByPress = nullptr;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Commands

std::size_t TForm1::SelectedSlotOffset() const {
  if (ui->BINRadio1->isChecked()) return orba::kSlotOffsets[1];
  if (ui->BINRadio2->isChecked()) return orba::kSlotOffsets[2];
  if (ui->BINRadio3->isChecked()) return orba::kSlotOffsets[3];
  return orba::kSlotOffsets[0];
}

void TForm1::OpenQuestButtonClick() {
  CommitPendingNumberEdit();
  if (!ConfirmDiscardChanges()) return;
  const QString path = ChooseOpenPath(ui->QueRadio->isChecked());
  if (path.isEmpty()) return;
  if (!ConfirmFileKind(this, path, SelectedSlot(), QuestFileUse::Open)) return;
  openPath = path;

  orba::FileError error;
  orba::QuestFileHandle file = orba::OpenQuestFileForReading(LocalPath(openPath), error, kLockWaitSeconds);
  if (!file) {
    ReportOpenFailure(this, openPath, error);
    return;
  }
  const orba::FileStamp openedStamp = orba::StampOf(*file);
  // Read into a buffer of its own: a failed read keeps the quest shown now.
  orba::QuestImage read{};
  if (!orba::ReadQuestImage(*file, SelectedSlotOffset(), read, error)) {
    Dialogs::instance().warning(this, kErrorCaption, kReadFailureText);
    return;
  }
  file.reset();

  orba::PrepareForLoad(questModel, questImage);
  questImage = read;
  orba::DecodeQuestImage(questImage, questModel);
  questLoaded = true;
  RefreshAllPages();
  UpdateTitleBar(openPath);
  TakeSavedBaseline();
  RememberQuestFile(openPath);
  fileStamps[openPath] = openedStamp;
  history.reset(CurrentQuestState());
  ++openCount;
  TellEmptySlot();
}

void TForm1::SaveQuestButtonClick() { SaveQuest(); }

bool TForm1::SaveQuest() {
  CommitPendingNumberEdit();
  if (ReportTextTooLong()) return false;
  const QString path = ChooseSavePath(ui->QueRadio->isChecked());
  if (path.isEmpty()) return false;
  return SaveQuestTo(path);
}

void TForm1::AboutButtonClick() {
  Dialogs::instance().about(this, QStringLiteral("ORBA2_QUESTについて"),
                            QStringLiteral("ORBA2_QUEST\nクエストデータの編集ツール\nバージョン %1\n\n%2\n\n%3")
                                .arg(QStringLiteral(ORBA_VERSION), LicenceText(), NameListsInUse()));
}

// The focused number edit has not seen its focus leave yet: commit it.
void TForm1::CommitPendingNumberEdit() {
  const QWidget* focused = focusWidget();
  for (const auto& [edit, exit] : numberEdits)
    if (focused == edit) (this->*exit)();
}

// 保存 saves as Ctrl+S does (the save command when the quest has no file
// yet); the caller goes on only when it saved.
bool TForm1::ConfirmDiscardChanges() {
  if (!HasUnsavedChanges()) return true;
  switch (Dialogs::instance().askUnsavedChanges(this, QStringLiteral("ORBA_QUEST"), kUnsavedQuestion)) {
    case UnsavedChoice::Save: return SaveToLastQuestFile();
    case UnsavedChoice::Discard: return true;
    case UnsavedChoice::Cancel: break;
  }
  return false;
}

// Shows which text does not fit its room; true when one does not.
bool TForm1::ReportTextTooLong() {
  const auto error = orba::CheckQuestTexts(questModel, ControlTexts());
  if (!error) return ReportTextOverControlLimit();
  Dialogs::instance().warning(this, kErrorCaption,
                              ErrorText(*error, kTextLabels[orba::fields::TextSlotOfPath(error->path)]));
  return true;
}

void TForm1::TakeSavedBaseline() {
  baselineModel = questModel;
  baselineTexts = questModel.loadedTexts;
}

bool TForm1::HasUnsavedChanges() const {
  if (!questLoaded) return false;
  // A text that cannot be saved yet is an unsaved change too, and so is an
  // edit that changes no byte (a value the block cannot hold, or a field
  // covered by an overlapping section): the summary warns about those.
  const orba::QuestTexts texts = ControlTexts();
  return orba::QuestEditsChangeBytes(questImage, baselineModel, baselineTexts, questModel, texts) ||
         !orba::DescribeQuestChanges(baselineModel, baselineTexts, questModel, texts).empty();
}

void TForm1::closeEvent(QCloseEvent* event) {
  CommitPendingNumberEdit();
  if (ConfirmDiscardChanges())
    event->accept();
  else
    event->ignore();
}

void TForm1::UpdateTitleBar(const QString& path) {
  const std::string name = ToCp932(ui->QuestNameEdit->text());
  // "[*]" is where Qt shows the unsaved-changes mark; one in the path or the
  // name is doubled to stand for itself.
  const auto literal = [](QString text) { return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); };
  setWindowTitle(QStringLiteral("ORBA_QUEST : ") + literal(QFileInfo(path).absoluteFilePath()) + QStringLiteral(" : ") +
                 literal(FromCp932(orba::CutCp932(name, kTitleNameBytes))) + QStringLiteral("[*]"));
}

// ---------------------------------------------------------------------------
// Refresh

void TForm1::RefreshAllPages() {
  RefreshBasicData();
  ui->HousyuSentakuCombo->setCurrentIndex(0);
  ShowEventType();
  RefreshRewardGrid();
  RefreshSupplyGrid();
  RefreshBossMonsterGrid();
  RefreshMonsterGrid();
  ui->SaveQuestButton->setEnabled(true);
}

QString TForm1::ControlText(int slot) const {
  switch (slot) {
    case orba::kQuestNameText: return ui->QuestNameEdit->text();
    case orba::kSuccessConditionText: return FromMemoText(ui->SeikouJokenMemo->toPlainText());
    case orba::kFailureConditionText: return FromMemoText(ui->ShippaiJokenMemo->toPlainText());
    case orba::kRequestText: return FromMemoText(ui->IraiNaiyouMemo->toPlainText());
    case orba::kMainMonstersText: return ui->MainMonsterEdit->text();
    case orba::kClientText: return FromMemoText(ui->IrainushiMemo->toPlainText());
  }
  return {};
}

void TForm1::SetControlText(int slot, const QString& text) {
  switch (slot) {
    case orba::kQuestNameText: SetLineText(ui->QuestNameEdit, text); break;
    case orba::kSuccessConditionText: SetMemoText(ui->SeikouJokenMemo, ToMemoText(text)); break;
    case orba::kFailureConditionText: SetMemoText(ui->ShippaiJokenMemo, ToMemoText(text)); break;
    case orba::kRequestText: SetMemoText(ui->IraiNaiyouMemo, ToMemoText(text)); break;
    case orba::kMainMonstersText: SetLineText(ui->MainMonsterEdit, text); break;
    case orba::kClientText: SetMemoText(ui->IrainushiMemo, ToMemoText(text)); break;
  }
}

orba::QuestTexts TForm1::ControlTexts() const {
  orba::QuestTexts texts;
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    const QString text = ControlText(slot);
    texts[slot] = text == shownTexts[slot] ? questModel.loadedTexts[slot] : ToCp932(text);
  }
  return texts;
}

void TForm1::RefreshBasicData() {
  // The texts in the order the page has always filled them.
  for (int slot : {orba::kQuestNameText, orba::kSuccessConditionText, orba::kFailureConditionText,
                   orba::kClientText, orba::kRequestText, orba::kMainMonstersText}) {
    SetControlText(slot, FromCp932(questModel.loadedTexts[slot]));
    shownTexts[slot] = ControlText(slot);
  }
  RefreshBasicValues();
}

void TForm1::RefreshBasicValues() {
  ui->GPointEdit->setText(NumberText(questModel.gPoint));
  ui->TimeEdit->setText(NumberText(questModel.timeLimit));
  ui->KeiyakuEdit->setText(NumberText(questModel.contractFee));
  ui->HousyuEdit->setText(NumberText(questModel.rewardMoney));
  ui->BassokuEdit->setText(NumberText(questModel.penaltyFee));
  ui->QuestNumEdit->setText(NumberText(questModel.questNumber));
  ShowPosition(ui->PlaceCombo, questModel.place - 1);
  ShowPosition(ui->StarCombo, questModel.starLevel - 1);
  ShowPosition(ui->TokusyuCombo, questModel.specialCondition);
  ShowTextRooms();
}

void TForm1::ShowEventType() { ui->EventTypeCombo->setCurrentIndex(orba::EventTypePosition(questModel.eventType)); }

// ---------------------------------------------------------------------------
// Basic-data page

void TForm1::StoreBasicNumber(QLineEdit* edit, std::int32_t& field) { field = ParseLeadingInt(edit->text(), kNumberEditChars); }

void TForm1::QuestNumEditExit() { StoreBasicNumber(ui->QuestNumEdit, questModel.questNumber); }
void TForm1::KeiyakuEditExit() { StoreBasicNumber(ui->KeiyakuEdit, questModel.contractFee); }
void TForm1::HousyuEditExit() { StoreBasicNumber(ui->HousyuEdit, questModel.rewardMoney); }
void TForm1::BassokuEditExit() { StoreBasicNumber(ui->BassokuEdit, questModel.penaltyFee); }
void TForm1::GPointEditExit() { StoreBasicNumber(ui->GPointEdit, questModel.gPoint); }
void TForm1::TimeEditExit() { StoreBasicNumber(ui->TimeEdit, questModel.timeLimit); }

void TForm1::StarComboChange() { questModel.starLevel = static_cast<std::uint8_t>(ui->StarCombo->currentIndex() + 1); }
void TForm1::PlaceComboChange() { questModel.place = static_cast<std::uint8_t>(ui->PlaceCombo->currentIndex() + 1); }
void TForm1::TokusyuComboChange() {
  questModel.specialCondition = static_cast<std::uint8_t>(ui->TokusyuCombo->currentIndex());
}
void TForm1::EventTypeComboChange() { questModel.eventType = orba::EventTypeCode(ui->EventTypeCombo->currentIndex()); }
