#include "document/QuestDocument.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "codec/BlockLayout.h"
#include "codec/NewRows.h"
#include "codec/QuestCodec.h"
#include "quest/FieldPath.h"
#include "quest/QuestFields.h"
#include "quest/QuestWalk.h"

namespace orba {
namespace {

QuestModel Decoded(const QuestImage& bytes) {
  QuestModel model;
  QuestImage image{};
  PrepareForLoad(model, image);
  image = bytes;
  DecodeQuestImage(image, model);
  return model;
}

// Whether the model's member can hold `value` at all (a byte cannot hold 256).
bool MemberHolds(const FieldMember& member, std::int64_t value) {
  return std::visit(
      [value](auto* field) {
        using T = std::remove_pointer_t<decltype(field)>;
        return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
      },
      member);
}

// The block at the target's slot now, read through `held` when the caller
// holds the file, otherwise with a shared lock of its own.
std::optional<QuestImage> TargetBlock(const QuestLocation& target, QuestFile* held, FileError& error,
                                      double waitSeconds) {
  QuestFileHandle own;
  if (!held) {
    own = OpenQuestFileForReading(target.path, error, waitSeconds);
    if (!own) return std::nullopt;
    held = own.get();
  }
  QuestImage block{};
  if (!ReadQuestImage(*held, target.offset(), block, error)) return std::nullopt;
  return block;
}

// Calls `use(shape, rows)` with the list `path` names in `model` and the
// rows the model holds of it; false when it names no single list.
template <class Model, class Use>
bool WithList(Model& model, const fields::FieldPath& path, Use&& use) {
  using fields::Part;
  namespace walk = fields::walk;
  if (path.key != nullptr || path.row != -1) return false;
  switch (path.part) {
    case Part::Supply: use(fields::kSupplyList, walk::Supply(model)); return true;
    case Part::LargeMonsters: use(fields::kLargeMonsterList, walk::Large(model)); return true;
    case Part::Areas: use(fields::kAreaList, walk::Areas(model)); return true;
    case Part::Rewards:
      if (path.outer < 0 || path.outer >= kRewardGroups) return false;
      use(fields::kRewardList, walk::Rewards(model, path.outer));
      return true;
    case Part::Spawns:
      if (path.outer < 0 || path.outer >= fields::RowsHeld(model.areaCount, kAreaBlocks)) return false;
      use(fields::kSpawnList, walk::Spawns(model, path.outer));
      return true;
    default: return false;
  }
}

// The large-monster header says the quest has that section (its first byte).
bool HasLargeMonsterSection(const QuestImage& image, const QuestModel& model) {
  const auto header = static_cast<std::size_t>(model.largeMonsterHeaderOffset);
  return Fits(header, fields::kLargeHeaderSize) && ReadU8(image, header + fields::kLargeHeaderPresentAt) != 0;
}

// Why a list of `shape` at `offset`, holding `held` rows, cannot hold `rows`.
RowRefusal RowCountRefusal(const fields::ListShape& shape, std::int32_t offset, int held, int rows, bool largeSection) {
  if (rows < 0 || rows > shape.capacity) return RowRefusal::OverCapacity;
  if (rows == held) return RowRefusal::None;
  if (&shape == &fields::kAreaList) return rows > held ? RowRefusal::AreasGrow : RowRefusal::None;
  if (&shape == &fields::kLargeMonsterList && !largeSection) return RowRefusal::NoSection;
  if (offset == 0) return RowRefusal::NoList;
  const std::size_t end = static_cast<std::size_t>(offset) + shape.entrySize * static_cast<std::size_t>(rows);
  if (rows > held && end > kQuestImageSize) return RowRefusal::PastBlockEnd;
  return RowRefusal::None;
}

std::int32_t PlacementsOfAllAreas(const QuestModel& model) {
  std::int32_t total = 0;
  for (const MonsterBlock& block : fields::RowsRead(model.areaBlocks, model.areaCount)) total += block.spawnCount;
  return total;
}

}  // namespace

std::string RowPath(std::string_view list, std::initializer_list<int> indices) {
  std::string path(list);
  for (int index : indices) path = fields::Indexed(std::move(path), index);
  return path;
}

std::size_t SavePlan::ChangedBytes() const {
  if (!targetBlock) return 0;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < kQuestImageSize; ++i) bytes += (*targetBlock)[i] != encoded[i];
  return bytes;
}

bool QuestDocument::Open(const QuestLocation& where, FileError& error, double waitSeconds) {
  QuestFileHandle file = OpenQuestFileForReading(where.path, error, waitSeconds);
  if (!file) return false;
  const FileStamp stamp = StampOf(*file);
  // Read into a buffer of its own: a failed read keeps the quest held now.
  QuestImage read{};
  if (!ReadQuestImage(*file, where.offset(), read, error)) return false;
  Load(read, where, stamp);
  return true;
}

void QuestDocument::Load(const QuestImage& bytes, const QuestLocation& where, const FileStamp& stamp) {
  image_ = bytes;
  loaded_ = Decoded(bytes);
  loadedEncode_ = LoadedEncode(image_, loaded_);
  edits_ = {loaded_, loaded_.loadedTexts, {}};
  checked_ = image_;
  location_ = where;
  if (stamp.exists) stamps_[where.path] = stamp;
  open_ = true;
  CheckUserFields();
  Notify(Event::Opened);
}

FieldOutcome QuestDocument::SetField(std::string_view path, std::int64_t value, StoredValueRule rule) {
  FieldOutcome outcome;
  const std::optional<FieldMember> member = FieldMemberAt(edits_.model, path);
  if (!member) {
    outcome.refusal = FieldRefusal::UnknownField;
    return outcome;
  }
  outcome.problem = CheckStoredValue(checked_, edits_.model, path, value);
  if (!MemberHolds(*member, value) || (outcome.problem && rule == StoredValueRule::Refuse)) {
    outcome.refusal = FieldRefusal::NotHeld;
    return outcome;
  }
  std::visit(
      [&](auto* field) {
        using T = std::remove_pointer_t<decltype(field)>;
        outcome.changed = *field != static_cast<T>(value);
        *field = static_cast<T>(value);
      },
      *member);
  if (outcome.changed) Notify(Event::Edited);
  return outcome;
}

std::optional<std::int64_t> QuestDocument::Field(std::string_view path) const {
  // Only read: FieldMemberAt hands out the member of the model it is given.
  const auto member = FieldMemberAt(const_cast<QuestModel&>(edits_.model), path);
  if (!member) return std::nullopt;
  return std::visit([](auto* field) { return static_cast<std::int64_t>(*field); }, *member);
}

std::optional<std::string_view> QuestDocument::StoredText(int slot) const {
  if (slot < 0 || slot >= kTextCount) return std::nullopt;
  return ImageTextAt(image_, TextOffsets(loaded_)[static_cast<std::size_t>(slot)]);
}

RowOutcome QuestDocument::SetRowCount(std::string_view list, int rows) {
  RowOutcome outcome;
  const std::optional<fields::FieldPath> path = fields::ParseFieldPath(list);
  const bool largeSection = HasLargeMonsterSection(image_, loaded_);
  const bool known = path && WithList(edits_.model, *path, [&](const fields::ListShape& shape, auto side) {
                       const int held = side.Held();
                       outcome.refusal = RowCountRefusal(shape, side.offset, held, rows, largeSection);
                       if (outcome.refusal != RowRefusal::None || rows == held) return;
                       for (int i = std::min(held, rows); i < std::max(held, rows); ++i)
                         side.rows[static_cast<std::size_t>(i)] = {};
                       *side.count = rows;
                       outcome.changed = true;
                     });
  if (!known) outcome.refusal = RowRefusal::UnknownList;
  if (!outcome.changed) return outcome;
  edits_.model.smallRowTotal = PlacementsOfAllAreas(edits_.model);
  CheckAgainstListLengths();
  Notify(Event::Edited);
  return outcome;
}

std::optional<int> QuestDocument::RowCount(std::string_view list) const {
  const std::optional<fields::FieldPath> path = fields::ParseFieldPath(list);
  std::optional<int> rows;
  if (path) WithList(edits_.model, *path, [&](const fields::ListShape&, auto side) { rows = side.Held(); });
  return rows;
}

void QuestDocument::CheckAgainstListLengths() { checked_ = WithListLengths(image_, loaded_, edits_.model); }

bool QuestDocument::SetText(int slot, std::string displayText) {
  std::string& text = edits_.texts.at(static_cast<std::size_t>(slot));
  if (text == displayText) return false;
  text = std::move(displayText);
  Notify(Event::Edited);
  return true;
}

void QuestDocument::SetEdits(QuestEdits edits) {
  edits.model.textRoom = edits_.model.textRoom;
  edits.model.loadedTexts = edits_.model.loadedTexts;
  if (edits == edits_) return;
  edits_ = std::move(edits);
  CheckAgainstListLengths();
  Notify(Event::Edited);
}

std::vector<QuestChange> QuestDocument::DescribeChanges() const {
  std::vector<QuestChange> changes = DescribeQuestChanges(loaded_, loaded_.loadedTexts, edits_.model, edits_.texts);
  QuestImage edited = image_;
  for (const auto& [offset, bytes] : edits_.userBytes)
    std::copy(bytes.begin(), bytes.end(), edited.begin() + static_cast<std::ptrdiff_t>(offset));
  const std::vector<QuestChange> named = UserFieldChanges(image_, edited);
  changes.insert(changes.end(), named.begin(), named.end());
  return changes;
}

void QuestDocument::SetUserFields(UserFieldSet fields) {
  namedFields_ = std::move(fields);
  CheckUserFields();
}

// The layout of the quest as read decides; edits of fields no longer usable are dropped.
// Most users name no field: the layout (a list of owners per byte) is then not built.
void QuestDocument::CheckUserFields() {
  const bool checkAgainstLayout = open_ && !namedFields_.fields.empty();
  userFields_ =
      checkAgainstLayout ? FieldsOverUnknownBytes(namedFields_, LayoutOfBlock(image_, loaded_)) : namedFields_;
  std::erase_if(edits_.userBytes, [&](const auto& entry) {
    return std::none_of(userFields_.fields.begin(), userFields_.fields.end(),
                        [&](const UserField& field) { return field.offset == entry.first; });
  });
}

std::optional<UserValue> QuestDocument::UserFieldValue(std::string_view name) const {
  const UserField* field = userFields_.Find(name);
  if (!field) return std::nullopt;
  QuestImage block{};
  std::copy_n(image_.begin() + static_cast<std::ptrdiff_t>(field->offset), field->size,
              block.begin() + static_cast<std::ptrdiff_t>(field->offset));
  if (const auto edited = edits_.userBytes.find(field->offset); edited != edits_.userBytes.end())
    std::copy(edited->second.begin(), edited->second.end(), block.begin() + static_cast<std::ptrdiff_t>(field->offset));
  return ReadUserField(*field, block);
}

FieldOutcome QuestDocument::SetUserField(std::string_view name, const UserValue& value) {
  FieldOutcome outcome;
  const UserField* field = userFields_.Find(name);
  if (!field) {
    outcome.refusal = FieldRefusal::UnknownField;
    return outcome;
  }
  auto bytes = UserFieldBytes(*field, value);
  if (const Error* problem = std::get_if<Error>(&bytes)) {
    outcome.refusal = FieldRefusal::NotHeld;
    outcome.problem = *problem;
    return outcome;
  }
  const UserValue before = *UserFieldValue(name);
  std::vector<std::uint8_t>& stored = std::get<std::vector<std::uint8_t>>(bytes);
  // Bytes the block holds already are no edit (a text keeps the bytes of its room after the terminator).
  if (std::equal(stored.begin(), stored.end(), image_.begin() + static_cast<std::ptrdiff_t>(field->offset))) {
    edits_.userBytes.erase(field->offset);
  } else {
    edits_.userBytes[field->offset] = std::move(stored);
  }
  outcome.changed = *UserFieldValue(name) != before;
  if (outcome.changed) Notify(Event::Edited);
  return outcome;
}

std::vector<QuestChange> QuestDocument::UserFieldChanges(const QuestImage& before, const QuestImage& after) const {
  std::vector<QuestChange> changes;
  for (const UserField& field : userFields_.fields) {
    const UserValue old = ReadUserField(field, before), now = ReadUserField(field, after);
    if (old == now) continue;
    const auto shown = [](const UserValue& value) -> ChangeValue {
      if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
      if (const auto* text = std::get_if<std::string>(&value)) return *text;
      return HexOfBytes(std::get<std::vector<std::uint8_t>>(value));  // bytes as their hex digits
    };
    changes.push_back({field.Path(), shown(old), shown(now), {}, {}});
  }
  return changes;
}

std::optional<Error> QuestDocument::CheckTexts() const { return CheckQuestTexts(edits_.model, edits_.texts); }

bool QuestDocument::HasUnsavedChanges() const {
  return open_ && (edits_.model != loaded_ || edits_.texts != loaded_.loadedTexts || !edits_.userBytes.empty());
}

SavePlan QuestDocument::PlanSave(const QuestLocation& target, QuestFile* held, FileError& error,
                                 double waitSeconds) const {
  SavePlan plan;
  plan.target = target;
  // Checks: a text that does not fit stops the plan here.
  plan.textTooLong = CheckTexts();
  if (plan.textTooLong) return plan;
  // The one encode, and the read-back of what it wrote.
  const SaveDescription description =
      DescribeSave(image_, loaded_, loaded_.loadedTexts, edits_.model, edits_.texts, &loadedEncode_, &edits_.userBytes);
  plan.encoded = description.saved;
  plan.storedValueProblems = description.notAsGiven;
  plan.collateral = description.collateral;
  plan.changes = description.changes;
  plan.unknownBytes = description.unknownBytes;
  const std::vector<QuestChange> named = UserFieldChanges(image_, plan.encoded);
  plan.changes.insert(plan.changes.end(), named.begin(), named.end());

  // The target as it is now.
  if (target.path.empty()) return plan;
  plan.targetStamp = held ? StampOf(*held) : StampOfPath(target.path);
  plan.targetSize = plan.targetStamp.exists ? plan.targetStamp.size : -1;
  if (plan.targetSize >= static_cast<std::int64_t>(target.offset() + kQuestImageSize))
    plan.targetBlock = TargetBlock(target, held, error, waitSeconds);
  const auto known = stamps_.find(target.path);
  // Another stamp, or other bytes in the slot this document read (a program
  // can put the modification time back, not the bytes). A slot save keeps
  // what another program changed outside the slot, so for a slot only a
  // change of the slot itself counts: its bytes, or the file cut short of it.
  const bool stampMoved = known != stamps_.end() && known->second != plan.targetStamp;
  const bool blockMoved = target == location_ && plan.targetBlock && *plan.targetBlock != image_;
  plan.changedOnDisk = blockMoved || (stampMoved && (target.wholeFile() || (target == location_ && !plan.targetBlock)));

  // What the save changes in the other quest the target holds.
  if (plan.targetBlock && *plan.targetBlock != image_) {
    plan.replaced = Decoded(*plan.targetBlock);
    plan.changes = DescribeBlockChanges(*plan.targetBlock, plan.encoded);
    const std::vector<QuestChange> inTarget = UserFieldChanges(*plan.targetBlock, plan.encoded);
    plan.changes.insert(plan.changes.end(), inTarget.begin(), inTarget.end());
  }

  // A QUE file longer than one block is rewritten whole by any save. An
  // unedited quest the target holds as read is left alone (the file-name
  // rewrite included); what an edit does beyond itself (an edit not stored)
  // is told even when the save would write no new byte.
  const bool blockIsWholeTarget = !target.wholeFile() || plan.targetSize == static_cast<std::int64_t>(kQuestImageSize);
  const bool unedited = plan.targetBlock && *plan.targetBlock == image_ && !HasUnsavedChanges();
  plan.nothingToWrite = plan.targetBlock && blockIsWholeTarget &&
                        (unedited || (*plan.targetBlock == plan.encoded && plan.collateral.empty()));
  return plan;
}

bool QuestDocument::Save(const SavePlan& plan, QuestFile& file, const SaveOptions& options, SaveResult& result,
                         FileError& error) {
  SaveOptions guarded = options;
  // The guard: unless the caller says what it expects, the file must still
  // be what the plan saw, its stamp and the block at the slot (a plan without
  // a target: what the handle saw at its open).
  if (!guarded.expected && !plan.target.path.empty()) {
    guarded.expected = plan.targetStamp;
    if (!guarded.expectedBlock) guarded.expectedBlock = plan.targetBlock;
  }
  if (!WriteQuestImage(file, plan.target.offset(), plan.encoded, guarded, result, error)) return false;
  TakeBaseline(plan.encoded, plan.target, StampOf(file));
  return true;
}

bool QuestDocument::Save(const SavePlan& plan, const SaveOptions& options, SaveResult& result, FileError& error,
                         double waitSeconds) {
  QuestFileHandle file = OpenQuestFileForWriting(plan.target.path, plan.target.wholeFile(), error, waitSeconds);
  return file && Save(plan, *file, options, result, error);
}

void QuestDocument::TakeAsSaved(const SavePlan& plan) {
  if (plan.targetBlock) TakeBaseline(*plan.targetBlock, plan.target, plan.targetStamp);
}

// The file holds `written` now: it is what the next save starts from.
void QuestDocument::TakeBaseline(const QuestImage& written, const QuestLocation& where, const FileStamp& stamp) {
  image_ = written;
  // The block holds the saved texts now: they are what a later save keeps.
  const auto offsets = TextOffsets(edits_.model);
  for (int slot = 0; slot < kTextCount; ++slot) {
    if (edits_.model.textRoom[slot] > 0) edits_.model.loadedTexts[slot] = DecodeQuestText(image_, offsets[slot]);
  }
  edits_.texts = edits_.model.loadedTexts;
  loaded_ = edits_.model;
  loadedEncode_ = LoadedEncode(image_, loaded_);
  checked_ = image_;
  location_ = where;
  stamps_[where.path] = stamp;
  open_ = true;
  // The block holds the named fields' values now.
  edits_.userBytes.clear();
  CheckUserFields();
  Notify(Event::Saved);
}

void QuestDocument::Notify(Event event) const {
  for (const Listener& listener : listeners_) listener(event);
}

}  // namespace orba
