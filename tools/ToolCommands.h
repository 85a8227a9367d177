#pragma once
// The commands of orba2_questtool, given the options the command line set.
//
// Exit codes: 0 done; 1 a file cannot be opened, read or written; 2 bad usage
// or bad edits (a file larger than any quest file too); 3 a save into the
// file itself failed after writing and the old bytes could not be put back.

#include <string>
#include <string_view>
#include <vector>

#include "codec/UserFields.h"
#include "quest/QuestImage.h"
#include "storage/QuestFile.h"

namespace orba::tool {

inline constexpr const char* kProgram = "orba2_questtool";
inline constexpr int kExitDone = 0;
inline constexpr int kExitFile = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnsure = 3;     // the file may hold the new block, the old one or part of each
inline constexpr int kExitDiffer = 1;     // diff: the quests differ
inline constexpr int kExitProblems = 1;   // check: a quest has problems
inline constexpr int kExitConflicts = 1;  // merge: conflicts left undecided

// Ends the command with an exit code and a message for stderr.
struct ToolError {
  int exitCode;
  std::string message;
};

[[noreturn]] void UsageError(const std::string& message);

// A line on stderr that does not end the command ("orba2_questtool: ...").
void Note(const std::string& message);

// How much the tool tells on stderr besides its errors (--quiet, --verbose).
enum class Verbosity { Quiet, Normal, Verbose };
void SetVerbosity(Verbosity verbosity);
bool IsVerbose();

// A line on stderr that is no error: a backup made, a write confirmed, a
// warning or a note. --quiet leaves it out.
void Tell(const std::string& message);

// `message` as the tool writes it: its first letter lowered unless it starts
// a word in capitals.
std::string MessageStyle(std::string message);

// Everything the command line can set; each command reads what it takes.
struct Options {
  std::vector<std::string> files;                // the positional arguments, in order
  int slot = 0;                                  // 0: the file is a QUE file
  int slotB = 0;                                 // diff: the slot of the second file
  int slotBase = 0;                              // merge: the slot of BASE
  int slotTheirs = 0;                            // merge: the slot of THEIRS
  bool takeOurs = false;                         // merge: conflicts take OURS
  bool takeTheirs = false;                       // merge: conflicts take THEIRS
  std::string output;                            // empty: none; "-": standard output
  bool pretty = false;                           // dump: indented JSON
  bool names = false;                            // dump: catalogue names beside identifiers
  bool force = false;                            // use a file of the other kind anyway
  bool dryRun = false;                           // apply: print the changes, write nothing
  bool json = false;                             // diff: the changes as JSON; check: the problems as JSON Lines
  bool noBackup = false;                         // no backup copy before writing over a file
  bool quiet = false;                            // errors only on stderr
  bool verbose = false;                          // apply: each change written, on stderr
  std::string catalogue;                         // a folder searched first for the name lists
  std::string templateName;                      // new: the template's name or a QUE file (empty: the sample)
  std::vector<std::string> fieldFiles;           // --fields: the field files instead of the user's folder
  UserFieldSet userFields;                       // the named fields, read before the command runs
  double waitSeconds = kDefaultLockWaitSeconds;  // how long a lock held by another program is waited for
};

int Dump(const Options& options);
int Apply(const Options& options);
int Extract(const Options& options);
int Insert(const Options& options);
int Schema(const Options& options);
// Exit 0 when the quests are equal, 1 when they differ, 2 on any trouble.
int Diff(const Options& options);
// Exit 0 when no quest has a problem, 1 when one has, 2 on any trouble.
int Check(const Options& options);
// Prints which structure owns each byte of the quest, then a summary.
int Layout(const Options& options);
// One row per quest of the folders and files given (tools/LibraryCommands.cpp).
int List(const Options& options);
// The bytes no structure owns, over the quests of the files given: how each range varies and with what.
int Survey(const Options& options);

// Lists the backups of a file, newest first, with the quest each holds.
int Backups(const Options& options);
// Puts a backup's quest back into its file (or the file's slot).
int Restore(const Options& options);
// Writes a new QUE file from a template.
int New(const Options& options);
// merge BASE OURS THEIRS: THEIRS' changes from BASE merged into OURS.
int Merge(const Options& options);
// ReadUserFieldFiles, each refusal told on stderr.
UserFieldSet LoadUserFields(const std::vector<std::string>& files);

// Writes `text` to standard output; a failure is a file error.
void PrintToStdout(std::string_view text);

// What the commands of BackupCommands.cpp share with the others.
// The quest at `slot` of `path` ('-': standard input), after the check of the
// file's kind.
QuestImage ReadQuestFrom(const std::string& path, int slot, const Options& options);
// Writes `image` at `slot` of the file at `path` through the file layer's
// save (exclusive lock, changed-on-disk guard, a backup first unless
// --no-backup), told on stderr. `source`: where a new file takes its
// permission bits from.
void WriteQuestTo(const std::string& path, int slot, const QuestImage& image, const Options& options,
                  const std::string& source = {});
// "\"S.bin\" slot 2" or "\"Q.que\"".
std::string TargetName(const std::string& path, int slot);
// "1 change", "3 changes".
std::string Counted(std::size_t n, const char* one, const char* many);

}  // namespace orba::tool
