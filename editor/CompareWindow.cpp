/*
 * Shows the open quest and another one side by side in a tree and copies parts of the other, or a
 * three-way merge, into the open one. Both quests are held as full sets of edits: the open one is
 * read from the document at each rebuild, the other and the ancestor are copies kept here. A take
 * builds the edits the open quest should end with and hands them to TakeEdits, which changes the
 * document in one undo step. The document's signals lead back to ShowAgain, which rebuilds the
 * tree and the conflict list, or only notes that this is due while the window is hidden or a take
 * runs. Tree items carry their key, and entries_ finds them by it, so tree and map have to be
 * filled and cleared together.
 */
#include "editor/CompareWindow.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <algorithm>
#include <exception>
#include <set>
#include <string_view>

#include "codec/QuestChanges.h"
#include "codec/RewardOdds.h"
#include "document/QuestBackups.h"
#include "editor/ChangeCaptions.h"
#include "editor/DialogSeam.h"
#include "editor/EditorDocument.h"
#include "editor/FieldCaptions.h"
#include "editor/Messages.h"
#include "editor/RewardOddsView.h"
#include "editor/TextConversion.h"
#include "quest/FieldPath.h"
#include "quest/QuestText.h"
#include "quest/QuestWalk.h"
#include "storage/FileKind.h"
#include "ui_CompareWindow.h"

namespace {

using orba::ChangeValue;
using orba::fields::FieldPath;
using orba::fields::Part;

constexpr int kKeyRole = Qt::UserRole;                // the entry's path or section key
// AddEntry sets both difference roles alike; MarkDifferences then widens this one to the entries
// above. A changed field in row supply[2] turns it on for the row, the list and the section, while
// their kOwnDifferenceRole stays as it was.
constexpr int kDiffersRole = Qt::UserRole + 1;        // the entry, or one below it, differs
constexpr int kOwnDifferenceRole = Qt::UserRole + 2;  // the entry's own values differ

// A reward group's odds hang under its list as "rewards[0]#odds", an
// item's as "rewards[0]#odds:10" and no item's as "rewards[0]#odds:none";
// they are worked out from the rows, so taking one takes the group.
constexpr std::string_view kOddsKey = "#odds";

const QColor kDifferenceColor(0xFF, 0xE4, 0xA8);

// The keys of the four sections, as ItemOf takes them.
struct SectionKey {
  orba::QuestSection section;
  // The leading # tells a section from a field path: TakeSelected branches on it, and
  // ShowComparison opens just these entries at first.
  const char* key;
  const char* caption;
};
// The captions are only marked for translation here and go through tr when the tree is built, so a
// rebuild after a language change shows them in the new language. The order is that of the tree's
// top level.
constexpr SectionKey kSections[] = {
    {orba::QuestSection::BasicData, "#basic", QT_TRANSLATE_NOOP("CompareWindow", "基本データ")},
    {orba::QuestSection::Texts, "#texts", QT_TRANSLATE_NOOP("CompareWindow", "テキスト")},
    {orba::QuestSection::SupplyAndRewards, "#items", QT_TRANSLATE_NOOP("CompareWindow", "支給品と報酬")},
    {orba::QuestSection::Monsters, "#monsters", QT_TRANSLATE_NOOP("CompareWindow", "モンスター")},
};

// A section without a row in the table falls back to the first one, so the result is never null
// and can go straight into a std::string.
const char* SectionKeyOf(orba::QuestSection section) {
  for (const SectionKey& entry : kSections)
    if (entry.section == section) return entry.key;
  return kSections[0].key;
}

// Gives the free functions here the translation context CompareWindow, the same one their
// QT_TRANSLATE_NOOP marks name.
QString Tr(const char* text) { return CompareWindow::tr(text); }

// A number with its catalogue name, a text quoted, or （なし）.
QString ValueText(const ChangeValue& value, orba::fields::Names names = orba::fields::Names::None) {
  std::string name;
  if (const auto* id = std::get_if<std::int64_t>(&value)) {
    if (const char* known = orba::CatalogueName(names, *id)) name = orba::Cp932ToUtf8(known);
  }
  return ChangeValueText(value, name);
}

// The catalogue name of `id`, or the number where the catalogue has none.
QString CatalogueText(orba::fields::Names names, std::int64_t id) {
  const char* name = orba::CatalogueName(names, id);
  return name ? QString::fromStdString(orba::Cp932ToUtf8(name)) : QString::number(id);
}

QString RowsText(int rows) { return CompareWindow::tr("%1 行").arg(rows); }

// A row as its grid names it: the catalogue name of its first identifier,
// and its count.
template <class List, class Rows>
QString RowSummary(const List& list, const Rows& rows, int i) {
  // The caller counts up to the longer of the two lists, so the shorter one is asked for rows it
  // lacks. With 3 rows against 5, rows 3 and 4 of the shorter side show the text for an absent
  // value.
  if (i >= rows.Held()) return ValueText({});
  const auto& row = rows.rows[static_cast<std::size_t>(i)];
  QStringList parts;
  for (const auto& field : list.fields) {
    if (field.names == orba::fields::Names::None) continue;
    parts << CatalogueText(field.names, field.Get(row));
    break;
  }
  // A loop of its own, because the one above stops at the first field with a catalogue; the count
  // thus follows the name wherever it stands among the fields. A list with neither gives an empty
  // text.
  for (const auto& field : list.fields) {
    if (std::string_view(field.key) == "count") parts << CompareWindow::tr("×%1").arg(field.Get(row));
  }
  return parts.join(u' ');
}

// 「支給品」, 「報酬 基本報酬」, 「大型モンスター」, 「エリア」, 「配置」.
QString ListCaption(const FieldPath& path) {
  switch (path.part) {
    case Part::Supply: return Tr(QT_TRANSLATE_NOOP("CompareWindow", "支給品"));
    case Part::Areas: return Tr(QT_TRANSLATE_NOOP("CompareWindow", "小型モンスターのエリア"));
    case Part::Spawns: return Tr(QT_TRANSLATE_NOOP("CompareWindow", "配置"));
    default: return FieldCaption(orba::fields::ToString(path));
  }
}

// The caption of a field in its row: its column's, or its key.
QString ColumnCaption(const std::string& path, const char* key) {
  const QString caption = ControlCaption(path);
  return caption.isEmpty() ? QString::fromLatin1(key) : caption;
}

// The values that differ on both sides; the caption of every entry that
// differs or holds one that does in bold.
void MarkDifference(QTreeWidgetItem* item) {
  // Only an entry whose own values differ gets the colour; one that merely holds a difference
  // further down is bold and no more. MarkDifferences calls this just for entries where one of the
  // two holds.
  if (item->data(0, kOwnDifferenceRole).toBool())
    for (int column : {1, 2}) item->setBackground(column, kDifferenceColor);
  QFont bold = item->font(0);
  bold.setBold(true);
  item->setFont(0, bold);
}

}  // namespace

CompareWindow::CompareWindow(EditorDocument& document, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::CompareWindow>()), document_(document) {
  ui->setupUi(this);
  // The captions as wide as they are, the two quests' columns alike.
  QHeaderView* columns = ui->CompareTree->header();
  columns->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  for (int column : {1, 2}) columns->setSectionResizeMode(column, QHeaderView::Stretch);
  ui->ConflictTree->header()->setSectionResizeMode(QHeaderView::Stretch);
  ui->ConflictTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  connect(ui->OpenFileButton, &QPushButton::clicked, this, &CompareWindow::ChooseOtherFile);
  connect(ui->DiskButton, &QPushButton::clicked, this, [this] { CompareWithFileOnDisk(); });
  // The combo's index is the slot number itself, with 0 for a QUE file. activated comes from the
  // user's choice and not from setCurrentIndex, so CompareWithFile can set the combo without
  // reading the file twice. A quest given as a block has no path and is left alone.
  connect(ui->SlotCombo, &QComboBox::activated, this, [this](int slot) {
    if (other_ && !other_->path.isEmpty()) CompareWithFile(other_->path, slot);
  });
  connect(ui->DifferencesOnlyCheck, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
  connect(ui->TakeButton, &QPushButton::clicked, this, [this] { TakeSelected(); });
  connect(ui->CompareTree, &QTreeWidget::itemDoubleClicked, this, [this] { TakeSelected(); });
  // The signal also comes with a null item, when no entry is current any more, hence the check
  // below. The key is passed on as stored, so section and odds keys reach SelectField too.
  connect(ui->CompareTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    UpdateButtons();
    // The other views may show the field or row too (the byte view selects its bytes).
    if (current) document_.SelectField(current->data(0, kKeyRole).toString());
  });
  connect(ui->AncestorFileButton, &QPushButton::clicked, this, &CompareWindow::ChooseAncestorFile);
  connect(ui->NewestBackupButton, &QPushButton::clicked, this, [this] { SetNewestBackupAsAncestor(); });
  connect(ui->ApplyMergeButton, &QPushButton::clicked, this, [this] { ApplyMerge(); });

  // A view of the document: every change is shown again.
  const auto showAgain = [this] { ShowAgain(); };
  connect(&document_, &EditorDocument::fieldChanged, this, showAgain);
  connect(&document_, &EditorDocument::rowsInserted, this, showAgain);
  connect(&document_, &EditorDocument::rowsRemoved, this, showAgain);
  connect(&document_, &EditorDocument::textChanged, this, showAgain);
  connect(&document_, &EditorDocument::editsReplaced, this, showAgain);
  connect(&document_, &EditorDocument::saved, this, showAgain);
  // The window is not visible yet, so this only sets showPending_; showEvent does the first real
  // build.
  ShowAgain();
}

// Defined here, where the generated form class is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
CompareWindow::~CompareWindow() = default;

// ---- The quests compared ------------------------------------------------------

CompareWindow::Version CompareWindow::VersionOf(const orba::QuestImage& block, const QString& label) {
  // A temporary document decodes the block, and its edits are copied out before it goes. The empty
  // path marks a quest without a file: the slot combo does not read it again, and its age plays no
  // part in the search for an ancestor.
  orba::QuestDocument reader;
  reader.Load(block, {});
  return {reader.edits(), label, {}, 0};
}

std::optional<CompareWindow::Version> CompareWindow::ReadVersion(const QString& path, int slot) {
  const orba::FileLook look = orba::LookAtFile(LocalPath(path));
  // The kind of file is checked before it is opened, so that a wrong kind or a missing file gets a
  // message naming what was expected. Errors in the content come from Open below. Either way the
  // caller gets nothing and keeps the quest it had.
  if (!orba::FitsSlot(look.kind, slot) || look.kind == orba::FileKind::Missing) {
    ui->StatusLabel->setText(tr("%1 は%2として読めません。")
                                 .arg(path, slot == 0 ? tr("QUEファイル") : tr("セーブデータのスロット %1").arg(slot)));
    return std::nullopt;
  }
  orba::QuestDocument reader;
  orba::FileError error;
  if (!reader.Open({LocalPath(path), slot}, error)) {
    ui->StatusLabel->setText(ErrorText(error));
    return std::nullopt;
  }
  const QString label = slot == 0 ? path : tr("%1（スロット %2）").arg(path).arg(slot);
  return Version{reader.edits(), label, path, slot};
}

bool CompareWindow::CompareWithFile(const QString& path, int slot) {
  std::optional<Version> read = ReadVersion(path, slot);
  if (!read) return false;
  // Replaced only after a successful read: a file that fails leaves the earlier comparison
  // standing, with the reason in the status label.
  other_ = std::move(read);
  ui->SlotCombo->setCurrentIndex(slot);
  ui->StatusLabel->clear();
  ShowAgain();
  return true;
}

bool CompareWindow::CompareWithFileOnDisk() {
  const orba::QuestLocation& where = document_.quest().location();
  if (where.path.empty()) {
    ui->StatusLabel->setText(tr("開いているクエストにはファイルがありません。"));
    return false;
  }
  // Reads the file afresh, so the differences shown are the edits not yet saved plus whatever
  // another program wrote to the file since. On success other_ is set, which the lines below rely
  // on.
  if (!CompareWithFile(FromLocalPath(where.path), where.slot)) return false;
  // Shown already: only the label is another.
  other_->label = tr("ディスク上の %1").arg(other_->label);
  ui->OtherLabel->setText(other_->label);
  return true;
}

void CompareWindow::CompareWithQuest(const orba::QuestImage& block, const QString& label) {
  other_ = VersionOf(block, label);
  ui->StatusLabel->clear();
  ShowAgain();
}

bool CompareWindow::SetAncestorFile(const QString& path, int slot) {
  std::optional<Version> read = ReadVersion(path, slot);
  if (!read) return false;
  ancestor_ = std::move(read);
  // The choices belong to the conflicts found with the former ancestor; without them each conflict
  // starts again on the open quest's side.
  choices_.clear();
  ShowAgain();
  return true;
}

void CompareWindow::SetAncestorQuest(const orba::QuestImage& block, const QString& label) {
  ancestor_ = VersionOf(block, label);
  choices_.clear();
  ShowAgain();
}

// The newest backup older than the open file and the other quest's file,
// as their times on disk say; a backup of the open file's own slot.
bool CompareWindow::SetNewestBackupAsAncestor(const std::string& backupFolder) {
  const orba::QuestLocation& where = document_.quest().location();
  const auto timeOf = [](const std::string& path) {
    const orba::FileStamp stamp = orba::StampOfPath(path);
    return std::pair(stamp.mtimeSeconds, stamp.mtimeNanoseconds);
  };
  // Pairs compare by seconds first and nanoseconds second. With the open file at 200 s and the
  // other at 150 s the limit is 150 s, and of backups at 180, 150 and 120 s the one at 120 is
  // taken, since an equal time does not count as older.
  std::pair<std::int64_t, std::int64_t> before = timeOf(where.path);
  if (other_ && !other_->path.isEmpty()) before = std::min(before, timeOf(LocalPath(other_->path)));
  // The first backup that passes is used, so getting the newest one depends on ListQuestBackups
  // giving them newest first.
  for (const orba::QuestBackup& backup : orba::ListQuestBackups(where, backupFolder)) {
    if (!backup.holdsQuest || std::pair(backup.seconds, backup.nanoseconds) >= before) continue;
    SetAncestorQuest(backup.block, FromLocalPath(backup.path));
    return true;
  }
  ui->StatusLabel->setText(tr("両方のクエストより古いバックアップはありません。"));
  return false;
}

void CompareWindow::ClearAncestor() {
  ancestor_.reset();
  choices_.clear();
  ShowAgain();
}

void CompareWindow::ChooseOtherFile() {
  const QString path = Dialogs::instance().getOpenFileName(this, tr("比較するクエスト"), {},
                                                           tr("QUEファイル (*.que)|*.que|すべてのファイル (*.*)|*"));
  // An empty path means the dialog was cancelled. The slot is the one the combo shows now, so for
  // a save-data file it has to be chosen beforehand; ChooseAncestorFile uses the same combo.
  if (!path.isEmpty()) CompareWithFile(path, ui->SlotCombo->currentIndex());
}

void CompareWindow::ChooseAncestorFile() {
  const QString path = Dialogs::instance().getOpenFileName(this, tr("共通の祖先"), {},
                                                           tr("QUEファイル (*.que)|*.que|すべてのファイル (*.*)|*"));
  if (!path.isEmpty()) SetAncestorFile(path, ui->SlotCombo->currentIndex());
}

// ---- Taking parts of the other quest --------------------------------------------

bool CompareWindow::TakeEdits(const QString& text, const orba::QuestEdits& edits) {
  // `edits` is the whole state wanted, not a list of changes; of it the model and the texts are
  // handed on. Values the open quest cannot hold come back in `refused` and do not stop the rest.
  std::vector<orba::TakeRefusal> refused;
  bool changed = false;
  try {
    // The take's many changes are shown once, when it has ended.
    const QScopedValueRollback<bool> taking(taking_, true);
    changed = document_.RunAsOneStep(text, [&] {
      refused = orba::TakeQuestValues(document_.file(), edits.model, edits.texts, orba::StoredValueRule::Keep);
    });
  } catch (const std::exception& failure) {
    ui->StatusLabel->setText(tr("取り込めませんでした: %1").arg(QString::fromLocal8Bit(failure.what())));
    return false;
  }
  // The guard ended with the try block, so taking_ is false again and this rebuild goes through;
  // inside the block the document's signals could only set showPending_.
  ShowAgain();
  ShowOutcome(changed, refused);
  return changed;
}

bool CompareWindow::Take(const orba::QuestPart& part) {
  if (!other_) return false;
  // The target is our own edits with this one part replaced, so everything outside the part equals
  // what the document already has.
  return TakeEdits(tr("比較から取り込む"), orba::WithPartOf(document_.quest().edits(), other_->edits, part));
}

bool CompareWindow::TakeSelected() {
  const QTreeWidgetItem* item = ui->CompareTree->currentItem();
  if (!item || !other_) return false;
  std::string key = item->data(0, kKeyRole).toString().toStdString();
  // Odds are computed and cannot be taken themselves, so the key is cut back to its list:
  // "rewards[0]#odds:10" becomes "rewards[0]" and the whole group is taken. This has to come
  // before the parsing below.
  if (const std::size_t odds = key.find(kOddsKey); odds != std::string::npos) key.resize(odds);
  orba::QuestPart part;
  if (!key.empty() && key[0] == '#') {
    for (const SectionKey& entry : kSections)
      if (key == entry.key) part.section = entry.section;
  } else if (const auto path = orba::fields::ParseFieldPath(key)) {
    part.path = *path;
  } else {
    return false;
  }
  return Take(part);
}

// What the take did, and what the save will say of it.
void CompareWindow::ShowOutcome(bool changed, const std::vector<orba::TakeRefusal>& refused) {
  QStringList lines;
  lines << (changed ? tr("取り込みました。元に戻す（Ctrl+Z）で戻せます。") : tr("取り込む違いはありません。"));
  QStringList captions;
  for (const orba::TakeRefusal& refusal : refused) captions << FieldCaption(refusal.path);
  if (!captions.isEmpty())
    lines << tr("このクエストに入らないため取り込めなかった項目: %1").arg(captions.join(tr("、")));
  orba::FileError error;
  // The plan is made just to count its notes. It covers the whole open quest and not only the part
  // taken, and the count is shown only when the take changed something.
  const orba::SavePlan plan = document_.quest().PlanSave({}, nullptr, error);
  const qsizetype notes = static_cast<qsizetype>(plan.storedValueProblems.size() + plan.collateral.size());
  if (changed && notes > 0) lines << tr("保存の前の確認に、注意が %1 件あります。").arg(notes);
  ui->StatusLabel->setText(lines.join(u'\n'));
}

// ---- The merge ----------------------------------------------------------------

orba::MergeChoices CompareWindow::Choices() const { return {orba::MergeSide::Ours, choices_}; }

void CompareWindow::ChooseSide(const std::string& conflictPath, orba::MergeSide side) {
  choices_[conflictPath] = side;
  ShowConflicts();
}

bool CompareWindow::ApplyMerge() {
  if (!other_ || !ancestor_) return false;
  const orba::QuestEdits& ours = document_.quest().edits();
  // Merged anew rather than kept from ShowConflicts, so the result rests on the document's edits
  // and the choices as they are at this moment. The order of the arguments is ancestor, open
  // quest, other quest.
  const orba::QuestMerge merge =
      orba::MergeQuests({ancestor_->edits.model, ancestor_->edits.texts}, {ours.model, ours.texts},
                        {other_->edits.model, other_->edits.texts}, Choices());
  // The merge is of the quests' fields; the named fields keep our edits.
  return TakeEdits(tr("マージ"), {merge.model, merge.texts, ours.userBytes});
}

// ---- Showing ------------------------------------------------------------------

void CompareWindow::ShowAgain() {
  // Any number of changes during a take or while hidden leaves one flag, and so costs one rebuild
  // later.
  if (taking_ || !isVisible()) {
    showPending_ = true;
    return;
  }
  showPending_ = false;
  ShowComparison();
  ShowConflicts();
  UpdateButtons();
}

void CompareWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt already counts the widget as visible when it sends this event, so ShowAgain does not put
  // the work off again.
  if (showPending_) ShowAgain();
}

void CompareWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) Retranslate();
}

void CompareWindow::Retranslate() {
  // This writes the form's own texts again, so the labels and entries filled at run time have to
  // be set after it.
  ui->retranslateUi(this);
  ShowAgain();
}

QTreeWidgetItem* CompareWindow::ItemOf(const std::string& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : found->second;
}

// The tree owns the item; entries_ holds a plain pointer that is good until the tree is cleared.
// Keys must be unique, as a second entry with the same key would take the first one's place in the
// map.
QTreeWidgetItem* CompareWindow::AddEntry(QTreeWidgetItem* parent, const std::string& key, const QString& caption,
                                         const QString& ours, const QString& other, bool differs) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui->CompareTree);
  item->setText(0, caption);
  item->setText(1, ours);
  item->setText(2, other);
  item->setToolTip(1, ours);
  item->setToolTip(2, other);
  item->setData(0, kKeyRole, QString::fromStdString(key));
  item->setData(0, kDiffersRole, differs);
  item->setData(0, kOwnDifferenceRole, differs);
  entries_[key] = item;
  return item;
}

void CompareWindow::ShowComparison() {
  QTreeWidget* tree = ui->CompareTree;
  // What the user had open and selected stays so.
  std::set<std::string> expanded;
  // Open entries and the selection are remembered by key, since clear() below deletes the items
  // themselves.
  for (const auto& [key, item] : entries_)
    if (item->isExpanded()) expanded.insert(key);
  // Also true after a rebuild without another quest, which leaves entries_ empty; the next
  // comparison then opens with just its sections unfolded.
  const bool firstTime = entries_.empty();
  const QTreeWidgetItem* current = tree->currentItem();
  const std::string currentKey = current ? current->data(0, kKeyRole).toString().toStdString() : std::string();
  tree->clear();
  entries_.clear();
  differences_ = 0;
  ui->OtherLabel->setText(other_ ? other_->label : tr("（なし）"));
  if (!other_) {
    ui->SummaryLabel->setText(tr("比較するクエストを選んでください。"));
    return;
  }
  const orba::QuestEdits& ours = document_.quest().edits();
  const orba::QuestEdits& other = other_->edits;
  // The sections come first because the fields, texts and lists below find their parent through
  // ItemOf.
  for (const SectionKey& section : kSections) AddEntry(nullptr, section.key, tr(section.caption), {}, {}, false);

  QTreeWidgetItem* basic = ItemOf("#basic");
  for (const auto& field : orba::fields::kHeaderFields) {
    const ChangeValue a = field.Get(ours.model), b = field.Get(other.model);
    AddEntry(basic, field.key, FieldCaption(field.key), ValueText(a), ValueText(b), a != b);
    differences_ += a != b;
  }
  QTreeWidgetItem* texts = ItemOf("#texts");
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    const auto at = static_cast<std::size_t>(slot);
    // Compared as stored, before the conversion to UTF-8 that is for display.
    const bool differs = ours.texts[at] != other.texts[at];
    AddEntry(texts, orba::fields::TextPath(slot), TextCaption(slot), ValueText(orba::DisplayTextToUtf8(ours.texts[at])),
             ValueText(orba::DisplayTextToUtf8(other.texts[at])), differs);
    differences_ += differs;
  }
  AddLists();

  // Runs once all entries exist, as an entry's mark depends on everything under it. ApplyFilter
  // needs these marks and comes after the restored folding, because with the filter on it unfolds
  // what it leaves visible.
  for (int i = 0; i < tree->topLevelItemCount(); ++i) MarkDifferences(tree->topLevelItem(i));
  ui->SummaryLabel->setText(differences_ == 0 ? tr("違いはありません。") : tr("違い: %1 項目").arg(differences_));
  for (const auto& [key, item] : entries_) item->setExpanded(firstTime ? key[0] == '#' : expanded.count(key) != 0);
  ApplyFilter();
  // Without an earlier selection the key is empty and finds nothing, and a row that has gone is
  // not found either. Otherwise this sends currentItemChanged, so the document is told the
  // selected field again.
  if (QTreeWidgetItem* again = ItemOf(currentKey)) tree->setCurrentItem(again);
}

// The lists of both quests: each list with its row counts, each row with
// its catalogue name, each field of a row; an area's placements under it.
void CompareWindow::AddLists() {
  const orba::QuestEdits& ours = document_.quest().edits();
  const orba::QuestEdits& other = other_->edits;
  orba::fields::ForEachList(
      [&](const auto& list, const FieldPath& path, auto a, auto b) {
        // The placements of area 3 hang under row 3 of the area list, so ForEachList must give the
        // areas before them. If neither quest has that area there is no such entry, and the list
        // is passed over.
        QTreeWidgetItem* parent = path.part == Part::Spawns
                                      ? ItemOf(orba::fields::ToString({Part::Areas, -1, path.outer}))
                                      : ItemOf(SectionKeyOf(orba::SectionOf(path.part)));
        if (!parent) return;
        const std::string listKey = orba::fields::ToString(path);
        QTreeWidgetItem* listItem =
            AddEntry(parent, listKey, ListCaption(path), RowsText(a.Held()), RowsText(b.Held()), a.Held() != b.Held());
        for (int i = 0; i < std::max(a.Held(), b.Held()); ++i) {
          FieldPath rowPath = path;
          rowPath.row = i;
          const std::string rowKey = orba::fields::ToString(rowPath);
          // True when both quests have the row; neither having it is ruled out by the loop's
          // bound. A row on one side only is thus marked as differing itself.
          const bool present = (i < a.Held()) == (i < b.Held());
          QTreeWidgetItem* rowItem = AddEntry(listItem, rowKey, FieldCaption(rowKey), RowSummary(list, a, i),
                                              RowSummary(list, b, i), !present);
          for (const auto& field : list.fields) {
            FieldPath fieldPath = rowPath;
            fieldPath.key = field.key;
            const std::string fieldKey = orba::fields::ToString(fieldPath);
            const ChangeValue va =
                i < a.Held() ? ChangeValue(field.Get(a.rows[static_cast<std::size_t>(i)])) : ChangeValue();
            const ChangeValue vb =
                i < b.Held() ? ChangeValue(field.Get(b.rows[static_cast<std::size_t>(i)])) : ChangeValue();
            AddEntry(rowItem, fieldKey, ColumnCaption(fieldKey, field.key), ValueText(va, field.names),
                     ValueText(vb, field.names), va != vb);
            // Only fields are counted, not rows or lists. One extra row with 4 fields adds 4,
            // since an absent value differs from each present one, while the row and its list are
            // coloured without adding to the sum.
            differences_ += va != vb;
          }
        }
        if (path.part == Part::Rewards && (a.Held() > 0 || b.Held() > 0)) AddOdds(listItem, path.outer);
      },
      ours.model, other.model);
}

// What one run gives from reward group `group` in each quest: each item's
// chance as the items page shows it, the items of both quests in the order
// of their first rows (ours first), then the chance of no item. They are
// not counted as differences of their own: the rows' fields are.
void CompareWindow::AddOdds(QTreeWidgetItem* listItem, int group) {
  const auto oddsOf = [group](const orba::QuestModel& model) {
    const auto at = static_cast<std::size_t>(group);
    return orba::OddsOfRewardRows(group, orba::fields::RowsRead(model.rewardRows[at], model.rewardCount[at]));
  };
  const orba::RewardGroupOdds ours = oddsOf(document_.quest().model());
  const orba::RewardGroupOdds other = oddsOf(other_->edits.model);
  // An item the group does not give has chance 0, so an item found in one quest only shows as a
  // difference.
  const auto chanceOf = [](const orba::RewardGroupOdds& odds, std::int32_t itemId) {
    for (const orba::ItemOdds& item : odds.items)
      if (item.itemId == itemId) return item.chance;
    return 0.0;
  };
  // Each item is listed once: with 10 and 20 in ours and 20 and 30 in the other, the order is 10,
  // 20, 30.
  std::vector<std::int32_t> items;
  for (const orba::RewardGroupOdds* odds : {&ours, &other})
    for (const orba::ItemOdds& item : odds->items)
      if (std::find(items.begin(), items.end(), item.itemId) == items.end()) items.push_back(item.itemId);

  const std::string key = listItem->data(0, kKeyRole).toString().toStdString() + std::string(kOddsKey);
  QTreeWidgetItem* oddsItem = AddEntry(listItem, key, tr("1回で出る確率"), {}, {}, false);
  for (const std::int32_t itemId : items) {
    const double a = chanceOf(ours, itemId), b = chanceOf(other, itemId);
    AddEntry(oddsItem, key + ':' + std::to_string(itemId), CatalogueText(orba::fields::Names::Item, itemId),
             ChanceText(a), ChanceText(b), a != b);
  }
  AddEntry(oddsItem, key + ":none", tr("なし"), ChanceText(ours.nothing), ChanceText(other.nothing),
           ours.nothing != other.nothing);
}

// Marks the entries that differ and those above them; whether `item` does.
bool CompareWindow::MarkDifferences(QTreeWidgetItem* item) {
  bool differs = item->data(0, kDiffersRole).toBool();
  // The recursive call stands left of the ||, so it runs for every child; the other way round, the
  // first difference would leave the later children unmarked.
  for (int i = 0; i < item->childCount(); ++i) differs = MarkDifferences(item->child(i)) || differs;
  item->setData(0, kDiffersRole, differs);
  if (differs) MarkDifference(item);
  return differs;
}

// Only the differences, or everything.
void CompareWindow::ApplyFilter() {
  const bool differencesOnly = ui->DifferencesOnlyCheck->isChecked();
  for (const auto& [key, item] : entries_) {
    // An entry above a difference carries the role too, so no differing entry ends up under a
    // hidden parent. Switching the filter off shows everything again but folds nothing back.
    item->setHidden(differencesOnly && !item->data(0, kDiffersRole).toBool());
    if (differencesOnly && !item->isHidden()) item->setExpanded(true);
  }
}

void CompareWindow::UpdateButtons() {
  // The merge button is not handled here: ShowConflicts sets it, as it depends on what the merge
  // would change. The backup and disk buttons need a quest that has a file.
  ui->TakeButton->setEnabled(other_ && ui->CompareTree->currentItem());
  ui->ConflictTree->setEnabled(other_ && ancestor_);
  ui->NewestBackupButton->setEnabled(!document_.quest().location().path.empty());
  ui->DiskButton->setEnabled(!document_.quest().location().path.empty());
}

void CompareWindow::ShowConflicts() {
  QTreeWidget* list = ui->ConflictTree;
  // Clearing the list deletes the combos set into its rows as well, which is why their handler may
  // not call this function directly.
  list->clear();
  conflicts_.clear();
  ui->AncestorLabel->setText(ancestor_ ? ancestor_->label : tr("（なし）"));
  if (!other_ || !ancestor_) {
    ui->MergeSummaryLabel->setText(tr("共通の祖先を選ぶと、両方の変更をマージできます。"));
    ui->ApplyMergeButton->setEnabled(false);
    return;
  }
  const orba::QuestEdits& ours = document_.quest().edits();
  const orba::QuestMerge merge =
      orba::MergeQuests({ancestor_->edits.model, ancestor_->edits.texts}, {ours.model, ours.texts},
                        {other_->edits.model, other_->edits.texts}, Choices());
  conflicts_ = merge.conflicts;
  for (const orba::MergeConflict& conflict : conflicts_) {
    auto* item = new QTreeWidgetItem(list);
    // A conflict over a list's length carries a plain number, which is shown as a count of rows;
    // other values are shown with the name the merge supplied.
    const auto value = [&](const ChangeValue& v, const std::string& name) {
      const auto* rows = std::get_if<std::int64_t>(&v);
      return conflict.rowCount && rows ? RowsText(static_cast<int>(*rows)) : ChangeValueText(v, name);
    };
    item->setText(0, FieldCaption(conflict.path) + (conflict.rowCount ? tr("（行数）") : QString()));
    item->setText(1, value(conflict.base, conflict.baseName));
    item->setText(2, value(conflict.ours, conflict.oursName));
    item->setText(3, value(conflict.theirs, conflict.theirsName));
    item->setData(0, kKeyRole, QString::fromStdString(conflict.path));
    auto* side = new QComboBox(list);
    side->setObjectName(QStringLiteral("SideCombo"));
    side->addItems({tr("開いているクエスト"), tr("比較するクエスト"), tr("祖先")});
    const orba::MergeSide chosen = Choices().For(conflict.path);
    // The index follows the order of addItems above, and the handler below turns it back into a
    // side, so the three must be changed together.
    side->setCurrentIndex(chosen == orba::MergeSide::Ours ? 0 : chosen == orba::MergeSide::Theirs ? 1 : 2);
    // A copy for the handler, because `conflict` refers into conflicts_, which the next rebuild
    // clears.
    const std::string path = conflict.path;
    connect(side, &QComboBox::activated, this, [this, path](int index) {
      const orba::MergeSide picked = index == 0   ? orba::MergeSide::Ours
                                     : index == 1 ? orba::MergeSide::Theirs
                                                  : orba::MergeSide::Base;
      // The list is shown again after this signal: the combo goes with it.
      choices_[path] = picked;
      // Queued, so the rebuild runs from the event loop after the combo has finished its signal;
      // with `this` as context it is dropped if the window goes first. The choice itself is stored
      // at once, so ApplyMerge sees it even before the list is redrawn.
      QMetaObject::invokeMethod(
          this, [this] { ShowConflicts(); }, Qt::QueuedConnection);
    });
    list->setItemWidget(item, 4, side);
  }
  // Counts what the merge would change in the open quest, which is not the number of conflicts: 2
  // conflicts left on our side and 3 fields changed only in the other quest give 2 and 3. With 0
  // there is nothing to apply and the button stays off.
  const std::size_t changes = orba::DescribeQuestChanges(ours.model, ours.texts, merge.model, merge.texts).size();
  ui->MergeSummaryLabel->setText(
      tr("競合 %1 件。マージは開いているクエストの %2 項目を変えます。").arg(conflicts_.size()).arg(changes));
  ui->ApplyMergeButton->setEnabled(changes > 0);
}
