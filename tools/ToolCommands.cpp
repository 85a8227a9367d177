#include "tools/ToolCommands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "catalogue/CatalogueLoader.h"
#include "codec/BlockLayout.h"
#include "codec/NewRows.h"
#include "codec/QuestChanges.h"
#include "codec/QuestCodec.h"
#include "codec/QuestMerge.h"
#include "codec/QuestProblems.h"
#include "codec/RewardOdds.h"
#include "codec/SaveDescription.h"
#include "document/QuestDocument.h"
#include "document/QuestJson.h"
#include "document/QuestTake.h"
#include "document/ToolMessages.h"
#include "quest/QuestModel.h"
#include "storage/FileKind.h"
#include "storage/FilePlatform.h"
#include "storage/QuestBackup.h"
#include "storage/QuestFile.h"
#include "storage/SaveRun.h"
#include "tools/EditsInput.h"
#include "tools/FileKindChecks.h"
#include "tools/ProblemMessages.h"
#include "tools/QuestSchema.h"

namespace orba::tool {

void UsageError(const std::string& message) {
  throw ToolError{kExitUsage, message + "\nTry '" + std::string(kProgram) + " --help'."};
}

// Every message reads "orba2_questtool: message", lowercase after the name;
// the file layer's messages start a sentence ("Cannot open ...") and are
// lowered here. A word in capitals ("QUE", "EDITS") stays.
std::string MessageStyle(std::string message) {
  if (message.size() > 1 && std::isupper(static_cast<unsigned char>(message[0])) &&
      std::islower(static_cast<unsigned char>(message[1]))) {
    message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
  }
  return message;
}

void Note(const std::string& message) { std::fprintf(stderr, "%s: %s\n", kProgram, MessageStyle(message).c_str()); }

namespace {
Verbosity verbosityInUse = Verbosity::Normal;
}  // namespace

void SetVerbosity(Verbosity verbosity) { verbosityInUse = verbosity; }
bool IsVerbose() { return verbosityInUse == Verbosity::Verbose; }

void Tell(const std::string& message) {
  if (verbosityInUse != Verbosity::Quiet) Note(message);
}

namespace {

constexpr const char* kStandardStream = "-";

int ExitCodeOf(const FileError& error) {
  switch (error.code) {
    case ErrorCode::FileTooLarge: return kExitUsage;  // the wrong file, as one of the other kind
    case ErrorCode::FileWriteUnsure: return kExitUnsure;
    default: return kExitFile;
  }
}

[[noreturn]] void FileFailure(const FileError& error) { throw ToolError{ExitCodeOf(error), ErrorText(error)}; }

[[noreturn]] void ErrnoFailure(const std::string& what, const std::string& path, int err) {
  throw ToolError{kExitFile, what + " " + QuotedName(path) + ": " + platform::ErrorText(err)};
}

std::size_t SlotOffset(int slot) { return kSlotOffsets[slot]; }

// Reading takes a shared lock, so readers run side by side; a lock held by a
// writer is waited for up to --wait seconds.
QuestFileHandle OpenForReading(const std::string& path, const Options& options) {
  FileError error;
  QuestFileHandle file = OpenQuestFileForReading(path, error, options.waitSeconds);
  if (!file) FileFailure(error);
  return file;
}

QuestFileHandle OpenForWriting(const std::string& path, bool queFile, const Options& options) {
  FileError error;
  QuestFileHandle file = OpenQuestFileForWriting(path, queFile, error, options.waitSeconds);
  if (!file) FileFailure(error);
  return file;
}

QuestImage ReadImage(QuestFile& file, std::size_t offset) {
  FileError error;
  QuestImage image{};
  if (!ReadQuestImage(file, offset, image, error)) FileFailure(error);
  return image;
}

// Saves through the handle: refused when another program changed the file
// since the handle was opened, and preceded by a backup copy of an existing
// file unless --no-backup. The backup and an in-place write are told on
// stderr.
// `source`: the file a new output file takes its permission bits from.
SaveOptions SaveOptionsOf(const Options& options, const std::string& source = {}) {
  SaveOptions save;
  save.backup = !options.noBackup;
  platform::Status status;
  int err = 0;
  if (!source.empty() && source != kStandardStream && platform::StatusOfPath(source, status, err))
    save.newFileMode = status.mode;
  return save;
}

void TellSaveResult(const QuestFile& file, const SaveResult& result) {
  if (!result.backupPath.empty()) Tell("backup of " + QuotedName(PathOf(file)) + ": " + result.backupPath);
  if (result.inPlace) Tell(QuotedName(PathOf(file)) + " was written in place: " + result.inPlaceReason);
  if (!result.leftBehind.empty())
    Tell("warning: saved, but the copy of the old file could not be removed: " + result.leftBehind);
}

void WriteImage(QuestFile& file, std::size_t offset, const QuestImage& image, const Options& options,
                const std::string& source = {}) {
  SaveResult result;
  FileError error;
  if (!WriteQuestImage(file, offset, image, SaveOptionsOf(options, source), result, error)) FileFailure(error);
  TellSaveResult(file, result);
}

// The document's save sequence through a handle the tool holds.
void SaveDocument(QuestDocument& document, const SavePlan& plan, QuestFile& file, const Options& options,
                  const std::string& source = {}) {
  SaveResult result;
  FileError error;
  if (!document.Save(plan, file, SaveOptionsOf(options, source), result, error)) FileFailure(error);
  TellSaveResult(file, result);
}

// Standard input up to `limit` bytes; what lies beyond is left unread.
std::string ReadStandardInput(std::size_t limit) {
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < limit) {
    const std::size_t n = std::fread(buffer, 1, std::min(sizeof buffer, limit - bytes.size()), stdin);
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  if (std::ferror(stdin)) ErrnoFailure("cannot read", "standard input", errno);
  return bytes;
}

// The bytes a kind check needs: one more than a QUE file has, or all three
// slots of a save-data file.
std::size_t StandardInputNeeded(int slot) {
  return slot == 0 ? kQuestImageSize + 1 : kSlotOffsets[3] + kQuestImageSize;
}

// The block at `offset` of `bytes`; as with a file, what they lack stays zero.
QuestImage ImageAt(const std::string& bytes, std::size_t offset) {
  QuestImage image{};
  for (std::size_t i = offset; i < bytes.size() && i - offset < kQuestImageSize; ++i) {
    image[i - offset] = static_cast<std::uint8_t>(bytes[i]);
  }
  return image;
}

std::int64_t SizeOf(const QuestFile& file) { return StampOf(file).size; }

// A quest read from a file (QUE, or a slot of a save-data file) or from
// standard input, after the check of the file's kind.
QuestImage ReadQuest(const std::string& path, int slot, const Options& options,
                     const std::string& slotOption = "--slot") {
  if (path == kStandardStream) {
    const std::string bytes = ReadStandardInput(StandardInputNeeded(slot));
    // One byte more than a QUE file: the stream holds at least that much.
    const bool longer = slot == 0 && bytes.size() > kQuestImageSize;
    CheckQuestSource("standard input", static_cast<std::int64_t>(bytes.size()), slot, options.force, slotOption,
                     longer);
    return ImageAt(bytes, SlotOffset(slot));
  }
  QuestFileHandle file = OpenForReading(path, options);
  CheckQuestSource(path, SizeOf(*file), slot, options.force, slotOption);
  return ReadImage(*file, SlotOffset(slot));
}

std::optional<FileStamp> SourceStamp(const std::string& path) {
  if (path == kStandardStream) return std::nullopt;
  return StampOfPath(path);
}

// The editor's load: reset, take the bytes read, decode.
void DecodeLoaded(const QuestImage& bytesRead, QuestImage& image, QuestModel& model) {
  PrepareForLoad(model, image);
  image = bytesRead;
  DecodeQuestImage(image, model);
}

void WriteToStdout(const void* data, std::size_t size) {
  if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0) {
    throw ToolError{kExitFile, std::string("cannot write standard output: ") + std::strerror(errno)};
  }
}

bool IsPatch(const Json& edits) { return edits.is_array(); }

// EDITS is an object of fields, or a JSON Patch (an array of operations).
void ApplyEdits(const Json& edits, const std::string& editsLabel, QuestDocument& document) {
  const auto error = IsPatch(edits) ? ApplyQuestPatch(edits, document) : ApplyQuestEdits(edits, document);
  if (error) {
    const std::string where = error->path.empty() ? "the document" : error->path;
    throw ToolError{kExitUsage, editsLabel + ": " + where + ": " + error->message + "; nothing was written"};
  }
}

// The editor's save sequence, planned for `target` (empty: the block alone,
// for --output): only the bytes the edits change, and the file-name field
// the format rewrites; with everything that does beyond the edits. A
// changed text that does not fit its room refuses the whole save.
SavePlan PlanSave(const QuestDocument& document, const QuestLocation& target, QuestFile* held, const Options& options) {
  FileError error;
  SavePlan plan = document.PlanSave(target, held, error, options.waitSeconds);
  if (plan.textTooLong) throw ToolError{kExitUsage, ErrorText(*plan.textTooLong) + "; nothing was written"};
  return plan;
}

// A QUE apply in place must not create the file it was to edit.
void RequireExistingFile(const std::string& path) {
  platform::Status status;
  int err = 0;
  if (!platform::StatusOfPath(path, status, err)) ErrnoFailure("cannot open", path, err);
}

// A block written as a QUE file to `output`: a file, or standard output.
void WriteQueOutput(const std::string& output, const QuestImage& image, const Options& options,
                    const std::string& source) {
  if (output == kStandardStream) return WriteToStdout(image.data(), image.size());
  QuestFileHandle target = OpenForWriting(output, true, options);
  WriteImage(*target, 0, image, options, source);
}

// The planned block as a QUE file to `output`, through the document's save.
void SaveQueOutput(QuestDocument& document, const SavePlan& plan, const Options& options) {
  if (options.output == kStandardStream) return WriteToStdout(plan.encoded.data(), plan.encoded.size());
  QuestFileHandle target = OpenForWriting(options.output, true, options);
  SaveDocument(document, plan, *target, options, document.location().path);
}

// The named fields of `given` that `usable`, checked against one quest's
// layout, left out: the refusals it adds to those of the field files.
void TellFieldsLeftOut(const UserFieldSet& given, const UserFieldSet& usable, const std::string& target) {
  for (std::size_t i = given.refusals.size(); i < usable.refusals.size(); ++i) {
    const UserFieldRefusal& refusal = usable.refusals[i];
    Tell("warning: " + target + ": named field \"" + refusal.field + "\" (" + refusal.file +
         ") left out: " + refusal.reason);
  }
}

// The named fields this quest leaves to them; the others are told.
UserFieldSet UsableFields(const UserFieldSet& fields, const QuestImage& image, const QuestModel& model,
                          const std::string& target) {
  if (fields.fields.empty()) return fields;
  UserFieldSet usable = FieldsOverUnknownBytes(fields, LayoutOfBlock(image, model));
  TellFieldsLeftOut(fields, usable, target);
  return usable;
}

std::string DumpOne(const std::string& path, const Options& options) {
  QuestImage image{};
  QuestModel model;
  DecodeLoaded(ReadQuest(path, options.slot, options), image, model);
  const std::vector<UserField> named =
      UsableFields(options.userFields, image, model, TargetName(path, options.slot)).fields;
  if (!options.pretty) {
    std::string line = QuestDumpLine(path, options.slot, model, image, options.names);
    if (named.empty()) return line;
    // The line ends in "}\n": "extra" goes last.
    line.resize(line.size() - 2);
    return line + ",\"extra\":" + UserFieldsToJson(named, image).dump(-1, ' ', false, Json::error_handler_t::replace) +
           "}\n";
  }
  Json quest = Json::object();
  quest["file"] = FileNameToJson(path);
  if (options.slot != 0) quest["slot"] = options.slot;
  quest.update(QuestToJson(model, image, options.names));
  if (!named.empty()) quest["extra"] = UserFieldsToJson(named, image);
  return quest.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// "\"Q.que\"", or "standard output" for --output -.
std::string OutputName(const std::string& output) {
  return output == kStandardStream ? "standard output" : QuotedName(output);
}

// Where a copy came from: "\"S.bin\" slot 2", or "standard input".
std::string SourceName(const std::string& path, int slot) {
  return path == kStandardStream ? std::string("standard input") : TargetName(path, slot);
}

// Each change a write made as "TARGET: change", for --verbose.
std::vector<std::string> ChangeLines(const std::string& target, const std::vector<QuestChange>& changes) {
  std::vector<std::string> lines;
  for (const QuestChange& change : changes) {
    std::string line = FormatQuestChange(change);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(target + ": " + line);
  }
  return lines;
}

// The confirmation of a write on stderr, as a batch tells each file on
// stdout ("\"a.que\": 1 change written"); with --verbose each change first.
void TellWritten(const std::string& target, const std::vector<QuestChange>& changes, const std::string& from = {}) {
  if (IsVerbose()) {
    for (const std::string& line : ChangeLines(target, changes)) Tell(line);
  }
  Tell(target + ": " + Counted(changes.size(), "change", "changes") + " written" +
       (from.empty() ? "" : " (from " + from + ")"));
}

// The rows the format's own end values cut off are told in every case; the
// other collateral changes as warnings (a dry run, or a save with --force).
void TellCollateral(const std::vector<CollateralChange>& collateral) {
  for (const CollateralChange& change : collateral)
    Tell((IsFormatListEnd(change) ? "note: " : "warning: ") + CollateralText(change));
}

// "0x6590..0x6591"
std::string OffsetRange(std::size_t offset, std::size_t length) {
  char text[32];
  if (length == 1) {
    std::snprintf(text, sizeof text, "0x%04zX", offset);
  } else {
    std::snprintf(text, sizeof text, "0x%04zX..0x%04zX", offset, offset + length - 1);
  }
  return text;
}

// A save that writes bytes no structure reads says where, and whose (only
// a named field writes them).
void TellUnknownBytes(const SavePlan& plan, const UserFieldSet& fields) {
  for (const UnknownBytesChange& run : plan.unknownBytes) {
    std::string owner = "a named field's";
    for (const UserField& field : fields.fields)
      if (field.offset <= run.offset && run.offset < field.End()) owner = field.Path();
    Tell("note: the save changes unknown bytes at " + OffsetRange(run.offset, run.before.size()) +
         ", which no structure of the quest reads (" + owner + ")");
  }
}

// What --dry-run prints once the apply's checks have passed (what the save
// does beyond the edits is told by then): on stdout the changes the file
// will hold, one a line (as diff prints them after the save), and on stderr
// where the save would have gone.
int DryRun(const SavePlan& plan, const UserFieldSet& fields, const std::string& target, int slot) {
  PrintToStdout(FormatQuestChanges(plan.changes));
  TellUnknownBytes(plan, fields);
  const std::size_t count = plan.changes.size();
  Tell("--dry-run: " + (count == 0 ? std::string("no changes") : Counted(count, "change", "changes")) + " to " +
       TargetName(target, slot) + "; nothing was written");
  return kExitDone;
}

// The problems the edits bring into the quest, on stderr beside the changes.
void TellNewProblems(const QuestDocument& document) {
  for (const QuestProblem& problem :
       CompareProblems(document.image(), document.loaded(), document.model(), document.texts()).added)
    Tell("new problem: " + ProblemLine(problem));
}

// A save that would change more than the edits (a row no longer read, a
// field another section covers, an edit not stored) is refused unless
// --force: then it is done, and the same list is told on stderr.
void CheckCollateral(const std::vector<CollateralChange>& collateral, bool force) {
  const std::vector<CollateralChange> refused = RefusedCollateral(collateral);
  if (refused.empty() || force) return TellCollateral(collateral);
  for (const CollateralChange& change : collateral) Note(CollateralText(change));
  throw ToolError{kExitUsage, "nothing was written: the save would make " +
                                  Counted(refused.size(), "change", "changes") +
                                  " beyond the edits (named above); --force saves anyway"};
}

QuestModel DecodedQuest(const QuestImage& bytes) {
  QuestImage image{};
  QuestModel model;
  DecodeLoaded(bytes, image, model);
  return model;
}

// The changes as a JSON Patch that `apply` takes to turn A into B.
std::string ChangesPatch(const std::vector<QuestChange>& changes, const QuestImage& a, const QuestImage& b) {
  return QuestChangesPatch(changes, QuestToJson(DecodedQuest(a), a), QuestToJson(DecodedQuest(b), b))
             .dump(-1, ' ', false, Json::error_handler_t::replace) +
         "\n";
}

std::string CheckLines(const std::string& path, const std::vector<QuestProblem>& problems, bool json) {
  std::string lines;
  for (const QuestProblem& problem : problems) {
    if (json) {
      const Json line = {{"file", FileNameToJson(path)},
                         {"path", JsonPointerOf(problem.path)},
                         {"severity", SeverityName(problem.severity)},
                         {"message", ProblemMessage(problem)}};
      lines += line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    } else {
      lines += path + ": " + ProblemLine(problem) + "\n";
    }
  }
  return lines;
}

// What each reward group gives from one run, as notes of check --json that
// are no problems: they leave the exit status alone.
std::string RewardOddsLines(const std::string& path, const QuestModel& model) {
  std::string lines;
  for (const RewardGroupOdds& group : RewardOdds(model)) {
    Json items = Json::array();
    for (const ItemOdds& item : group.items)
      items.push_back({{"itemId", item.itemId}, {"chance", item.chance}, {"expectedCount", item.expectedCount}});
    const Json line = {{"file", FileNameToJson(path)},
                       {"path", JsonPointerOf("rewards[" + std::to_string(group.group) + "]")},
                       {"severity", SeverityName(ProblemSeverity::Note)},
                       {"message", RewardOddsMessage(group)},
                       {"odds", {{"items", items}, {"nothing", group.nothing}, {"percentSum", group.percentSum}}}};
    lines += line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  return lines;
}

std::string SlotHint(int slot) {
  return "leave out --output to save into slot " + std::to_string(slot) + " in place, or give another file name";
}

}  // namespace

void PrintToStdout(std::string_view text) { WriteToStdout(text.data(), text.size()); }

std::string TargetName(const std::string& path, int slot) {
  return QuotedName(path) + (slot == 0 ? "" : " slot " + std::to_string(slot));
}

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

QuestImage ReadQuestFrom(const std::string& path, int slot, const Options& options) {
  return ReadQuest(path, slot, options);
}

void WriteQuestTo(const std::string& path, int slot, const QuestImage& image, const Options& options,
                  const std::string& source) {
  QuestFileHandle file = OpenForWriting(path, slot == 0, options);
  WriteImage(*file, SlotOffset(slot), image, options, source);
}

// One line per file (JSON Lines). A file that cannot be read is reported and
// the others are still dumped; the exit code is the worst one met.
int Dump(const Options& options) {
  if (options.pretty && options.files.size() > 1) UsageError("--pretty indents a single dump: give one FILE");
  int exitCode = kExitDone;
  for (const std::string& path : options.files) {
    std::string line;
    try {
      line = DumpOne(path, options);
    } catch (const ToolError& error) {
      Note(error.message);
      exitCode = std::max(exitCode, error.exitCode);
      continue;
    }
    PrintToStdout(line);
  }
  return exitCode;
}

namespace {

// New rows on bytes another part of the quest holds (bytes the save's read
// back may not show) are refused like a change beyond the edits, by a dry
// run as by the apply; told as warnings with --force, which writes them.
void CheckNewRows(const std::vector<RowOverlap>& overlaps, const Options& options) {
  if (overlaps.empty()) return;
  const bool refuse = !options.force;
  for (const RowOverlap& overlap : overlaps) {
    const std::string line = overlap.row + " would be written over " + overlap.structure;
    // Refused, the lines are part of the error; written, they are warnings.
    if (refuse) {
      Note(line);
    } else {
      Tell("warning: " + line);
    }
  }
  if (refuse) {
    throw ToolError{kExitUsage,
                    "nothing was written: new rows would overwrite other parts of the quest (named "
                    "above); --force writes them anyway"};
  }
}

// A save-data file read with --force as a QUE file is saved as one.
void WarnIfSaveDataBecomesQue(const std::string& path, std::int64_t size) {
  if (FileKindOfSize(static_cast<std::uint64_t>(size)) == FileKind::SaveData) WarnBecomesQue(path, size);
}

// One quest of an apply, read, edited and planned, and nothing written yet.
// In place, the handle holds the file's exclusive lock from the read to the
// write.
struct PreparedApply {
  std::string path;
  int slot = 0;
  QuestFileHandle target;
  QuestDocument document;
  SavePlan plan;
};

// Reads the quest at `questPath` (and `slot`), makes the edits (`edit`, which
// throws ToolError to refuse them) and plans the save as the editor does;
// refuses (ToolError) whatever apply refuses, the changes beyond the edits
// too unless --force or a dry run.
std::unique_ptr<PreparedApply> PrepareEdit(const std::string& questPath, int slot,
                                           const std::function<void(QuestDocument&)>& edit, const Options& options) {
  auto prepared = std::make_unique<PreparedApply>();
  prepared->path = questPath;
  prepared->slot = slot;
  const std::size_t offset = SlotOffset(slot);
  const bool inPlace = options.output.empty();

  // In place, one locked handle serves the read and the write; a dry run
  // only reads.
  QuestFileHandle& target = prepared->target;
  QuestImage bytesRead{};
  if (inPlace && !options.dryRun) {
    RequireExistingFile(questPath);
    target = OpenForWriting(questPath, slot == 0, options);
    CheckQuestSource(questPath, SizeOf(*target), slot, options.force);
    if (slot == 0) WarnIfSaveDataBecomesQue(questPath, SizeOf(*target));
    bytesRead = ReadImage(*target, offset);
  } else {
    if (!inPlace) {
      const std::string hint = slot == 0 ? "give --output another file name" : SlotHint(slot);
      CheckQueTarget(options.output, SourceStamp(questPath), hint, options.force);
    }
    bytesRead = ReadQuest(questPath, slot, options);
    // The dry run of a save in place says what that save would say.
    if (const auto stamp = SourceStamp(questPath); inPlace && slot == 0 && stamp && stamp->exists)
      WarnIfSaveDataBecomesQue(questPath, stamp->size);
  }

  // The editor's document and save sequence, without the editor.
  QuestDocument& document = prepared->document;
  const QuestLocation source{questPath, slot};
  document.SetUserFields(options.userFields);
  document.Load(bytesRead, source, target ? StampOf(*target) : FileStamp{});
  TellFieldsLeftOut(options.userFields, document.userFields(), TargetName(questPath, slot));
  edit(document);
  // In place the plan looks at the slot through the held handle; --output
  // has checked its target already.
  prepared->plan = PlanSave(document, inPlace && !options.dryRun ? source : QuestLocation{}, target.get(), options);
  CheckNewRows(NewRowsOverStructures(document.image(), document.loaded(), document.model()), options);
  CheckCollateral(prepared->plan.collateral, options.force);
  return prepared;
}

std::unique_ptr<PreparedApply> PrepareApply(const std::string& questPath, int slot, const Json& edits,
                                            const std::string& editsLabel, const Options& options) {
  return PrepareEdit(
      questPath, slot, [&](QuestDocument& document) { ApplyEdits(edits, editsLabel, document); }, options);
}

// The save of a prepared apply; false when the file holds its block already
// (then the file, its time and the backups stay as they are).
bool SaveApplied(PreparedApply& prepared, const Options& options) {
  if (!options.output.empty()) {
    SaveQueOutput(prepared.document, prepared.plan, options);
    return true;
  }
  if (prepared.plan.targetBlock == prepared.plan.encoded) return false;
  SaveDocument(prepared.document, prepared.plan, *prepared.target, options);
  return true;
}

// The end of an apply or a merge of one quest: its dry run, or its save and
// what the save wrote. Only edits of named fields change unknown bytes.
int SaveEdited(PreparedApply& prepared, const Options& options) {
  const bool inPlace = options.output.empty();
  if (options.dryRun) {
    TellNewProblems(prepared.document);
    return DryRun(prepared.plan, prepared.document.userFields(), inPlace ? prepared.path : options.output,
                  inPlace ? prepared.slot : 0);
  }
  if (!SaveApplied(prepared, options)) {
    Tell(TargetName(prepared.path, prepared.slot) + ": no changes; nothing was written");
    return kExitDone;
  }
  TellUnknownBytes(prepared.plan, prepared.document.userFields());
  if (inPlace) {
    TellWritten(TargetName(prepared.path, prepared.slot), prepared.plan.changes);
  } else {
    TellWritten(OutputName(options.output), prepared.plan.changes, SourceName(prepared.path, prepared.slot));
  }
  return kExitDone;
}

// A line of a batch names its quest: "file", and "slot" for a save-data file.
std::pair<std::string, int> BatchTarget(const EditsValue& line) {
  const Json& json = line.json;
  const auto refuse = [&](const std::string& reason) {
    throw ToolError{kExitUsage, line.label + ": " + reason + "; nothing was written"};
  };
  if (!json.is_object()) refuse("a line of a batch must be an object, as dump prints it");
  const std::optional<std::string> named = json.contains("file") ? FileNameFromJson(json["file"]) : std::nullopt;
  if (!named) refuse("needs a \"file\" (the quest to edit) as dump prints it: a string, or {\"bytes\": HEX}");
  const std::string file = *named;
  if (file == kStandardStream || file.empty()) refuse("\"file\" must name a file");
  if (!json.contains("slot")) return {file, 0};
  const Json& slot = json["slot"];
  if (!slot.is_number_integer() || slot.get<std::int64_t>() < 1 || slot.get<std::int64_t>() > 3) {
    refuse("\"slot\" must be 1, 2 or 3");
  }
  return {file, slot.get<int>()};
}

// One key for every name of a file ("a.que", "./a.que", a hard link), so
// that a batch does not lock a file it holds already: its identity, or the
// path as given for a file that cannot be looked at (refused later).
std::string SameFileKey(const std::string& file) {
  const FileStamp stamp = StampOfPath(file);
  if (!stamp.exists) return "path " + file;
  return "file " + std::to_string(stamp.device) + ":" + std::to_string(stamp.inode);
}

// Descriptors a batch keeps free for the save of one file (its folder, the
// temporary file, the backup folders) and for the streams, and the most
// backups it stages at once.
constexpr std::size_t kDescriptorsPerSave = 32;
constexpr std::size_t kBackupsAtOnce = 4096;

std::size_t BlockDigest(const QuestImage& block) {
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
}

// Where a planned block differs from the block read: runs of new bytes.
struct ChangedBytes {
  std::uint32_t offset = 0;
  std::string bytes;
};

std::vector<ChangedBytes> DifferencesOf(const QuestImage& from, const QuestImage& to) {
  std::vector<ChangedBytes> runs;
  auto [a, b] = std::mismatch(from.begin(), from.end(), to.begin());
  while (a != from.end()) {
    const auto [sameA, sameB] = std::mismatch(a, from.end(), b, std::not_equal_to<>());
    runs.push_back({static_cast<std::uint32_t>(a - from.begin()), std::string(b, sameB)});
    std::tie(a, b) = std::mismatch(sameA, from.end(), sameB);
  }
  return runs;
}

QuestImage WithDifferences(QuestImage block, const std::vector<ChangedBytes>& runs) {
  for (const ChangedBytes& run : runs) std::memcpy(block.data() + run.offset, run.bytes.data(), run.bytes.size());
  return block;
}

// One file of a batch between its check and its write, holding only what
// the write needs: the file as it was checked (its stamp, a digest of the
// block read) and the bytes the planned block changes. While the batch can
// keep it open, the locked handle too; past the limit of open files the file
// is opened again for its backup and its write, and must still be that file.
struct BatchFile {
  std::string path;
  int slot = 0;
  QuestFileHandle handle;
  bool keepOpen = false;
  FileStamp stamp;
  std::size_t blockDigest = 0;
  bool write = false;  // false: the file holds the planned block already
  std::vector<ChangedBytes> changes;
  std::size_t changeCount = 0;
  std::vector<std::string> changeLines;  // --verbose only
  std::string backupPath;
};

BatchFile BatchFileOf(PreparedApply& prepared, bool keepOpen) {
  BatchFile file;
  file.path = prepared.path;
  file.slot = prepared.slot;
  file.stamp = StampOf(*prepared.target);
  file.blockDigest = BlockDigest(prepared.document.image());
  const SavePlan& plan = prepared.plan;
  file.write = plan.targetBlock != plan.encoded;
  file.changes = DifferencesOf(prepared.document.image(), plan.encoded);
  file.changeCount = plan.changes.size();
  if (IsVerbose()) file.changeLines = ChangeLines(TargetName(file.path, file.slot), plan.changes);
  file.keepOpen = keepOpen;
  if (keepOpen) {
    file.handle = std::move(prepared.target);
    ForgetBlock(*file.handle);  // read again before the write
  }
  return file;
}

[[noreturn]] void ChangedSinceChecked(const BatchFile& file) {
  Error error{.code = ErrorCode::FileChangedOnDisk, .path = file.path};
  error.detail = "was changed by another program since the batch checked it";
  FileFailure(error);
}

// The batch's file again, for its backup or its write: the handle it holds,
// or the file opened and locked anew. Either way it must still be the file
// that was checked, with the block that was read, or it is not written.
QuestImage Reacquire(BatchFile& file, const Options& options) {
  if (!file.handle) file.handle = OpenForWriting(file.path, file.slot == 0, options);
  if (StampOf(*file.handle) != file.stamp) ChangedSinceChecked(file);
  QuestImage block = ReadImage(*file.handle, SlotOffset(file.slot));
  if (BlockDigest(block) != file.blockDigest) ChangedSinceChecked(file);
  return block;
}

// Lets go of what the backup or the write of `file` took.
void Release(BatchFile& file) {
  if (!file.handle) return;
  if (file.keepOpen) {
    ForgetBlock(*file.handle);
  } else {
    file.handle.reset();
  }
}

// Copies the file into a backup that the run names with the others.
void BackUp(BatchFile& file, SaveRun& run, const Options& options) {
  Reacquire(file, options);
  FileError error;
  std::string staged;
  if (!BackupQuestFile(*file.handle, {}, staged, error, &run)) FileFailure(error);
  Release(file);
}

// Backs up every file that the batch changes, `atOnce` at a time (a staged
// backup holds a descriptor): each group is synced and named together.
void BackUpAll(std::vector<BatchFile>& files, std::size_t atOnce, SaveRun& run, const Options& options) {
  std::vector<BatchFile*> staged;
  const auto finish = [&] {
    std::vector<std::string> made;
    FileError error;
    if (!run.FinishBackups(made, error)) FileFailure(error);
    for (std::size_t i = 0; i < staged.size() && i < made.size(); ++i) staged[i]->backupPath = made[i];
    staged.clear();
  };
  for (BatchFile& file : files) {
    if (!file.write) continue;
    BackUp(file, run, options);
    staged.push_back(&file);
    if (staged.size() >= atOnce) finish();
  }
  finish();
}

void WriteBatchFile(BatchFile& file, SaveRun& run, const Options& options) {
  const QuestImage block = Reacquire(file, options);
  SaveOptions save;
  save.expected = file.stamp;
  save.run = &run;
  SaveResult result;
  FileError error;
  if (!WriteQuestImage(*file.handle, SlotOffset(file.slot), WithDifferences(block, file.changes), save, result,
                       error)) {
    FileFailure(error);
  }
  result.backupPath = file.backupPath;
  TellSaveResult(*file.handle, result);
  file.handle.reset();
}

// The last line of a batch that stopped after its check: every file is on a
// line of stdout (written, or holding its block already) or named here. A
// file whose in-place save failed part-way (`unsure`) is named apart: the
// line above says what it holds.
std::string NotWrittenLine(const std::vector<BatchFile>& files, std::size_t from, bool unsure) {
  std::string line;
  if (unsure && from < files.size()) line = TargetName(files[from].path, files[from].slot) + " is unsure (above); ";
  if (unsure) ++from;
  std::string names;
  for (std::size_t i = from; i < files.size(); ++i)
    names += (names.empty() ? "" : ", ") + TargetName(files[i].path, files[i].slot);
  const std::size_t left = files.size() > from ? files.size() - from : 0;
  return line + Counted(left, "file", "files") + " of " + std::to_string(files.size()) + " not written" +
         (names.empty() ? "" : ": " + names);
}

// Each line of the batch read, edited and planned in turn (each file locked
// unless a dry run), handed to `take` and let go; refuses (ToolError) as
// apply does, before anything is written.
void PrepareBatch(std::vector<EditsValue>& lines, const Options& options,
                  const std::function<void(PreparedApply&)>& take) {
  std::map<std::string, std::string> named;  // file -> the line naming it
  for (EditsValue& line : lines) {
    const auto [file, slot] = BatchTarget(line);
    if (const auto [earlier, fresh] = named.emplace(SameFileKey(file), line.label); !fresh) {
      throw ToolError{kExitUsage, line.label + ": " + QuotedName(file) + " is named by " + earlier->second +
                                      " already; a batch edits each file once; nothing was written"};
    }
    try {
      take(*PrepareApply(file, slot, line.json, line.label, options));
    } catch (ToolError& error) {
      if (error.message.rfind(line.label, 0) != 0) {
        error.message = line.label + " (" + TargetName(file, slot) + "): " + error.message;
      }
      if (error.message.find("nothing was written") == std::string::npos) error.message += "; nothing was written";
      throw;
    }
    line.json = Json();
  }
}

// apply --dry-run without FILE: each line's changes, once every line is
// checked.
int DryRunBatch(std::vector<EditsValue>& lines, const Options& options) {
  std::vector<std::string> told;
  PrepareBatch(lines, options, [&](PreparedApply& prepared) {
    std::string changes;
    const std::string target = TargetName(prepared.path, prepared.slot);
    for (const QuestChange& change : prepared.plan.changes) changes += target + ": " + FormatQuestChange(change) + "\n";
    TellUnknownBytes(prepared.plan, prepared.document.userFields());
    told.push_back(std::move(changes));
  });
  for (const std::string& changes : told) PrintToStdout(changes);
  Tell("--dry-run: " + Counted(told.size(), "quest", "quests") + "; nothing was written");
  return kExitDone;
}

// apply without FILE: each line of EDITS edits the quest it names. Every
// line is read, edited and planned before anything is written; then every
// file that changes is backed up (synced and named thousands at once), and then
// each is written in turn and told on a line of stdout. The batch stops at
// the first file it cannot back up or write: the files before it are
// written, and its last line names every file that is not.
// apply with one file takes it as a batch of JSON Lines; a quest file there
// is a forgotten EDITS, not JSON to complain about.
void CheckBatchIsNoQuestFile(const std::string& path) {
  platform::Status status;
  int err = 0;
  if (path == kStandardStream || !platform::StatusOfPath(path, status, err) || status.kind != platform::Kind::Regular)
    return;
  const FileKind kind = FileKindOfSize(static_cast<std::uint64_t>(status.size));
  if (kind == FileKind::Other) return;
  char first = ' ';
  std::ifstream in(PathFromText(path), std::ios::binary);
  while (in.get(first) && std::isspace(static_cast<unsigned char>(first))) {
  }
  if (first == '{') return;  // JSON Lines of just that size
  UsageError("apply needs EDITS: " + QuotedName(path) + " is " +
             (kind == FileKind::Que ? "a QUE file" : "a save-data file") +
             "; without EDITS, apply takes a batch of JSON Lines, each line naming its file");
}

int ApplyBatch(const Options& options) {
  CheckBatchIsNoQuestFile(options.files[0]);
  std::vector<EditsValue> lines = ReadEditsValues(options.files[0]);
  if (options.dryRun) return DryRunBatch(lines, options);
  // Every file stays open and locked from its check to its write while the
  // limit of open files lets it; the others are opened again.
  const std::size_t openFiles = platform::RaiseOpenFileLimit();
  const std::size_t spare = openFiles > kDescriptorsPerSave ? openFiles - kDescriptorsPerSave : 0;
  const std::size_t canHold = spare - std::min(spare / 2, kBackupsAtOnce);
  std::vector<BatchFile> files;
  PrepareBatch(lines, options, [&](PreparedApply& prepared) {
    TellUnknownBytes(prepared.plan, prepared.document.userFields());
    files.push_back(BatchFileOf(prepared, files.size() < canHold));
  });
  lines = {};

  SaveRun run;
  std::size_t next = 0;     // the first file not written
  std::size_t written = 0;  // the files that changed and were written
  try {
    // The descriptors the held files leave, for the backups staged at once.
    const auto held = static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), [](const BatchFile& file) { return file.handle != nullptr; }));
    if (!options.noBackup) BackUpAll(files, std::clamp<std::size_t>(spare - held, 1, kBackupsAtOnce), run, options);
    for (; next < files.size(); ++next) {
      BatchFile& file = files[next];
      if (file.write) {
        WriteBatchFile(file, run, options);
        for (const std::string& line : file.changeLines) Tell(line);
        ++written;
      }
      PrintToStdout(TargetName(file.path, file.slot) + ": " +
                    (file.write ? Counted(file.changeCount, "change", "changes") + " written"
                                : std::string("no changes; nothing was written")) +
                    "\n");
      file = {};
    }
  } catch (ToolError& error) {
    Note(error.message);
    error.message = NotWrittenLine(files, next, error.exitCode == kExitUnsure);
    throw;
  }
  Tell(Counted(written, "file", "files") + " of " + std::to_string(files.size()) + " written");
  return kExitDone;
}

}  // namespace

int Apply(const Options& options) {
  if (options.files.size() == 1) return ApplyBatch(options);
  const std::string& questPath = options.files[0];
  const std::string& editsPath = options.files[1];
  const Json edits = ReadEditsFile(editsPath);
  return SaveEdited(*PrepareApply(questPath, options.slot, edits, EditsLabel(EditsName(editsPath)), options), options);
}

// extract and insert copy the 26,640 bytes as they are, with no decode.
int Extract(const Options& options) {
  const std::string& save = options.files[0];
  CheckQueTarget(options.output, SourceStamp(save), "give --output the name of a QUE file", options.force);
  WriteQueOutput(options.output, ReadQuest(save, options.slot, options), options, save);
  Tell(OutputName(options.output) + ": written from " + SourceName(save, options.slot));
  return kExitDone;
}

int Insert(const Options& options) {
  const std::string& que = options.files[0];
  CheckSlotTarget(options.files[1], SourceStamp(que), options.slot, options.force);
  const QuestImage image = ReadQuest(que, 0, options);
  QuestFileHandle save = OpenForWriting(options.files[1], false, options);
  WriteImage(*save, SlotOffset(options.slot), image, options);
  Tell(TargetName(options.files[1], options.slot) + ": written from " + SourceName(que, 0));
  return kExitDone;
}

int Diff(const Options& options) {
  try {
    const QuestImage a = ReadQuest(options.files[0], options.slot, options);
    const QuestImage b = ReadQuest(options.files[1], options.slotB, options, "--slot-b");
    const std::vector<QuestChange> changes = DescribeBlockChanges(a, b);
    PrintToStdout(options.json ? ChangesPatch(changes, a, b) : FormatQuestChanges(changes));
    return changes.empty() ? kExitDone : kExitDiffer;
  } catch (ToolError& error) {
    error.exitCode = kExitUsage;  // as diff(1): 2 for any trouble
    throw;
  }
}

namespace {

// A conflict as a line of JSON Lines: its JSON Pointer, "rowCount" where the
// values are a list's row counts, and the three values (null where that
// version holds no such row).
std::string ConflictLine(const MergeConflict& conflict) {
  const auto value = [](const ChangeValue& v) -> Json {
    if (const auto* number = std::get_if<std::int64_t>(&v)) return *number;
    if (const auto* text = std::get_if<std::string>(&v)) return *text;
    return nullptr;
  };
  Json line = {{"path", JsonPointerOf(conflict.path)}};
  if (conflict.rowCount) line["rowCount"] = true;
  line["base"] = value(conflict.base);
  line["ours"] = value(conflict.ours);
  line["theirs"] = value(conflict.theirs);
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// A refused value of a merge in words.
std::string TakeRefusalText(const TakeRefusal& refusal) {
  if (refusal.rows != RowRefusal::None) {
    const char* why = refusal.rows == RowRefusal::AreasGrow      ? "areas can be removed, not added"
                      : refusal.rows == RowRefusal::NoList       ? "the list has no place in the block"
                      : refusal.rows == RowRefusal::NoSection    ? "the quest has no large-monster section"
                      : refusal.rows == RowRefusal::PastBlockEnd ? "new rows would lie past the end of the block"
                                                                 : "the list cannot hold them";
    return refusal.path + ": cannot hold " + std::to_string(refusal.rowCount) + " rows in OURS: " + why;
  }
  if (refusal.field.problem) return refusal.path + ": " + ErrorReason(*refusal.field.problem);
  return refusal.path + ": OURS cannot hold " + std::to_string(refusal.value);
}

// The merge of THEIRS into OURS over BASE, taken into the document of OURS.
void MergeInto(QuestDocument& document, const QuestImage& baseBytes, const QuestImage& theirsBytes,
               const Options& options) {
  const QuestModel base = DecodedQuest(baseBytes);
  const QuestModel theirs = DecodedQuest(theirsBytes);
  MergeChoices choices;
  choices.otherwise = options.takeTheirs ? MergeSide::Theirs : MergeSide::Ours;
  const QuestMerge merge = MergeQuests({base, base.loadedTexts}, {document.model(), document.texts()},
                                       {theirs, theirs.loadedTexts}, choices);
  const std::size_t conflicts = merge.conflicts.size();
  if (conflicts != 0 && !options.takeOurs && !options.takeTheirs) {
    std::string lines;
    for (const MergeConflict& conflict : merge.conflicts) lines += ConflictLine(conflict);
    PrintToStdout(lines);
    throw ToolError{kExitConflicts, Counted(conflicts, "conflict", "conflicts") +
                                        " (on standard output); nothing was written: --ours or --theirs decides them"};
  }
  if (conflicts != 0)
    Tell(Counted(conflicts, "conflict", "conflicts") + " decided for " + (options.takeTheirs ? "THEIRS" : "OURS"));
  const std::vector<TakeRefusal> refused = TakeQuestValues(document, merge.model, merge.texts);
  if (refused.empty()) return;
  for (const TakeRefusal& refusal : refused) Note(TakeRefusalText(refusal));
  throw ToolError{kExitUsage, "nothing was written: the merge has " + Counted(refused.size(), "value", "values") +
                                  " OURS cannot hold (named above)"};
}

}  // namespace

// BASE and THEIRS are read (shared locks); OURS is read, merged and saved
// as apply saves its edits: in place under its lock, to --output, or not at
// all (--dry-run, --json).
int Merge(const Options& options) {
  const QuestImage baseBytes = ReadQuest(options.files[0], options.slotBase, options, "--slot-base");
  const QuestImage theirsBytes = ReadQuest(options.files[2], options.slotTheirs, options, "--slot-theirs");
  const std::string& ours = options.files[1];
  Options reading = options;
  reading.dryRun = options.dryRun || options.json;  // --json writes no file
  const std::unique_ptr<PreparedApply> prepared = PrepareEdit(
      ours, options.slot, [&](QuestDocument& document) { MergeInto(document, baseBytes, theirsBytes, options); },
      reading);
  if (options.json) {
    const QuestImage& merged = prepared->plan.encoded;
    PrintToStdout(QuestToJson(DecodedQuest(merged), merged).dump(-1, ' ', false, Json::error_handler_t::replace) +
                  "\n");
    return kExitDone;
  }
  return SaveEdited(*prepared, options);
}

// Each file's problems, its lines printed before the next file is read. A
// file that cannot be read is reported and the others are still checked.
int Check(const Options& options) {
  bool trouble = false;
  bool found = false;
  for (const std::string& path : options.files) {
    QuestImage image{};
    QuestModel model;
    try {
      DecodeLoaded(ReadQuest(path, options.slot, options), image, model);
    } catch (const ToolError& error) {
      Note(error.message);
      trouble = true;
      continue;
    }
    const std::vector<QuestProblem> problems = ListQuestProblems(image, model, model.loadedTexts);
    found = found || !problems.empty();
    PrintToStdout(CheckLines(path, problems, options.json));
    if (options.json) PrintToStdout(RewardOddsLines(path, model));
  }
  return trouble ? kExitUsage : (found ? kExitProblems : kExitDone);
}

namespace {

// "header field contractFee", "field rewards[0][0].itemId, field rewards[2][0].itemId (overlap)", "none".
std::string OwnersText(const LayoutRange& range) {
  if (range.owners.empty()) return "none";
  std::string text;
  for (const ByteOwner& owner : range.owners) {
    if (!text.empty()) text += ", ";
    text += std::string(OwnerKindName(owner.kind)) + " " + OwnerName(owner);
  }
  return range.Overlap() ? text + " (overlap)" : text;
}

std::string LayoutLine(const LayoutRange& range, bool json) {
  if (!json) {
    std::ostringstream line;
    line << "0x" << std::hex << std::setw(4) << std::setfill('0') << range.offset << std::dec << " " << range.length
         << " " << OwnersText(range) << "\n";
    return line.str();
  }
  Json owners = Json::array();
  for (const ByteOwner& owner : range.owners)
    owners.push_back(Json{{"kind", OwnerKindName(owner.kind)}, {"path", OwnerPointer(owner)}});
  Json line = {{"offset", range.offset}, {"length", range.length}, {"owner", owners}};
  if (range.Overlap()) line["overlap"] = true;
  return line.dump() + "\n";
}

std::string LayoutSummary(const BlockLayout& layout, bool json) {
  if (json) {
    const Json summary = {{"summary",
                           {{"bytes", kQuestImageSize},
                            {"owned", layout.owned},
                            {"unknown", layout.unknown},
                            {"overlapping", layout.overlapping}}}};
    return summary.dump() + "\n";
  }
  return std::to_string(kQuestImageSize) + " bytes: " + std::to_string(layout.owned) + " owned, " +
         std::to_string(layout.unknown) + " unknown, " + std::to_string(layout.overlapping) + " overlapping\n";
}

}  // namespace

int Layout(const Options& options) {
  QuestImage image{};
  QuestModel model;
  DecodeLoaded(ReadQuest(options.files.front(), options.slot, options), image, model);
  const BlockLayout layout = LayoutOfBlock(image, model);
  std::string text;
  for (const LayoutRange& range : layout.ranges) text += LayoutLine(range, options.json);
  PrintToStdout(text + LayoutSummary(layout, options.json));
  return kExitDone;
}

UserFieldSet LoadUserFields(const std::vector<std::string>& files) {
  UserFieldSet set = ReadUserFieldFiles(files);
  for (const UserFieldRefusal& refusal : set.refusals) {
    Tell("warning: field file " + QuotedName(refusal.file) +
         (refusal.field.empty() ? " refused: " : ": field \"" + refusal.field + "\" refused: ") + refusal.reason);
  }
  return set;
}

int Schema(const Options&) {
  PrintToStdout(QuestSchemaText());
  return kExitDone;
}

}  // namespace orba::tool
