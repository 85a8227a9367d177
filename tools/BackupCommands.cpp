// backups, restore and new: the backups of a file as quests, a backup's
// quest put back through the file layer's save, and a new QUE file from a
// template. restore and new copy the 26,640 bytes as they are, as insert
// does: a restored quest is the backup's block to the byte.

#include <chrono>
#include <cstdio>
#include <string>

#include "codec/SaveDescription.h"
#include "document/QuestBackups.h"
#include "document/QuestJson.h"
#include "document/ToolMessages.h"
#include "storage/FileKind.h"
#include "storage/QuestBackup.h"
#include "storage/QuestTemplates.h"
#include "tools/FileKindChecks.h"
#include "tools/ToolCommands.h"

namespace orba::tool {
namespace {

// "2027-01-03T10:35:59.123456789Z".
std::string UtcTime(std::int64_t seconds, std::int64_t nanoseconds) {
  using namespace std::chrono;
  // Rounding down to the day, not toward zero, keeps the time of day from going negative before
  // 1970: for -1 second the day is 1969-12-31 and what remains is 23:59:59.
  const sys_seconds when{std::chrono::seconds(seconds)};
  const sys_days day = floor<days>(when);
  const year_month_day date(day);
  const hh_mm_ss<std::chrono::seconds> time(when - day);
  // The usual result takes 30 characters and a terminator. The nanoseconds are padded to nine
  // digits, so 5 is written as .000000005 and not as .5.
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%09lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<long long>(nanoseconds));
  return text;
}

// "2027-01-03 10:35:59 UTC".
std::string ShortUtcTime(std::int64_t seconds) {
  // The first 19 characters end after the seconds, and index 10 is the T between date and time.
  // Both positions hold only while the year takes four characters.
  std::string text = UtcTime(seconds, 0).substr(0, 19);
  text[10] = ' ';
  return text + " UTC";
}

std::string BackupLine(const QuestBackup& backup, int slot, bool json) {
  // Either form ends in its own newline, so Backups can join the results as they come; as JSON
  // that gives one object to a line.
  if (json) {
    // The quest keys start as null and are filled in below, so a reader finds them on every line,
    // while "error" is there only when the backup has one.
    Json line = {{"path", FileNameToJson(backup.path)},
                 {"time", UtcTime(backup.seconds, backup.nanoseconds)},
                 {"size", backup.size},
                 {"questNumber", nullptr},
                 {"questName", nullptr}};
    if (backup.holdsQuest) {
      line["questNumber"] = backup.model.questNumber;
      line["questName"] = FileNameToJson(backup.storedName);
    }
    if (backup.error) line["error"] = ErrorText(*backup.error);
    // Indent -1 keeps the object on one line. The replace handler puts a substitute character for
    // bytes that are not valid UTF-8, where the default handler would throw and end the listing.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  std::string line =
      backup.path + ": " + ShortUtcTime(backup.seconds) + ", " + std::to_string(backup.size) + " bytes, ";
  // The error is tested first, so a backup with an error is listed with that reason and not as one
  // that lacks the slot. The model is used only once holdsQuest is known to be true.
  if (backup.error) return line + ErrorText(*backup.error) + "\n";
  if (!backup.holdsQuest) return line + "no slot " + std::to_string(slot) + "\n";
  return line + "quest " + std::to_string(backup.model.questNumber) + " " + QuotedName(backup.storedName) + "\n";
}

// A backup made of another file is refused unless --force: the quest it
// holds is another file's.
void CheckBackupOf(const std::string& backup, const std::string& file, bool force) {
  // An empty source means that no original file could be named, which decides between the two
  // wordings below.
  const BackupOrigin origin = OriginOfBackup(backup, file);
  if (origin.owner == BackupOwner::ThisFile || force) return;
  const std::string whose = origin.source.empty()
                                ? "is not named as a backup of " + QuotedName(file)
                                : "is a backup of " + QuotedName(origin.source) + ", not of " + QuotedName(file);
  throw ToolError{kExitUsage, QuotedName(backup) + " " + whose + "; nothing was written; --force restores it anyway"};
}

}  // namespace

int Backups(const Options& options) {
  const std::string& file = options.files.front();
  const std::vector<QuestBackup> backups = ListQuestBackups({file, options.slot});
  std::string lines;
  for (const QuestBackup& backup : backups) lines += BackupLine(backup, options.slot, options.json);
  PrintToStdout(lines);
  // An empty list is not a failure: the message says where the search was made and the exit code
  // is still kExitDone.
  if (backups.empty()) Tell("no backups of " + QuotedName(file) + " in " + QuotedName(DefaultBackupFolder()));
  return kExitDone;
}

int Restore(const Options& options) {
  const std::string& file = options.files[0];
  const std::string& backup = options.files[1];
  CheckBackupOf(backup, file, options.force);
  // Slot 0 stands for a QUE file as a whole, any other number for that slot of a save-data file.
  // Both checks come before anything is read or written.
  if (options.slot == 0) {
    CheckQueTarget(file, StampOfPath(backup), "give --slot N to restore a slot of a save-data file", options.force);
  } else {
    CheckSlotTarget(file, StampOfPath(backup), options.slot, options.force);
  }
  // One slot number serves both files: slot 2 of the backup goes to slot 2 of the target.
  const QuestImage restored = ReadQuestFrom(backup, options.slot, options);
  // The block at the target's slot now; nothing for a file not made yet.
  const FileLook look = LookAtFile(file);
  // A missing target is not read; the empty optional then leads to the "would be made" wording in
  // a dry run and rules out `same`.
  const std::optional<QuestImage> now =
      look.kind == FileKind::Missing ? std::nullopt : std::optional(ReadQuestFrom(file, options.slot, options));
  const std::string target = TargetName(file, options.slot);
  // For a QUE file an equal block is not enough to skip the write: a file whose length is not
  // kQueFileSize is written even when its quest matches.
  const bool whole = options.slot == 0 && look.size == kQueFileSize;
  const bool same = now && *now == restored && (options.slot != 0 || whole);
  // The dry run is handled before the test for an equal quest, so it gives its own "no changes"
  // answer, and it returns before WriteQuestTo is reached.
  if (options.dryRun) {
    const std::vector<QuestChange> changes = now ? DescribeBlockChanges(*now, restored) : std::vector<QuestChange>{};
    PrintToStdout(FormatQuestChanges(changes));
    Tell("--dry-run: " +
         (now ? (same ? std::string("no changes") : Counted(changes.size(), "change", "changes")) + " to " + target
              : target + " would be made") +
         "; nothing was written");
    return kExitDone;
  }
  if (same) {
    Tell(target + " holds that quest already; nothing was written");
    return kExitDone;
  }
  WriteQuestTo(file, options.slot, restored, options, backup);
  Tell(target + ": restored from " + QuotedName(backup));
  return kExitDone;
}

int New(const Options& options) {
  const std::string name = options.templateName.empty() ? kSampleTemplate : options.templateName;
  const std::optional<QuestTemplate> found = FindQuestTemplate(name);
  // UsageError has to leave this function, since `found` is dereferenced without another test from
  // here on.
  if (!found) {
    std::string names;
    for (const QuestTemplate& known : ListQuestTemplates()) names += (names.empty() ? "" : ", ") + known.name;
    UsageError("no template named " + QuotedName(name) + " (templates: " + names +
               "); give a template's name or the path of a QUE file");
  }
  const std::string& output = options.output;
  // An output of "-" means standard output, where there is no file to look at, so the checks of
  // the target are skipped.
  if (output != "-") {
    const FileLook look = LookAtFile(output);
    // A kind that IsRefusedByKind names passes this test without the "exists" message and goes on
    // to CheckQueTarget.
    if (look.kind != FileKind::Missing && !IsRefusedByKind(look.kind) && !options.force) {
      throw ToolError{kExitUsage, QuotedName(output) +
                                      " exists; new writes a new file: give another name, or "
                                      "--force to replace it (a backup of it is kept first); "
                                      "nothing was written"};
    }
    // An empty path marks the built-in template, which has no file to take a stamp of.
    CheckQueTarget(output, found->path.empty() ? std::nullopt : std::optional(StampOfPath(found->path)),
                   "give --output the name of a new QUE file", options.force);
  }
  const QuestImage image = found->path.empty() ? BuiltInSampleQuest() : ReadQuestFrom(found->path, 0, options);
  if (output == "-") {
    // The view is given its length, so zero bytes in the block do not cut the output short.
    PrintToStdout(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    return kExitDone;
  }
  WriteQuestTo(output, 0, image, options, found->path);
  Tell(QuotedName(output) + ": new quest written from the template " + QuotedName(found->name) +
       (found->path.empty() ? " (built in)" : " (" + QuotedName(found->path) + ")"));
  return kExitDone;
}

}  // namespace orba::tool
