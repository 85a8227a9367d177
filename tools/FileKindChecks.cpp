/*
 * Judges by size whether a file can serve as the kind of quest file a command needs, and words the
 * refusal when it cannot. The source check works on a size the caller passes in, while the two
 * target checks look at the path themselves, first at its kind and then at its size, and let a
 * path with no file through. A refusal is thrown, so a plain return means the command may go on.
 */
#include "tools/FileKindChecks.h"

#include "document/ToolMessages.h"
#include "storage/FileKind.h"
#include "tools/ToolCommands.h"

namespace orba::tool {
namespace {

// Sizes arrive signed and are classified unsigned, so these helpers need a size that is not
// negative: -1 would turn into an enormous one.
bool LooksLikeQue(std::int64_t size) { return FileKindOfSize(static_cast<std::uint64_t>(size)) == FileKind::Que; }
bool LooksLikeSaveData(std::int64_t size) {
  return FileKindOfSize(static_cast<std::uint64_t>(size)) == FileKind::SaveData;
}
bool Fits(std::int64_t size, int slot) { return FitsSlot(FileKindOfSize(static_cast<std::uint64_t>(size)), slot); }

std::string Grouped(std::int64_t number) { return GroupedNumber(static_cast<std::uint64_t>(number)); }

std::string Bytes(std::int64_t size) { return Grouped(size) + (size == 1 ? " byte" : " bytes"); }

// These two texts are built during static initialisation, so the checks must not be called from
// another file's static initialiser, where they could still be empty.
const std::string kQueSize = Bytes(kQueFileSize);
const std::string kSaveDataSize = "at least " + Bytes(kSaveDataMinSize);

// `written` adds that the refusal wrote nothing (for a file about to be written).
[[noreturn]] void Refuse(const std::string& path, const std::string& what, const std::string& hint,
                         bool written = false) {
  // The message reads as the quoted path, `what`, a colon and `hint`, so `what` has to be a
  // predicate such as "is 1,000 bytes" and `hint` a clause without a full stop.
  throw ToolError{kExitUsage, QuotedName(path) + " " + what + ": " + hint + (written ? "; nothing was written" : "")};
}

std::string Slot(int slot) { return "slot " + std::to_string(slot); }

// Compares device and inode instead of paths, so another spelling of the path or a hard link still
// counts as the same file. No source, or one that did not exist, matches nothing; callers have
// already made sure that `a` exists.
bool SameFile(const FileStamp& a, const std::optional<FileStamp>& b) {
  return b && b->exists && a.device == b->device && a.inode == b->inode;
}

// A target that is no quest file by its kind (a folder, a FIFO, a device,
// one too large) is refused as such, --force or not, before its size is
// looked at.
void RefuseByKind(const std::string& target) {
  const FileLook look = LookAtFile(target);
  if (!IsRefusedByKind(look.kind)) return;
  // Too large is a file of no quest kind (exit 2); the others cannot be
  // opened as files at all, as when they are read (exit 1).
  throw ToolError{look.kind == FileKind::TooLarge ? kExitUsage : kExitFile,
                  FileKindRefusal(target, look) + "; nothing was written"};
}

}  // namespace

std::string NeitherKindText(std::int64_t size) {
  return "is " + Bytes(size) + ", neither a QUE file (" + kQueSize + ") nor a save-data file (" + kSaveDataSize + ")";
}

// The refusals run from the most telling case to the plainest. With slot 0, 26,640 bytes pass,
// 342,064 are taken for save data and get the slot option suggested, and 1,000 are neither kind.
// With slot 2, 26,640 bytes look like a QUE file given a slot by mistake, and 1,000 are just too
// short.
void CheckQuestSource(const std::string& path, std::int64_t size, int slot, bool force, const std::string& slotOption,
                      bool longer) {
  if (force) return;
  // A stream read as a QUE file must end with its block; a save-data file
  // may go on after its slots.
  if (Fits(size, slot) && (slot != 0 || !longer)) return;
  if (slot == 0) {
    // This comes before the look at `size`, which for a longer stream is only what was read, not
    // the whole length. The wording "more than" relies on the caller having read at least one full
    // QUE block.
    if (longer) {
      Refuse(path, "is more than " + kQueSize + ", not a QUE file (" + kQueSize + ")",
             "give " + slotOption + " 1, 2 or 3 for a quest of a save-data file, or --force to read its first " +
                 kQueSize + " as a QUE file");
    }
    if (LooksLikeSaveData(size)) {
      Refuse(path, "is " + Bytes(size) + " and looks like a save-data file, not a QUE file (" + kQueSize + ")",
             "give " + slotOption + " 1, 2 or 3 for one of its quests, or --force to read its first " + kQueSize +
                 " as a QUE file");
    }
    Refuse(path, NeitherKindText(size), "--force reads it as a QUE file anyway");
  }
  if (LooksLikeQue(size)) {
    Refuse(path,
           "is " + kQueSize + " and looks like a QUE file, too short for the slots of a save-data file (" +
               kSaveDataSize + ")",
           "leave out " + slotOption + " to use it as a QUE file, or --force to read " + Slot(slot) + " anyway");
  }
  Refuse(path, "is " + Bytes(size) + ", too short for the slots of a save-data file (" + kSaveDataSize + ")",
         "--force reads " + Slot(slot) + " anyway");
}

void CheckQueTarget(const std::string& target, const std::optional<FileStamp>& source, const std::string& hint,
                    bool force) {
  RefuseByKind(target);
  const FileStamp info = StampOfPath(target);
  if (!info.exists || Fits(info.size, 0)) return;
  const bool saveData = LooksLikeSaveData(info.size);
  // With `force` a file of neither kind is replaced without a word; only save data, which would
  // lose its other quests, gets a warning.
  if (force) {
    if (saveData) WarnBecomesQue(target, info.size);
    return;
  }
  const bool isSource = SameFile(info, source);
  const std::string what = saveData ? "is a save-data file (" + Bytes(info.size) + ")"
                                    : "is " + Bytes(info.size) + ", neither a QUE file (" + kQueSize +
                                          ") nor a save-data file (" + kSaveDataSize + "),";
  Refuse(target,
         what + (isSource ? " the one the quest was read from," : "") +
             " and would be replaced as a whole by one QUE file of " + kQueSize,
         hint + ", or --force to replace it anyway", true);
}

// Tells and returns without asking or throwing, so it has to be called before the file is
// replaced.
void WarnBecomesQue(const std::string& target, std::int64_t size) {
  Tell("warning: " + QuotedName(target) + " is a save-data file (" + Bytes(size) +
       "); saved as a QUE file it becomes one "
       "quest of " +
       kQueSize + ", and its three slots and the rest of its save data are gone from it");
}

void CheckSlotTarget(const std::string& target, const std::optional<FileStamp>& source, int slot, bool force) {
  RefuseByKind(target);
  // `force` ends the check here, after the kind but before the size, and unlike in CheckQueTarget
  // no warning is given.
  if (force) return;
  const FileStamp info = StampOfPath(target);
  if (!info.exists || Fits(info.size, slot)) return;
  const bool isSource = SameFile(info, source);
  // A size that reaches this point can only be too small, as RefuseByKind has already turned away
  // a file that is too large.
  const std::string what =
      LooksLikeQue(info.size) ? "is " + kQueSize + " and looks like a QUE file" : "is " + Bytes(info.size);
  Refuse(target,
         what + (isSource ? ", the one the quest was read from," : ",") + " too short to be a save-data file (" +
             kSaveDataSize + ")",
         "insert writes into a save-data file (insert QUE SAVE --slot N); --force writes " + Slot(slot) +
             " into it anyway",
         true);
}

}  // namespace orba::tool
