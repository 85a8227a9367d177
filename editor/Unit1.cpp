#include "editor/Unit1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "ProgramInfo.h"
#include "catalogue/Catalogue.h"
#include "codec/QuestChanges.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "editor/CommandLine.h"
#include "editor/DeferredStyleIcons.h"
#include "editor/DialogSeam.h"
#include "editor/FieldCaptions.h"
#include "editor/GridText.h"
#include "editor/Messages.h"
#include "editor/NameLists.h"
#include "editor/NumberText.h"
#include "editor/Recovery.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "storage/QuestFile.h"
#include "ui_BasicDataPage.h"
#include "ui_ItemsPage.h"
#include "ui_MonsterPage.h"
#include "ui_Unit1.h"

namespace {

constexpr std::size_t kTitleNameBytes = 127;  // cp932 bytes of the name shown in the title bar

const char* const kReadFailureText = QT_TRANSLATE_NOOP("TForm1", "ファイルが読み込めません");
const char* const kUnsavedQuestion = QT_TRANSLATE_NOOP("TForm1", "変更が保存されていません。保存しますか？");

// The look the layout was drawn for, over the platform's style: the captions
// of the group boxes sit on a plain frame line, grid headers are flat
// sections with thin lines, radio buttons leave 2 pixels to their text.
class CompactStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  static constexpr int kTitleLeft = 7;      // caption's left edge in the box
  static constexpr int kFrameTop = 6;       // the frame line's distance from the top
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
        return {option->rect.left() + kTitleLeft, option->rect.top(), text.width() + kTitleTextLeft + kTitleTextRight,
                text.height()};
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
  QApplication::setStyle(
      new CompactStyle(new DeferredStyleIcons(QStyleFactory::create(QApplication::style()->name()))));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(new Ui::TForm1) {
  UseCompactStyle();
  SetUpFont();
  // The generated code builds each sheet of the tab control without a parent
  // and adds it to the control afterwards. While it runs the form's font is
  // the application's too, so that every control is laid out once, in the
  // font it keeps, and not once more when its sheet joins the form. The
  // pages' forms are set up into the sheets once they are in the window,
  // in the form's font too (ApplicationFontWhileBuilding).
  {
    const ApplicationFontWhileBuilding building(font());
    ui->setupUi(this);
  }
  SetUpWindow();
  {
    const ApplicationFontWhileBuilding building(font());
    SetUpBasicDataPage();
  }
  connectHandlers();
  SetUpShortcuts();
  ConnectDocument();
  ConnectTexts();
  SetUpDrops();
  SetUpRecentFiles();
  SetUpQuestLibrary();
  SetUpClipboard();
  SetUpRecovery();
  SetUpFieldSelection();
  AttachPage(ui->TabSheet1, {});
  SetUpBackups();
}

TForm1::~TForm1() {
  disconnect(focusHook);
  delete ui;
}

void TForm1::SetUpWindow() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  SetUpPageArea();
  SetUpMenus();
  SetUpCompareCommand();
  SetUpStatusBar();
  PlaceOnScreen();
  ui->PageControl1->setCurrentWidget(ui->TabSheet1);
  // A tab picked (by the mouse, the keys or code) builds its page.
  connect(ui->PageControl1, &QTabWidget::currentChanged, this, &TForm1::BuildShownPage);
}

void TForm1::SetUpFont() {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  setFont(font);
}

// Every event of the window and the handler it runs: the frame's here, each
// page's when the page is built.
void TForm1::connectHandlers() {
  connectAction(ui->OpenQuestButton, &QPushButton::clicked, &TForm1::OpenQuestButtonClick);
  connectAction(ui->SaveQuestButton, &QPushButton::clicked, &TForm1::SaveQuestButtonClick);
  connectBasicHandlers();
}

void TForm1::connectBasicHandlers() {
  const Ui::BasicDataPage& page = basicPage->form();
  connectAction(page.AboutButton, &QPushButton::clicked, &TForm1::AboutButtonClick);

  connectNumberExit(page.QuestNumEdit, &TForm1::QuestNumEditExit);
  connectNumberExit(page.KeiyakuEdit, &TForm1::KeiyakuEditExit);
  connectNumberExit(page.HousyuEdit, &TForm1::HousyuEditExit);
  connectNumberExit(page.BassokuEdit, &TForm1::BassokuEditExit);
  connectNumberExit(page.GPointEdit, &TForm1::GPointEditExit);
  connectNumberExit(page.TimeEdit, &TForm1::TimeEditExit);

  connectAction(page.StarCombo, &QComboBox::activated, &TForm1::StarComboChange);
  connectAction(page.TokusyuCombo, &QComboBox::activated, &TForm1::TokusyuComboChange);
  connectAction(page.PlaceCombo, &QComboBox::activated, &TForm1::PlaceComboChange);
  connectAction(page.EventTypeCombo, &QComboBox::activated, &TForm1::EventTypeComboChange);
}

void TForm1::connectItemsHandlers() {
  const Ui::ItemsPage& page = itemsPage->form();
  connectGridClick(page.ShikyuGrid, &TForm1::ShikyuGridClick, &TForm1::ShikyuGridDblClick);
  connectAction(page.ShikyuCombo, &QComboBox::activated, &TForm1::ShikyuComboChange);
  connectTyping(page.ShikyuKosuEdit, &TForm1::ShikyuKosuEditChange, &TForm1::RefreshSupplyGrid);
  connectAction(page.SearchShikyuItemButton, &QPushButton::clicked, &TForm1::SearchShikyuItemButtonClick);

  connectAction(page.HousyuSentakuCombo, &QComboBox::activated, &TForm1::HousyuSentakuComboChange);
  connectGridClick(page.HousyuGrid, &TForm1::HousyuGridClick, &TForm1::HousyuGridDblClick);
  connectAction(page.HousyuCombo, &QComboBox::activated, &TForm1::HousyuComboChange);
  connectTyping(page.HousyuKosuEdit, &TForm1::HousyuKosuEditChange, &TForm1::RefreshRewardGrid);
  connectTyping(page.HousyuKakuritsuEdit, &TForm1::HousyuKakuritsuEditChange, &TForm1::RefreshRewardGrid);
  connectAction(page.SearchHousyuItemButton, &QPushButton::clicked, &TForm1::SearchHousyuItemButtonClick);
}

void TForm1::connectMonsterHandlers() {
  const Ui::MonsterPage& page = monsterPage->form();
  connectGridClick(page.BossMonsterGrid, &TForm1::BossMonsterGridClick, &TForm1::BossMonsterGridDblClick);
  connectAction(page.BossMonsterCombo, &QComboBox::activated, &TForm1::BossMonsterComboChange);
  connectTyping(page.BossMonsterSuEdit, &TForm1::BossMonsterSuEditChange, &TForm1::RefreshBossMonsterGrid);
  connectAction(page.BossMapCombo, &QComboBox::activated, &TForm1::BossMapComboChange);
  connectTyping(page.BossMonsterXEdit, &TForm1::BossMonsterXEditChange, &TForm1::RefreshBossMonsterGrid);
  connectTyping(page.BossMonsterYEdit, &TForm1::BossMonsterYEditChange, &TForm1::RefreshBossMonsterGrid);
  connectTyping(page.BossMonsterZEdit, &TForm1::BossMonsterZEditChange, &TForm1::RefreshBossMonsterGrid);
  connectTyping(page.BossMonsterAEdit, &TForm1::BossMonsterAEditChange, &TForm1::RefreshBossMonsterGrid);
  connectTyping(page.BossMonsterSpecialEdit, &TForm1::BossMonsterSpecialEditChange, &TForm1::RefreshBossMonsterGrid);

  connectGridClick(page.MonsterGrid, &TForm1::MonsterGridClick, &TForm1::MonsterGridDblClick);
  connectAction(page.MonsterCombo2, &QComboBox::activated, &TForm1::MonsterCombo2Change);
  connectTyping(page.MonsterSuEdit2, &TForm1::MonsterSuEdit2Change, &TForm1::RefreshMonsterGrid);
  connectAction(page.MapCombo, &QComboBox::activated, &TForm1::MapComboChange);
  connectTyping(page.MonsterXEdit2, &TForm1::MonsterXEdit2Change, &TForm1::RefreshMonsterGrid);
  connectTyping(page.MonsterYEdit2, &TForm1::MonsterYEdit2Change, &TForm1::RefreshMonsterGrid);
  connectTyping(page.MonsterZEdit2, &TForm1::MonsterZEdit2Change, &TForm1::RefreshMonsterGrid);
  connectTyping(page.MonsterAEdit2, &TForm1::MonsterAEdit2Change, &TForm1::RefreshMonsterGrid);
  connectTyping(page.MonsterSpecialEdit, &TForm1::MonsterSpecialEditChange, &TForm1::RefreshMonsterGrid);
}

// What every page's controls take from the window, once its form is set up.
void TForm1::AttachPage(QWidget* sheet, std::initializer_list<QTableView*> grids) {
  WatchEdits(sheet);
  for (QTableView* grid : grids) {
    SetUpGridMenu(grid);
    FollowGridField(grid);
  }
  SetUpFieldHelp(sheet);
}

void TForm1::BuildAllPages() {
  items();
  monsters();
}

void TForm1::ShowBuiltPage(QWidget* sheet) {
  if (!sheet->isVisible()) return;  // its controls show with it
  for (QWidget* child : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
}

// The tab control shows the sheet before it tells which is current: a page
// built now is built into a sheet already shown. Where the focus was on the
// page left, the tab control gave it to the empty sheet; it goes where it
// would have gone with the page there, to the page's first control that
// takes it.
void TForm1::BuildShownPage() {
  QWidget* sheet = ui->PageControl1->currentWidget();
  if (sheet == ui->TabSheet2 && !itemsPage) {
    items();
  } else if (sheet == ui->TabSheet3 && !monsterPage) {
    monsters();
  } else {
    return;
  }
  if (focusWidget() != sheet) return;
  for (QWidget* next = sheet->nextInFocusChain(); next != sheet; next = next->nextInFocusChain()) {
    if ((next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !next->focusProxy() && next->isEnabled() &&
        sheet->isAncestorOf(next)) {
      next->setFocus();
      return;
    }
  }
}

void TForm1::connectGridClick(QTableView* grid, Handler click, Handler doubleClick) {
  grid->viewport()->installEventFilter(this);
  connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, grid, click](const QModelIndex& current, const QModelIndex& previous) {
            if (current.row() == previous.row()) return;
            rowMovedByPress = grid;
            RunUserAction(click);
          });
  connect(grid, &QTableView::clicked, this, [this, grid, click](const QModelIndex&) {
    if (rowMovedByPress != grid) RunUserAction(click);
  });
  connect(grid, &QTableView::doubleClicked, this, [this, doubleClick](const QModelIndex&) {
    RunUserAction(doubleClick);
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
      if (watched == edit) RunUserAction(exit);
  } else if (IgnoredGridMouseEvent(watched, event)) {
    return true;
  } else if (event->type() == QEvent::MouseButtonPress) {
    // A new press on a grid: a row change from now on belongs to this press.
    rowMovedByPress = nullptr;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Commands

void TForm1::OpenQuestButtonClick() {
  CommitPendingNumberEdit();
  if (!ConfirmDiscardChanges()) return;
  const QString path = ChooseOpenPath(SelectedSlot() == 0);
  if (path.isEmpty()) return;
  if (!ConfirmFileKind(this, path, SelectedSlot(), QuestFileUse::Open)) return;
  openPath = path;

  // A failed open or read keeps the quest shown now.
  orba::FileError error;
  if (!document.file().Open({LocalPath(openPath), SelectedSlot()}, error, kLockWaitSeconds)) {
    if (error.code == orba::ErrorCode::FileRead) {
      Dialogs::instance().warning(this, kErrorCaption, tr(kReadFailureText));
    } else {
      ReportOpenFailure(this, openPath, error);
    }
    return;
  }
  UpdateTitleBar(openPath);
  RememberQuestFile(openPath);
  ++openCount;
  TellEmptySlot();
}

void TForm1::SaveQuestButtonClick() { SaveQuest(); }

bool TForm1::SaveQuest() {
  CommitPendingNumberEdit();
  if (ReportTextTooLong()) return false;
  const QString path = ChooseSavePath(SelectedSlot() == 0);
  if (path.isEmpty()) return false;
  return SaveQuestTo(path);
}

void TForm1::AboutButtonClick() {
  Dialogs::instance().about(this, tr("ORBA2_QUESTについて"),
                            tr("ORBA2_QUEST\nクエストデータの編集ツール\nバージョン %1\n\n%2\n\n%3")
                                .arg(QString::fromLatin1(orba::kProgramVersion), LicenceText(), NameListsInUse()));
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
  switch (Dialogs::instance().askUnsavedChanges(this, kQuestCaption, tr(kUnsavedQuestion))) {
    case UnsavedChoice::Save: return SaveToLastQuestFile();
    case UnsavedChoice::Discard: return true;
    case UnsavedChoice::Cancel: break;
  }
  return false;
}

// Shows which text does not fit its room; true when one does not.
bool TForm1::ReportTextTooLong() {
  const auto error = document.quest().CheckTexts();
  if (!error) return ReportTextOverControlLimit();
  Dialogs::instance().warning(this, kErrorCaption,
                              ErrorText(*error, TextCaption(orba::fields::TextSlotOfPath(error->path))));
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  CommitPendingNumberEdit();
  if (!ConfirmDiscardChanges()) return event->ignore();
  // Saved or dropped on purpose: nothing is left to recover.
  recovery->Remove();
  event->accept();
}

// "name (スロット N) — path — ORBA2_QUEST", the slot for a save-data file.
void TForm1::UpdateTitleBar(const QString& path) {
  // "[*]" is where Qt shows the unsaved-changes mark; one in the path or the
  // name is doubled to stand for itself.
  const auto literal = [](QString text) { return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); };
  QString quest = literal(FromCp932(orba::CutCp932(ToCp932(basicPage->form().QuestNameEdit->text()), kTitleNameBytes)));
  if (const int slot = SelectedSlot(); slot > 0)
    quest = tr("%1 (スロット %2)").arg(quest, QString::number(slot)).trimmed();
  const QString separator = QStringLiteral(" — ");
  // A new quest has no file until its first save.
  const QString file = path.isEmpty() ? tr("（新規）") : QFileInfo(path).absoluteFilePath();
  setWindowTitle(quest + QStringLiteral("[*]") + separator + literal(file) + separator + kProgramTitle);
}

// ---------------------------------------------------------------------------
// Refresh

// The pages not built yet show the quest when they are.
void TForm1::RefreshAllPages() {
  questShown = true;
  RefreshBasicData();
  if (itemsPage) ShowItemsPage();
  ShowEventType();
  if (monsterPage) ShowMonsterPage();
  ui->SaveQuestButton->setEnabled(true);
  for (QAction* save : {saveAction, saveAsAction}) save->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Basic-data page

void TForm1::SetUpBasicDataPage() { basicPage = std::make_unique<BasicDataPage>(ui->TabSheet1, document, typingEdit); }

void TForm1::RefreshBasicData() { basicPage->ShowAll(); }
void TForm1::RefreshBasicValues() { basicPage->ShowValues(); }
void TForm1::ShowEventType() { basicPage->ShowEventType(); }
void TForm1::ShowTextRooms() { basicPage->ShowTextRooms(); }
void TForm1::ShowTextRoom(int slot) { basicPage->ShowTextRoom(slot); }
QWidget* TForm1::TextControl(int slot) const { return basicPage->TextControl(slot); }
QString TForm1::ControlText(int slot) const { return basicPage->ControlText(slot); }

void TForm1::QuestNumEditExit() { basicPage->StoreNumber(basicPage->form().QuestNumEdit, "questNumber"); }
void TForm1::KeiyakuEditExit() { basicPage->StoreNumber(basicPage->form().KeiyakuEdit, "contractFee"); }
void TForm1::HousyuEditExit() { basicPage->StoreNumber(basicPage->form().HousyuEdit, "rewardMoney"); }
void TForm1::BassokuEditExit() { basicPage->StoreNumber(basicPage->form().BassokuEdit, "penaltyFee"); }
void TForm1::GPointEditExit() { basicPage->StoreNumber(basicPage->form().GPointEdit, "gPoint"); }
void TForm1::TimeEditExit() { basicPage->StoreNumber(basicPage->form().TimeEdit, "timeLimit"); }
void TForm1::StarComboChange() { basicPage->StoreStarLevel(); }
void TForm1::PlaceComboChange() { basicPage->StorePlace(); }
void TForm1::TokusyuComboChange() { basicPage->StoreSpecialCondition(); }
void TForm1::EventTypeComboChange() { basicPage->StoreEventType(); }

orba::FieldOutcome TForm1::SetQuestField(const std::string& path, std::int64_t value) {
  // As the layout does, a value the block cannot hold is taken; the summary
  // before a save warns about it. A row the quest does not hold takes nothing.
  return document.SetField(path, value, orba::StoredValueRule::Keep);
}

// ---------------------------------------------------------------------------
// Row editors: the edit being typed in keeps its text

void TForm1::connectTyping(QLineEdit* edit, Handler handler, Handler refresh) {
  rowEditorRefresh[edit] = refresh;
  connect(edit, &QLineEdit::textEdited, this, [this, edit, handler] {
    const QLineEdit* outer = std::exchange(typingEdit, edit);
    RunUserAction(handler, edit);
    typingEdit = outer;
  });
}

void TForm1::ShowEditText(QLineEdit* edit, const QString& text) {
  if (edit != typingEdit) SetEditText(edit, text);
}
