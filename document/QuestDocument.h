#pragma once
// The quest being edited: the block as read, the model as loaded, the
// edited model with its six texts, the file it came from, and the one save
// sequence. Both front ends read and change a quest only through it, so a
// view, a description and a save come from the same state.
//
// A save is two calls: PlanSave checks, encodes once, describes what the
// save will do (DescribeSave) and looks at the target as it is now; Save
// then writes exactly the planned block after the guards and the backup
// (docs/FILE-LAYER.md).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/QuestChanges.h"
#include "codec/SaveDescription.h"
#include "codec/StoredValues.h"
#include "codec/UserFields.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"
#include "quest/QuestText.h"
#include "storage/QuestFile.h"

namespace orba {

// Where a quest lives: a QUE file (slot 0) or slot 1 to 3 of a save-data file.
struct QuestLocation {
  std::string path;
  int slot = 0;

  std::size_t offset() const { return kSlotOffsets[slot >= 0 && slot <= 3 ? slot : 0]; }
  bool wholeFile() const { return slot == 0; }  // the file is the quest alone
  friend bool operator==(const QuestLocation&, const QuestLocation&) = default;
};

// "rewards[0][2]": a list's row by its indices, as field paths name it;
// followed by ".count" it names the row's field.
std::string RowPath(std::string_view list, std::initializer_list<int> indices);

// What the user edits: the model and the six display texts (cp932, CR LF).
// A snapshot of it is one state of the undo history. The model's text rooms
// and loaded texts belong to the file, not to an edit.
struct QuestEdits {
  QuestModel model;
  QuestTexts texts;
  // The bytes of named fields (codec/UserFields.h) set to other values than
  // the block holds, by offset.
  UserBytes userBytes = {};
  friend bool operator==(const QuestEdits&, const QuestEdits&) = default;
};

// Why a field was not set.
enum class FieldRefusal {
  None,
  UnknownField,  // the path names no field of a row the quest holds
  NotHeld,       // the block cannot hold the value as given (see the problem)
};

struct FieldOutcome {
  FieldRefusal refusal = FieldRefusal::None;
  // The block would not store the value as given: the next read gives
  // problem->stored. Set along with NotHeld, and with a value kept anyway.
  std::optional<Error> problem;
  bool changed = false;  // the field holds another value now
};

// Why a list's length was not changed.
enum class RowRefusal {
  None,
  UnknownList,   // the path names no list the quest holds
  OverCapacity,  // more rows than the format's list holds (30, 15 a reward group, 20, 15 areas), or fewer than 0
  NoList,        // the list has no place in the block: a reward group without a list, a spawn list at offset 0
  NoSection,     // the quest has no large-monster section
  AreasGrow,     // areas can be removed, not added: an area needs lists of its own in the block
  PastBlockEnd,  // a new row would lie past the end of the block
};

struct RowOutcome {
  RowRefusal refusal = RowRefusal::None;
  bool changed = false;  // the list holds another number of rows now
};

// How SetField treats a value the block would not store as given.
enum class StoredValueRule {
  Refuse,  // leave the field as it is (the tool)
  Keep,    // set it; the save's plan warns about it (the editor, as the layout does)
};

// What a save into `target` would do, and what the target holds now.
struct SavePlan {
  QuestLocation target;
  // A changed text that does not fit its room: nothing else is planned and
  // nothing can be saved.
  std::optional<Error> textTooLong;
  QuestImage encoded{};  // the block the save writes
  std::vector<Error> storedValueProblems;
  // What the save does beyond the edits: rows or areas no longer read (or
  // read anew), fields another section covers, edits not stored.
  std::vector<CollateralChange> collateral;
  // Bytes no structure reads that the save changes: a named field's.
  std::vector<UnknownBytesChange> unknownBytes;
  // What the target's block will hold otherwise, field by field, as diff of
  // the two prints it (the file-name field the format rewrites included):
  // the stored edits, or, when the target holds another quest than the one
  // this document read, what the save changes in that one.
  std::vector<QuestChange> changes;
  // The quest the target's slot holds now, when it is another quest than the
  // one this document read (its name is in the summary).
  std::optional<QuestModel> replaced;

  std::int64_t targetSize = -1;           // -1: no such file yet
  std::optional<QuestImage> targetBlock;  // the block at the slot now, when whole
  FileStamp targetStamp;                  // the target as the plan saw it
  // Since this document read or wrote it: the file (a QUE save replaces it
  // whole), or for a slot save the slot (the rest of the file is kept).
  bool changedOnDisk = false;
  // The target holds these bytes already, or holds the quest as this
  // document read it and nothing is edited: a save writes nothing.
  bool nothingToWrite = false;

  // Bytes of the block that change at the slot, when the slot holds a block.
  std::size_t ChangedBytes() const;
};

class QuestDocument {
 public:
  enum class Event { Opened, Edited, Saved };
  using Listener = std::function<void(Event)>;

  // Opens the quest at `where` with a shared lock. On failure the document
  // keeps the quest it had and `error` says why.
  bool Open(const QuestLocation& where, FileError& error, double waitSeconds = kDefaultLockWaitSeconds);
  // Takes `bytes` as the quest read from `where` (a stream, a handle the
  // caller holds). `stamp` is the file as it was read.
  void Load(const QuestImage& bytes, const QuestLocation& where, const FileStamp& stamp = {});

  bool isOpen() const { return open_; }
  const QuestImage& image() const { return image_; }        // as read, or as the last save wrote it
  const QuestModel& loaded() const { return loaded_; }      // what image() decodes to
  const QuestModel& model() const { return edits_.model; }  // the edited quest
  const QuestTexts& texts() const { return edits_.texts; }  // the edited display texts
  const QuestEdits& edits() const { return edits_; }
  // The room of each text, terminator included (0: the quest has no such text).
  const std::array<std::int32_t, kTextCount>& textRooms() const { return loaded_.textRoom; }
  // Text `slot` as image() stores it (UTF-8, before the conversion for the
  // display); nothing when the quest has no such text.
  std::optional<std::string_view> StoredText(int slot) const;
  const QuestLocation& location() const { return location_; }

  // Sets the field at `path` ("contractFee", "rewards[0][2].count",
  // "areas[1].spawns[0].x") to `value`.
  FieldOutcome SetField(std::string_view path, std::int64_t value, StoredValueRule rule = StoredValueRule::Refuse);
  // Sets how many rows the list at `list` holds ("supply", "rewards[2]",
  // "largeMonsters", "areas", "areas[1].spawns"): rows come and go at the
  // end. A new row starts from zero, in an entry the save clears first; a
  // row no longer held is cleared, as a read leaves it. The save writes the
  // list's end mark after the last row. Values of new rows are checked (by
  // SetField) against the block with those entries cleared.
  RowOutcome SetRowCount(std::string_view list, int rows);
  // The rows the list at `list` holds; nothing for a path that names no list.
  std::optional<int> RowCount(std::string_view list) const;
  // The value of the field at `path`; nothing for a path SetField refuses.
  std::optional<std::int64_t> Field(std::string_view path) const;
  // Sets one text (display form). False when it is the text the document holds.
  bool SetText(int slot, std::string displayText);
  // Replaces every edit at once (an undo step, the tool's edits). The text
  // rooms and the loaded texts stay: they follow the file.
  void SetEdits(QuestEdits edits);

  // Fields the user named (codec/UserFields.h), from their field files. At
  // each open (and after each save) those over bytes a structure of this
  // quest reads are refused, with the owner named: userFields() holds the
  // others and every refusal. The fields never change how the quest is read.
  void SetUserFields(UserFieldSet fields);
  const UserFieldSet& userFields() const { return userFields_; }
  // The value of a usable named field, as edited; nothing for another name.
  std::optional<UserValue> UserFieldValue(std::string_view name) const;
  // Sets a usable named field (UnknownField for another name); a value its
  // bytes cannot hold is refused (NotHeld, with the problem).
  FieldOutcome SetUserField(std::string_view name, const UserValue& value);

  // The edits, field by field, from the quest as loaded.
  std::vector<QuestChange> DescribeChanges() const;
  // The first changed text that does not fit its room.
  std::optional<Error> CheckTexts() const;
  // Anything edited since the last open or save (a value the block cannot
  // hold and a text that does not fit count too: the plan tells about them).
  bool HasUnsavedChanges() const;

  // The save sequence: see the top of this file. `held` is a handle the
  // caller holds on the target (the tool's lock from read to write), or
  // nullptr; a target path left empty plans the encode and the edits only
  // (standard output). A target that cannot be read is planned without its
  // block, and `error` says why (ErrorCode::FileInUse: another program holds it).
  SavePlan PlanSave(const QuestLocation& target, QuestFile* held, FileError& error,
                    double waitSeconds = kDefaultLockWaitSeconds) const;
  // Writes `plan.encoded` into a handle opened for the plan's target (the
  // tool holds its lock from the read on). On success the written block is
  // the document's image, the edits its baseline and `plan.target` its file.
  bool Save(const SavePlan& plan, QuestFile& file, const SaveOptions& options, SaveResult& result, FileError& error);
  // The same, opening the target with an exclusive lock first.
  bool Save(const SavePlan& plan, const SaveOptions& options, SaveResult& result, FileError& error,
            double waitSeconds = kDefaultLockWaitSeconds);
  // The target holds the plan's block already (nothingToWrite): it becomes
  // the document's file and baseline, as after a save.
  void TakeAsSaved(const SavePlan& plan);

  // Called after every change of the document, in the order they were added.
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

 private:
  void Notify(Event event) const;
  void CheckAgainstListLengths();
  void TakeBaseline(const QuestImage& written, const QuestLocation& where, const FileStamp& stamp);
  void CheckUserFields();
  // The changes of the named fields from `before` to `after`, as the description names them.
  std::vector<QuestChange> UserFieldChanges(const QuestImage& before, const QuestImage& after) const;

  bool open_ = false;
  QuestImage image_{};
  QuestModel loaded_{};
  // The unedited quest encoded into image_: what every save from this
  // baseline compares against, so that a save encodes only the edits.
  QuestImage loadedEncode_{};
  // image_ with the entries of rows added since the load cleared and the end
  // marks moved, as the save writes them: what SetField checks values against.
  QuestImage checked_{};
  QuestEdits edits_{};
  QuestLocation location_;
  // Each file as this document last read or wrote it (by the path as given),
  // to tell a change another program made since.
  std::map<std::string, FileStamp> stamps_;
  std::vector<Listener> listeners_;
  UserFieldSet namedFields_;  // as the field files give them
  UserFieldSet userFields_;   // those this quest leaves to them
};

}  // namespace orba
