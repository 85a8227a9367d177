// orba2_questtool: dump a quest as JSON, apply JSON edits to it, and copy a
// quest between a QUE file and a slot of a save-data file. Reading, decoding,
// encoding and saving go through the same core code as the editor.
//
// This file reads the command line (CLI11); tools/ToolCommands.cpp runs the
// commands.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramInfo.h"
#include "catalogue/CatalogueLoader.h"
#include "storage/FilePlatform.h"
#include "tools/Completion.h"
#include "tools/ToolCommands.h"

namespace orba::tool {
namespace {

// The usage part of the program's own help, chosen in ToolFormatter::make_help. It is typed by
// hand, so a command or option added in BuildCommandLine has to be added here as well; the help of
// a single command takes its usage from elsewhere.
constexpr const char* kSynopsis =
    "Usage:\n"
    "  orba2_questtool dump FILE... [--slot N] [--pretty] [--names]\n"
    "  orba2_questtool apply FILE EDITS [--slot N] [--output OUT] [--dry-run]\n"
    "  orba2_questtool apply EDITS.jsonl [--dry-run]\n"
    "  orba2_questtool extract SAVE --slot N --output OUT\n"
    "  orba2_questtool insert QUE SAVE --slot N\n"
    "  orba2_questtool diff A B [--slot N] [--slot-b M] [--json]\n"
    "  orba2_questtool check FILE... [--slot N] [--json]\n"
    "  orba2_questtool layout FILE [--slot N] [--json]\n"
    "  orba2_questtool list FOLDER... [--json]\n"
    "  orba2_questtool backups FILE [--slot N] [--json]\n"
    "  orba2_questtool restore FILE BACKUP [--slot N] [--dry-run]\n"
    "  orba2_questtool new [--template T] --output OUT\n"
    "  orba2_questtool merge BASE OURS THEIRS [--slot N] [--output OUT | --json] [--ours | --theirs]\n"
    "  orba2_questtool survey FILE... [--json]\n"
    "  orba2_questtool schema\n"
    "  orba2_questtool completion bash|zsh|fish\n"
    "  orba2_questtool help [COMMAND]\n"
    "  orba2_questtool --help | --version\n";

// What a run without arguments prints on stderr.
constexpr const char* kShortUsage =
    "Usage: orba2_questtool dump|apply|extract|insert|diff|check|layout|list|survey|backups|restore|new|merge|schema "
    "[OPTION]... [FILE]...\n"
    "Try 'orba2_questtool --help'.\n";

// Given to CLI::App when CommandLine is built, and printed by make_description right after
// kSynopsis.
constexpr const char* kDescription =
    "Dump, edit and copy the quests of QUE files and save-data files.\n"
    "With --slot 1, 2 or 3 a file is a save-data file and the quest is that\n"
    "slot; without it the file is a QUE file. A FILE or EDITS of '-' is\n"
    "standard input; --output - is standard output.";

// What each command's help says about its exit status: only what it can give.
constexpr const char* kDumpExitStatus =
    "Exit status: 0 done, 1 a file cannot be opened or read (or standard output\n"
    "written), 2 bad usage or a file of the other kind.";
// Replaces, in apply's own help, the general footer that the command would otherwise inherit from
// the program.
constexpr const char* kApplyExitStatus =
    "Exit status: 0 done (a dry run: the apply would write), 1 a file cannot be\n"
    "opened, read or written (or is in use, or was changed by another program),\n"
    "2 bad usage, bad edits, a file of the other kind, or a save apply refuses,\n"
    "3 (a save) the file may hold part of the new block: see the backup named.";
// Shared by extract, insert, restore and new, so a change to the wording has to hold for all four.
constexpr const char* kCopyExitStatus =
    "Exit status: 0 done, 1 a file cannot be opened, read or written (or is in\n"
    "use, or was changed by another program), 2 bad usage or a file of the other\n"
    "kind, 3 (a save) the file may hold part of the new block: see the backup named.";
constexpr const char* kSchemaExitStatus = "Exit status: 0 done, 1 standard output cannot be written, 2 bad usage.";

#ifdef _WIN32
// A macro and not a constant, because kFooter joins it with the string literals around it and the
// compiler does that for literals alone.
#define ORBA_BACKUP_FOLDER "%LOCALAPPDATA%\\orba2_quest\\backups"
#else
#define ORBA_BACKUP_FOLDER "$XDG_DATA_HOME/orba2_quest/backups (~/.local/share/orba2_quest/backups)"
#endif

// The footer of the program's help. Commands copy it when they are added, and BuildCommandLine
// then gives each of them a shorter one of its own.
constexpr const char* kFooter =
    "Before it writes over an existing file, the tool keeps a copy of it in\n" ORBA_BACKUP_FOLDER
    "\n"
    "and names it on standard error; --no-backup skips it.\n"
    "\n"
    "Exit status: 0 done, 1 a file cannot be opened, read or written (or is in\n"
    "use, or was changed by another program), 2 bad usage, bad edits or a file\n"
    "of the other kind, 3 an in-place save failed after writing and the old\n"
    "bytes could not be put back (the backup is named).\n"
    "diff: 0 the quests are equal, 1 they differ, 2 trouble.\n"
    "check: 0 no problems, 1 problems, 2 trouble.\n"
    "merge: 1 also for conflicts left undecided (listed on standard output).\n"
    "\n"
    "Run 'orba2_questtool COMMAND --help' for the options of a command.";

// apply takes FILE and EDITS, or a batch of EDITS alone.
constexpr const char* kApplyUsage =
    "Usage: orba2_questtool apply [OPTIONS] FILE EDITS\n"
    "       orba2_questtool apply [OPTIONS] EDITS\n";

// The line of each command in the program's summary of commands; a
// command's own help gives its whole description.
struct CommandSummary {
  const char* name;
  const char* summary;
};
// Looked up by name in SummaryOf. The names must match those passed to AddCommand exactly; a
// command without an entry still works but shows its full description in the summary.
constexpr CommandSummary kCommandSummaries[] = {
    {"dump", "Print quests as JSON Lines"},
    {"apply", "Set fields from JSON edits and save the quest"},
    {"extract", "Copy a save-data slot into a QUE file"},
    {"insert", "Copy a QUE file into a save-data slot"},
    {"diff", "Print the fields that differ between two quests"},
    {"check", "Print what looks wrong in each quest"},
    {"layout", "Print which structure owns each byte of a quest"},
    {"list", "List the quests of folders, one a row"},
    {"backups", "List the backups of a file, newest first"},
    {"restore", "Put a backup's quest back into its file"},
    {"new", "Write a new QUE file from a template"},
    {"merge", "Merge two quests' changes over their ancestor"},
    {"survey", "Print how the bytes no structure owns vary"},
    {"schema", "Print the JSON Schema of what dump prints"},
    {"completion", "Print the completion script of a shell"},
};

// Falls back to the command's whole description when the table has no entry. Besides
// ToolFormatter, Run hands this function to CompletionScript, so the help and the completion
// scripts show the same short texts.
std::string SummaryOf(const CLI::App& command) {
  for (const CommandSummary& entry : kCommandSummaries) {
    if (command.get_name() == entry.name) return entry.summary;
  }
  return command.get_description();
}

// Usage first, then what the program or command does, then its arguments:
// the order man pages made from the help expect.
class ToolFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
    // A null parent marks the program itself, which gets the full synopsis. apply has two forms,
    // with and without FILE, that the usage CLI11 generates cannot show, so it has a text of its
    // own. The remaining commands get the generated line.
    const std::string usage = app->get_parent() == nullptr ? kSynopsis
                              : app->get_name() == "apply" ? kApplyUsage
                                                           : make_usage(app, name);
    return usage + "\n" + make_description(app) + make_positionals(app) + make_groups(app, mode) +
           make_subcommands(app, mode) + "\n" + make_footer(app);
  }

  std::string make_subcommand(const CLI::App* command) const override {
    std::stringstream line;
    // Puts the short text from SummaryOf beside the command's name in place of the full
    // description. format_help comes from CLI11's detail namespace, so this line is one to look at
    // when the library is updated.
    CLI::detail::format_help(line, command->get_display_name(true), SummaryOf(*command), get_column_width());
    return line.str();
  }
};

// The parser together with the variables it writes to. BuildCommandLine binds options, version and
// shell by reference, so the object has to stay at one address from then until parsing is over;
// Run keeps it as a local variable.
struct CommandLine {
  CLI::App app{kDescription, kProgram};
  Options options;
  // Set by --version and acted on in Run after parsing, since the text it prints depends on
  // --catalogue.
  bool version = false;

  // The command pointers belong to app, which owns the subcommands; they stay null until
  // BuildCommandLine fills them. Afterwards parsed() on them tells which command was given, and
  // that is how Run and the checks choose their branch.
  CLI::App* dump = nullptr;
  CLI::App* apply = nullptr;
  CLI::App* extract = nullptr;
  CLI::App* insert = nullptr;
  CLI::App* diff = nullptr;
  CLI::App* check = nullptr;
  CLI::App* layout = nullptr;
  CLI::App* list = nullptr;
  CLI::App* backups = nullptr;
  CLI::App* restore = nullptr;
  // The command is called "new" on the command line; that word is a C++ keyword and cannot name a
  // member.
  CLI::App* newQuest = nullptr;
  CLI::App* merge = nullptr;
  CLI::App* survey = nullptr;
  CLI::App* schema = nullptr;
  CLI::App* completion = nullptr;
  // The argument of completion. It is kept outside Options because Run answers that command itself
  // and passes the shell straight to CompletionScript.
  std::string shell;
};

constexpr const char* kHelpHelp = "Print this help and exit";

// Has to run after the program's formatter and parser settings are in place, because a CLI11
// subcommand copies them from its parent at the moment it is added. A setting changed on the
// program later would not reach the commands.
CLI::App* AddCommand(CommandLine& line, const char* name, const char* description) {
  CLI::App* command = line.app.add_subcommand(name, description);
  command->set_help_flag("-h,--help", kHelpHelp);
  // The heading under which the program's help lists the command.
  command->group("Commands");
  // Extra arguments are reported by the tool itself, in its own words.
  command->allow_extras();
  return command;
}

// Adds one required positional per name. names and descriptions are read with the same index, so
// they must have the same length. Options is captured by reference and must outlive the parse.
void AddFiles(CLI::App* command, Options& options, const std::vector<const char*>& names,
              const std::vector<const char*>& descriptions) {
  // One vector holds the files of every command, so each positional after
  // the first appends to it in order.
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A callback that appends, where binding the vector directly would let the first positional
    // claim it whole. For "insert a.que S.bin" files becomes {a.que, S.bin}, and later code relies
    // on those positions: files[1] is SAVE for insert and OURS for merge.
    command
        ->add_option_function<std::string>(
            names[i], [&options](const std::string& file) { options.files.push_back(file); }, descriptions[i])
        ->required()
        ->type_name("");
  }
}

// Returns the option so that extract and insert can make it required; elsewhere it is optional.
CLI::Option* AddSlot(CLI::App* command, Options& options, const char* description) {
  // The range is checked on a value that was typed, so the default 0, meaning a QUE file, stays
  // possible while "--slot 0" is refused. The empty description keeps CLI11 from printing the
  // range beside N in the help.
  return command->add_option("--slot", options.slot, description)
      ->check(CLI::Range(1, 3).description(""))
      ->type_name("N");
}

// FILE... and --slot, of a command that reads each file's quest.
void AddQuestFiles(CLI::App* command, Options& options, const char* slotDescription) {
  // Bound to the vector itself, so one or more files are taken, unlike AddFiles where each name
  // stands for exactly one file.
  command->add_option("FILE", options.files, "QUE files, or with --slot save-data files ('-': standard input)")
      ->required()
      ->type_name("");
  AddSlot(command, options, slotDescription);
}

// Ends without a full stop because AddForce may append more text to it.
constexpr const char* kForceHelp =
    "Use a file that looks like the other kind anyway (a QUE file is 26,640 bytes, a save-data file at least "
    "342,064)";

// `more` continues the help sentence, so callers start it with "; ". What the flag allows beyond
// the wrong kind of file differs by command and is told there.
void AddForce(CLI::App* command, Options& options, const std::string& more = "") {
  command->add_flag("--force", options.force, kForceHelp + more);
}

// The variable already holds kDefaultLockWaitSeconds, which stays when the option is absent. The
// default named in the help text is typed by hand and must follow that constant. A negative value
// ends up in RangeMessage as an open range.
void AddWait(CLI::App* command, Options& options) {
  command
      ->add_option("--wait", options.waitSeconds,
                   "How long to wait for a file another program has locked (default 5; 0: fail at once)")
      ->check(CLI::NonNegativeNumber.description(""))
      ->type_name("SECONDS");
}

// Called for the program and again for the commands that use name lists, so the option is accepted
// both before and after the command's name. Both write the same field.
void AddCatalogue(CLI::App* command, Options& options) {
  command
      ->add_option("--catalogue", options.catalogue,
                   "Look for the name lists items.txt, areas.txt and monsters.txt in DIR first")
      ->type_name("DIR");
}

// Repeated use collects the files in one vector. Without the one-value limit at the end, "apply
// --fields f.json q.que edits.json" would take all three arguments as field files and leave apply
// without its own.
void AddFields(CLI::App* command, Options& options) {
  command
      ->add_option("--fields", options.fieldFiles,
                   "Read the fields named over unknown bytes from the field file F (again for more files) "
                   "instead of every *.json file in ~/.local/share/orba2_quest/fields")
      ->type_name("F")
      ->allow_extra_args(false);  // one file each time; the arguments after it are the command's
}

void AddNoBackup(CLI::App* command, Options& options) {
  command->add_flag("--no-backup", options.noBackup,
                    "Write over an existing file without keeping a backup copy of it first");
}

// What a writing command tells on stderr besides its errors.
void AddQuiet(CLI::App* command, Options& options) {
  // Takes effect through SetVerbosity in Run. Giving it together with --verbose is refused there,
  // not by the parser.
  command->add_flag("-q,--quiet", options.quiet,
                    "Tell errors only: no backup line, no confirmation of the write, no warnings or notes");
}

void AddVerbose(CLI::App* command, Options& options) {
  command->add_flag("-v,--verbose", options.verbose,
                    "Also tell each change written, one a line as diff prints them, before the confirmation");
}

// Returns the option so that extract and new can require it. For apply and merge an empty output
// means saving in place.
CLI::Option* AddOutput(CLI::App* command, Options& options, const char* description) {
  return command->add_option("--output", options.output, description)->type_name("OUT");
}

// A number as a person writes it: "0.000000" -> "0".
std::string PlainNumber(std::string number) {
  // A whole number is returned untouched; otherwise the loop below would turn "10" into "1". With
  // a point present the loop must stop there at the latest, so it cannot run past the start of the
  // string.
  if (number.find('.') == std::string::npos) return number;
  while (number.back() == '0') number.pop_back();
  // "1.500000" has become "1.5" by now and keeps its point, while "0.000000" has become "0." and
  // loses it here.
  if (number.back() == '.') number.pop_back();
  return number;
}

// "--slot: Value 4 not in range 1 to 3" -> "--slot takes 1..3, not 4"; an
// open range ("0 to 1.79e308") -> "--wait takes a number of 0 or more, not x".
std::string RangeMessage(const std::string& option, const std::string& what) {
  // The caller has made sure that the text contains "not in range"; the positions found here are
  // not checked again. 6 is the length of "Value ", so for "--slot: Value 4 not in range 1 to 3"
  // this is the position of the 4, and `given` becomes "4".
  const std::size_t value = what.find("Value ") + 6;
  const std::string given = what.substr(value, what.find(" not in range", value) - value);
  // The rest of the text after "range ", here "1 to 3". It is split at " to ", four characters
  // long, into low "1" and high "3".
  const std::string bounds = what.substr(what.find("range ") + 6);
  const std::string low = PlainNumber(bounds.substr(0, bounds.find(" to ")));
  const std::string high = PlainNumber(bounds.substr(bounds.find(" to ") + 4));
  // An upper bound of more than 20 characters is taken to mean no limit: the largest double
  // written out in full has 309 digits. A real bound such as 3 is printed as "1..3".
  const std::string range = high.size() > 20 ? "a number of " + low + " or more" : low + ".." + high;
  return option + " takes " + range + ", not " + given;
}

// An argument that looks like an option and is none: named, with the way to
// give a file whose name starts with '-'.
std::string UnknownOption(const std::string& command, const std::string& argument) {
  // For dump and "-weird.que" the hint ends in "(orba2_questtool dump -- -weird.que)". An empty
  // command name means the argument stood before any command, so the word COMMAND takes its place.
  return "unknown option '" + argument + "'; a file whose name starts with '-' goes after '--' (" + kProgram + " " +
         (command.empty() ? "COMMAND" : command) + " -- " + argument + ")";
}

// The first argument of `command` left over that looks like an option, or "".
std::string LeftoverOption(const CLI::App& command) {
  for (const std::string& arg : command.remaining()) {
    // What follows "--" is a file by the user's own word, so the search ends there.
    if (arg == "--") break;
    // A lone "-" means standard input and is not an option, hence the length test.
    if (arg.size() > 1 && arg[0] == '-') return arg;
  }
  return "";
}

// CLI11's own messages in the tool's words: lowercase, naming the option
// (or the command whose argument is missing).
std::string FailureMessage(const CLI::App* app, const CLI::Error& error) {
  // Recognises CLI11's errors by their class name and by the wording of their text, so both have
  // to be compared again when the library changes. A message that matches none of the cases falls
  // through to MessageStyle and still appears, just in the library's words.
  const std::string what = error.what();
  const std::string name = error.get_name();
  const std::size_t colon = what.find(": ");
  // CLI11 puts the option before the first ": ", as in "--slot: Value 4 ...". Without a colon the
  // name is empty, which the mismatch case below tests for.
  const std::string option = colon == std::string::npos ? "" : what.substr(0, colon);
  if (name == "ValidationError" && what.find("not in range") != std::string::npos) return RangeMessage(option, what);
  // Has to come before the next test, which reads any other mismatch that names an option as a
  // missing value.
  if (name == "ArgumentMismatch" && what.find(": At Most ") != std::string::npos)
    return option + " is given more than once";
  if (name == "ArgumentMismatch" && !option.empty()) return option + " needs a value";
  // "Could not convert: --pretty = x": a value given to a switch.
  const std::string convert = "Could not convert: ";
  // rfind from position 0 is a test for a prefix. Here the text before the colon is not an
  // option's name, so the option is cut out of the rest instead.
  if (name == "ConversionError" && what.rfind(convert, 0) == 0) {
    const std::string given = what.substr(convert.size());
    // For "--pretty = x" this is 8: the first 8 characters are the option, and 3 more skip " = "
    // to reach x, giving "--pretty takes no value, not x".
    const std::size_t equals = given.find(" = ");
    return given.substr(0, equals) + " takes no value, not " + given.substr(equals + 3);
  }
  if (name == "RequiredError") {
    // "--slot is required", "FILE is required"; a FILE given is missing
    // where it looked like an option ("dump -weird.que").
    const std::string missing = what.substr(0, what.find(' '));
    // With an empty filter CLI11 returns every subcommand, used or not, so the loop has to pick
    // out the one that was parsed.
    for (const CLI::App* command : app->get_subcommands({})) {
      if (!command->parsed()) continue;
      // Looked for before the missing argument is named: in "dump -weird.que" the real trouble is
      // the dash, and "dump needs FILE" would puzzle someone who did give a file.
      if (const std::string unknown = LeftoverOption(*command); !unknown.empty())
        return UnknownOption(command->get_name(), unknown);
      return command->get_name() + " needs " + missing;
    }
    return missing + " is needed";
  }
  return MessageStyle(what);
}

// Defines the whole command line and runs nothing. The program's own settings come first and the
// commands after them, an order AddCommand depends on. The commands must also be added in the
// order in which the help and CommandNames should list them.
void BuildCommandLine(CommandLine& line) {
  CLI::App& app = line.app;
  Options& o = line.options;
  auto formatter = std::make_shared<ToolFormatter>();
  formatter->label("Positionals", "Arguments");
  app.formatter(formatter);
  app.footer(kFooter);
  app.failure_message(FailureMessage);
  // "/home/player/q.que" is a path on every platform: CLI11 takes "/x" for
  // an option on Windows unless told otherwise, and the commands copy this
  // from the program when they are added.
  app.allow_windows_style_options(false);
  // No command at all is let through, because --version stands alone and because Run words the
  // error for a missing command itself. More than one is never accepted.
  app.require_subcommand(0, 1);
  // Unknown words before a command are kept, not refused, and CheckLeftovers turns them into
  // "unknown command" or "unknown option".
  app.allow_extras();
  app.set_help_flag("-h,--help", kHelpHelp);
  // A plain flag, so parsing goes on after it and a --catalogue later on the line still counts
  // when Run prints the lists in use.
  app.add_flag("-V,--version", line.version, "Print the version and the name lists in use, and exit");
  AddCatalogue(&app, o);

  line.dump = AddCommand(line, "dump",
                         "Print each quest as JSON on standard output, one line per file (JSON Lines) with the "
                         "file's path under \"file\"");
  line.dump->footer(kDumpExitStatus);
  AddQuestFiles(line.dump, o, "Read the quest of slot N (1, 2 or 3) of each save-data file");
  line.dump->add_flag("--pretty", o.pretty, "Indent the JSON (a single FILE)");
  line.dump->add_flag("--names", o.names,
                      "Add the catalogue names beside the identifiers (itemName, areaName, monsterName)");
  AddCatalogue(line.dump, o);
  AddFields(line.dump, o);
  AddForce(line.dump, o);
  AddWait(line.dump, o);

  line.apply = AddCommand(line, "apply",
                          "Set every field present in EDITS and save the quest; without FILE, apply each line "
                          "of EDITS (JSON Lines, as dump prints them) to the file and slot it names");
  // Both positionals start out required and EDITS is relaxed below. In "apply edits.jsonl" the one
  // argument therefore fills FILE, although it holds edits; files then has a single entry, and
  // that count is what marks a batch in CheckStandardStreams.
  AddFiles(line.apply, o, {"FILE", "EDITS"},
           {"The quest to edit: a QUE file, or with --slot a save-data file (\"file\" and \"slot\" in EDITS are "
            "then ignored); without FILE, EDITS is a batch",
            "A JSON object with any of the fields dump prints (lists may be longer or shorter), or a JSON Patch "
            "(an array of test, replace, add and remove operations) ('-': standard input); as a batch, JSON Lines, "
            "each line with the \"file\" (and \"slot\") it edits"});
  // Without FILE, EDITS is a batch: JSON Lines, each line naming its file.
  line.apply->get_option("EDITS")->required(false);
  // Optional, and refused by CheckStandardStreams in a batch, where each line names its own slot.
  AddSlot(line.apply, o, "Edit the quest of slot N (1, 2 or 3) of a save-data file");
  AddOutput(line.apply, o, "Save the edited quest as a QUE file OUT instead of in place ('-': standard output)");
  line.apply->add_flag("--dry-run", o.dryRun,
                       "Print the changes the edits make, one a line as diff prints them, and write nothing; exit "
                       "as the apply would (2 where it refuses, with its messages; with --force 0 and its warnings)");
  AddCatalogue(line.apply, o);
  AddFields(line.apply, o);
  AddForce(line.apply, o,
           "; save even when an edit would not be stored because the quest's sections overlap at its field "
           "(the other edits are written, the lost ones named), or when new rows overwrite another part of the "
           "quest (named); write a QUE file to a terminal");
  AddNoBackup(line.apply, o);
  AddQuiet(line.apply, o);
  AddVerbose(line.apply, o);
  AddWait(line.apply, o);
  line.apply->footer(kApplyExitStatus);

  line.extract = AddCommand(line, "extract", "Copy the quest of a save-data slot into a QUE file");
  AddFiles(line.extract, o, {"SAVE"}, {"The save-data file ('-': standard input)"});
  // Required, since a slot left at 0 would mean that SAVE is a QUE file and there would be nothing
  // to extract.
  AddSlot(line.extract, o, "The slot to copy: 1, 2 or 3")->required();
  AddOutput(line.extract, o, "The QUE file to write ('-': standard output)")->required();
  AddForce(line.extract, o, "; write the QUE file to a terminal");
  AddNoBackup(line.extract, o);
  AddQuiet(line.extract, o);
  AddWait(line.extract, o);
  line.extract->footer(kCopyExitStatus);

  line.insert = AddCommand(line, "insert", "Copy the quest of a QUE file into a save-data slot");
  AddFiles(line.insert, o, {"QUE", "SAVE"},
           {"The QUE file to copy ('-': standard input)", "The save-data file to write into"});
  AddSlot(line.insert, o, "The slot to replace: 1, 2 or 3")->required();
  AddForce(line.insert, o);
  AddNoBackup(line.insert, o);
  AddQuiet(line.insert, o);
  AddWait(line.insert, o);
  line.insert->footer(kCopyExitStatus);

  line.diff = AddCommand(line, "diff", "Print the fields that differ between two quests, one a line");
  AddFiles(line.diff, o, {"A", "B"},
           {"The first quest: a QUE file, or with --slot a save-data file ('-': standard input)",
            "The second quest: a QUE file, or with --slot-b a save-data file ('-': standard input)"});
  AddSlot(line.diff, o, "Read A's quest from slot N (1, 2 or 3) of a save-data file");
  // Separate from --slot, so a QUE file can be compared with a slot, or two different slots with
  // each other. It is written out here because AddSlot is tied to --slot and Options::slot.
  line.diff->add_option("--slot-b", o.slotB, "Read B's quest from slot M (1, 2 or 3) of a save-data file")
      ->check(CLI::Range(1, 3).description(""))
      ->type_name("M");
  line.diff->add_flag("--json", o.json,
                      "Print the changes as a JSON Patch (RFC 6902) that apply takes to turn A into B: a test of "
                      "each old value, then a replace of each changed field, the rows only A holds removed and the "
                      "rows only B holds added");
  AddCatalogue(line.diff, o);
  AddForce(line.diff, o);
  AddWait(line.diff, o);
  line.diff->footer("Exit status: 0 the quests are equal, 1 they differ, 2 bad usage or a file that cannot be read.");

  line.check = AddCommand(line, "check",
                          "Print what looks wrong in each quest, one problem a line: identifiers the name lists "
                          "lack, reward groups not adding up to 100, counts of 0, codes no selector offers, an "
                          "empty slot (warnings and notes; nothing is changed)");
  AddQuestFiles(line.check, o, "Check the quest of slot N (1, 2 or 3) of each save-data file");
  line.check->add_flag("--json", o.json, "Print JSON Lines of {\"file\", \"path\", \"severity\", \"message\"} instead");
  AddCatalogue(line.check, o);
  AddForce(line.check, o);
  AddWait(line.check, o);
  line.check->footer("Exit status: 0 no quest has a problem, 1 one has, 2 bad usage or a file that cannot be read.");

  line.layout = AddCommand(line, "layout",
                           "Print which structure owns each byte of the quest, one range a line (offset, length, "
                           "owners), then how many bytes are owned, unknown and overlapping");
  AddFiles(line.layout, o, {"FILE"}, {"A QUE file, or with --slot a save-data file ('-': standard input)"});
  AddSlot(line.layout, o, "Read the quest of slot N (1, 2 or 3) of a save-data file");
  line.layout->add_flag("--json", o.json,
                        "Print JSON Lines of {\"offset\", \"length\", \"owner\"} (each owner's kind and JSON "
                        "Pointer path), then a line with the summary");
  AddForce(line.layout, o);
  AddWait(line.layout, o);
  line.layout->footer(kDumpExitStatus);

  line.list = AddCommand(line, "list",
                         "Print one row per quest of the QUE files and save-data files in each FOLDER (a save-data "
                         "file gives a row for each of its three slots): file, slot, quest number, star level, "
                         "contract fee, time limit in minutes, problem count, name and main monsters; a file that "
                         "gives no quest is a row saying why");
  // Bound directly to files, without --slot: a save-data file gives rows for its slots, so there
  // is none to choose.
  line.list
      ->add_option("FOLDER", o.files,
                   "Folders whose files are listed (not their subfolders nor hidden files), or single files")
      ->required()
      ->type_name("");
  line.list->add_flag("--json", o.json,
                      "Print JSON Lines of {\"file\", \"slot\", \"questNumber\", \"starLevel\", "
                      "\"contractFee\", \"timeLimit\", \"texts\", \"problems\"} instead; a file that gives no "
                      "quest as {\"file\", \"error\"}, an empty slot with \"noQuest\": true");
  AddCatalogue(line.list, o);
  AddWait(line.list, o);
  line.list->footer(
      "Exit status: 0 done, 1 a folder or file cannot be read or gives no quest (its row says why; the others "
      "are listed), 2 bad usage.");
  line.backups = AddCommand(line, "backups",
                            "Print the backups the tool and the editor kept of FILE, newest first, one a line: the "
                            "backup's path, when it was made (UTC), its size and the quest number and name it holds "
                            "(at slot N of a save-data file)");
  AddFiles(line.backups, o, {"FILE"}, {"A QUE file, or with --slot a save-data file (it need not exist any more)"});
  AddSlot(line.backups, o, "Read each backup's quest from slot N (1, 2 or 3)");
  line.backups->add_flag("--json", o.json,
                         "Print JSON Lines of {\"path\", \"time\", \"size\", \"questNumber\", \"questName\"} "
                         "instead (null where a backup holds no such slot)");
  line.backups->footer(kDumpExitStatus);

  line.restore = AddCommand(line, "restore",
                            "Put the quest of BACKUP back into FILE (with --slot N into that slot, from the "
                            "backup's slot N; the rest of a save-data file stays as it is), byte for byte, through "
                            "the same save as insert: FILE as it is now is backed up first");
  // FILE comes first and BACKUP second, the same order in which files holds them.
  AddFiles(
      line.restore, o, {"FILE", "BACKUP"},
      {"The file to restore: a QUE file, or with --slot a save-data file", "A backup of FILE, as backups lists them"});
  AddSlot(line.restore, o, "Restore slot N (1, 2 or 3) of a save-data file");
  line.restore->add_flag("--dry-run", o.dryRun,
                         "Print the changes the restore makes, one a line as diff prints them, and write nothing");
  AddForce(line.restore, o, "; restore a backup made of another file (or named as none of FILE's)");
  AddNoBackup(line.restore, o);
  AddQuiet(line.restore, o);
  AddWait(line.restore, o);
  line.restore->footer(kCopyExitStatus);

  // Takes no positional arguments, so files stays empty and a stray word is reported as "new takes
  // 0 file arguments, got 1".
  line.newQuest = AddCommand(line, "new",
                             "Write a new QUE file OUT from a template: the sample, or a QUE file of the templates "
                             "folders (~/.local/share/orba2_quest/templates, then the installed ones) named without "
                             "\".que\", or any QUE file's path");
  line.newQuest->add_option("--template", o.templateName, "The template's name or a QUE file (default: sample)")
      ->type_name("T");
  AddOutput(line.newQuest, o,
            "The QUE file to write; an existing one is refused without --force ('-': standard output)")
      ->required();
  AddForce(line.newQuest, o, "; replace an existing file OUT (backed up first); write the QUE file to a terminal");
  AddNoBackup(line.newQuest, o);
  AddQuiet(line.newQuest, o);
  AddWait(line.newQuest, o);
  line.newQuest->footer(kCopyExitStatus);

  line.merge = AddCommand(line, "merge",
                          "Merge into OURS the changes THEIRS made to BASE, field by field: a change made on one "
                          "side is taken, the same change on both once; different changes to one field, text or "
                          "list's row count are conflicts, printed as JSON Lines ({\"path\", \"base\", \"ours\", "
                          "\"theirs\"}, \"rowCount\" for a list) with nothing written unless --ours or --theirs "
                          "decides them. OURS is saved as apply saves it");
  // The order BASE, OURS, THEIRS fixes the indices; CheckStandardStreams reads files[1] as OURS,
  // the quest that is saved.
  AddFiles(line.merge, o, {"BASE", "OURS", "THEIRS"},
           {"The common ancestor: a QUE file, or with --slot-base a save-data file ('-': standard input)",
            "The quest merged into and saved: a QUE file, or with --slot a save-data file ('-': standard input, "
            "with --output or --json)",
            "The other quest: a QUE file, or with --slot-theirs a save-data file ('-': standard input)"});
  // The plain --slot belongs to OURS, the side that gets written; the other two files have options
  // of their own, so the three may be of different kinds.
  AddSlot(line.merge, o, "Merge into and save the quest of slot N (1, 2 or 3) of the save-data file OURS");
  line.merge->add_option("--slot-base", o.slotBase, "Read BASE's quest from slot N (1, 2 or 3) of a save-data file")
      ->check(CLI::Range(1, 3).description(""))
      ->type_name("N");
  line.merge
      ->add_option("--slot-theirs", o.slotTheirs, "Read THEIRS' quest from slot N (1, 2 or 3) of a save-data file")
      ->check(CLI::Range(1, 3).description(""))
      ->type_name("N");
  AddOutput(line.merge, o, "Save the merged quest as a QUE file OUT instead of into OURS ('-': standard output)");
  line.merge->add_flag("--json", o.json,
                       "Print the merged quest as JSON, as dump prints it (without \"file\"), and write nothing");
  // Nothing in the parser keeps --ours and --theirs apart; CheckStandardStreams refuses the pair.
  line.merge->add_flag("--ours", o.takeOurs, "Decide every conflict for OURS");
  line.merge->add_flag("--theirs", o.takeTheirs, "Decide every conflict for THEIRS");
  line.merge->add_flag("--dry-run", o.dryRun,
                       "Print the changes the merge makes to OURS, one a line as diff prints them, and write "
                       "nothing; exit as the merge would");
  AddCatalogue(line.merge, o);
  AddForce(line.merge, o, "; save even when the save would change more than the merge (as apply --force)");
  AddNoBackup(line.merge, o);
  AddQuiet(line.merge, o);
  AddVerbose(line.merge, o);
  AddWait(line.merge, o);
  line.merge->footer(
      "Exit status: 0 merged (a dry run or --json: the merge would write), 1 conflicts left undecided (nothing\n"
      "written), or a file cannot be opened, read or written (or is in use, or was changed by another program),\n"
      "2 bad usage, a file of the other kind, a merged value OURS cannot hold, or a save apply refuses,\n"
      "3 (a save) the file may hold part of the new block: see the backup named.");
  line.survey = AddCommand(line, "survey",
                           "Over the quests given (QUE files, the three slots of save-data files, the files of "
                           "folders), print each range of bytes that no structure owns in any of them, one a line: "
                           "its offset and length, how many quests hold another value than the most common one, "
                           "the values with their counts, the ranges that differ in the same quests and the "
                           "header fields that tell apart the same quests or fix its value; first a line with "
                           "the counts");
  line.survey
      ->add_option("FILE", o.files,
                   "QUE files, save-data files (each of its slots) or folders of them; empty slots are "
                   "left out")
      ->required()
      ->type_name("");
  line.survey->add_flag("--json", o.json,
                        "Print JSON Lines of {\"offset\", \"length\", \"differing\", \"values\", "
                        "\"together\", \"fields\"}, then a line with the summary");
  AddWait(line.survey, o);
  line.survey->footer(
      "Exit status: 0 done, 1 a folder or file cannot be read or gives no quest (the others are surveyed), 2 bad "
      "usage.");

  line.schema = AddCommand(line, "schema", "Print the JSON Schema (draft 2020-12) of what dump prints");
  line.schema->footer(kSchemaExitStatus);

  line.completion = AddCommand(line, "completion",
                               "Print the completion script of SHELL (bash, zsh or fish) for this program's "
                               "commands and options; the package installs them where each shell looks");
  // The value is checked against kCompletionShells during the parse, so a shell that is not in
  // that list does not reach CompletionScript.
  line.completion->add_option("SHELL", line.shell, "bash, zsh or fish")
      ->required()
      ->check(CLI::IsMember(kCompletionShells).description(""))
      ->type_name("");
  line.completion->footer("Exit status: 0 done, 2 bad usage.");
}

// What the parser left over: an option no command knows, or one file too
// many. CLI11 keeps the "--" that ends the options among them; what follows
// it is a file, whatever it looks like.
void CheckLeftovers(const CLI::App& command, std::size_t filesTaken, bool topLevel) {
  // remaining() holds what this one app could not place; leftovers of a subcommand are not among
  // those of the program, which is why Run calls this once for each.
  std::vector<std::string> left = command.remaining();
  // Without a "--" this is the end of the vector, and the loop then looks at every leftover.
  const auto end = std::find(left.begin(), left.end(), "--");
  for (auto arg = left.begin(); arg != end; ++arg) {
    if (arg->size() > 1 && (*arg)[0] == '-') UsageError(UnknownOption(topLevel ? "" : command.get_name(), *arg));
  }
  // Removes the separator so that it does not count as a file. A second "--" after it stays and
  // counts as one.
  if (end != left.end()) left.erase(end);
  if (left.empty()) return;
  // A word the program could not place stands where a command belongs: "dmup q.que" gives "unknown
  // command 'dmup'".
  if (topLevel) UsageError("unknown command '" + left.front() + "'");
  // filesTaken is how many files the parser accepted, not a fixed limit. For "insert a b c" two
  // were taken and one is left over, so the text says that insert takes 2 file arguments, got 3.
  UsageError(command.get_name() + " takes " + std::to_string(filesTaken) + " file argument" +
             (filesTaken == 1 ? "" : "s") + ", got " + std::to_string(filesTaken + left.size()));
}

// Standard input can be read once, and a quest saved in place needs a file.
void CheckStandardStreams(const CommandLine& line) {
  // Runs after a successful parse: the required positionals have then filled files, so the indices
  // used below exist for the commands they are used with.
  const Options& o = line.options;
  std::size_t inputs = 0;
  for (const std::string& file : o.files) inputs += file == "-" ? 1 : 0;
  if (inputs > 1) UsageError("standard input ('-') can be given only once");
  // A single file for apply means that FILE was left out and the entry is EDITS.
  const bool batch = line.apply->parsed() && o.files.size() == 1;
  if (batch && (o.slot != 0 || !o.output.empty())) {
    UsageError(
        "apply without FILE edits the file (and slot) each line of EDITS names: leave out --slot and "
        "--output");
  }
  // In a batch files[0] is EDITS, which may well come from standard input, so the batch is left
  // out of this test.
  if (line.apply->parsed() && !batch && o.files[0] == "-" && o.output.empty()) {
    UsageError("apply saves in place: a quest read from standard input needs --output");
  }
  if (line.merge->parsed()) {
    if (o.takeOurs && o.takeTheirs) UsageError("--ours and --theirs exclude each other");
    if (o.json && !o.output.empty()) UsageError("--json prints the merged quest: leave out --output");
    // With --json or --dry-run merge does not save into OURS, so standard input is good enough
    // there.
    if (o.files[1] == "-" && o.output.empty() && !o.json && !o.dryRun) {
      UsageError("merge saves into OURS: a quest read from standard input needs --output or --json");
    }
  }
  if (line.insert->parsed() && o.files[1] == "-") UsageError("insert writes into SAVE, which must be a file");
  // The cases in which the bytes of a QUE file can go to standard output. A dry run prints text,
  // and merge with --json cannot get here with an output, as the two were refused together above.
  const bool writesBlock = ((line.apply->parsed() || line.merge->parsed()) && !o.dryRun) || line.extract->parsed() ||
                           line.newQuest->parsed();
  if (writesBlock && o.output == "-" && orba::platform::StandardOutputIsTerminal() && !o.force) {
    UsageError(
        "--output -: standard output is a terminal, and a QUE file is binary; redirect it (> FILE, | "
        "command) or give --force");
  }
}

// The name lists: built in, or files from --catalogue DIR and the data
// folders. A refused file is told and the built-in list is used.
CatalogueStatus LoadNameLists(const Options& options) {
  // Run calls this for --version and for commands that show names; it does not report refusals
  // itself but leaves them in the returned status.
  CatalogueSearch search;
  search.folder = PathFromText(options.catalogue);
  return LoadCatalogues(search);
}

void TellRefusedNameLists(const CatalogueStatus& status) {
  // Goes through Tell, so --quiet hides these lines, provided that the verbosity was set before
  // this is called.
  for (const CatalogueRefusal& refusal : status.refusals) {
    Tell("name list refused, the built-in one is used: " + RefusalText(refusal));
  }
}

// The first line is what man pages made from it take as the version.
std::string VersionText(const CatalogueStatus& status) {
  return std::string(kProgram) + " (ORBA2_QUEST) " + kProgramVersion + "\n" + kCopyrightNotice + "\n" + kLicenceNotice +
         "\n\n" + DescribeCatalogues(status);
}

// Commands that show names load the lists first.
bool ShowsNames(const CommandLine& line) {
  // apply checks the names a dump wrote against the same lists dump used.
  return (line.dump->parsed() && line.options.names) || line.apply->parsed() || line.diff->parsed() ||
         line.check->parsed() || line.list->parsed() || line.merge->parsed();
}

// "dump, apply, … or completion": the commands, as a sentence names them.
std::string CommandNames(const CLI::App& program) {
  // With an empty filter this returns the commands in the order they were added, whether or not
  // they were used.
  const std::vector<const CLI::App*> commands = program.get_subcommands({});
  std::string names;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // No separator before the first name, " or " before the last, a comma between the others:
    // three names read "a, b or c". The test for the first comes first, so a single command gets
    // no " or ".
    names += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + commands[i]->get_name();
  }
  return names;
}

// "help" is --help and "help COMMAND" is COMMAND --help: the arguments to
// parse instead.
std::vector<std::string> HelpArguments(const CommandLine& line, const std::vector<std::string>& args) {
  // args[0] is the program, so the word counts just when it is the first argument; "dump help"
  // still reads a file called help.
  if (args.size() < 2 || args[1] != "help") return args;
  // The program and "help" itself are not counted: "help dump apply" has four entries and is
  // reported as two commands.
  if (args.size() > 3) UsageError("help takes one command, got " + std::to_string(args.size() - 2));
  if (args.size() == 2) return {args[0], "--help"};
  // Checked here against the commands that exist, so that "help dmup" names the wrong word instead
  // of failing later over --help.
  const auto commands = line.app.get_subcommands({});
  const bool known = std::any_of(commands.begin(), commands.end(),
                                 [&](const CLI::App* command) { return command->get_name() == args[2]; });
  if (!known) UsageError("unknown command '" + args[2] + "'");
  return {args[0], args[2], "--help"};
}

// Takes a command line from its arguments to an exit code: build the parser, rewrite "help",
// parse, refuse what is left over or does not fit together, load what the command needs, then run
// it. Usage errors leave by way of UsageError and are printed in main, so the checks need no
// return values.
int Run(int argc, char** argv) {
  CommandLine line;
  BuildCommandLine(line);
  if (argc <= 1) {
    std::fputs(kShortUsage, stderr);
    return kExitUsage;
  }
  std::vector<std::string> args = HelpArguments(line, std::vector<std::string>(argv, argv + argc));
  std::vector<char*> pointers;
  // The pointers refer into args, so that vector must not change or go away before the parse is
  // done.
  for (std::string& arg : args) pointers.push_back(arg.data());
  try {
    line.app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a kind of ParseError, so its handler has to stand first or --help
    // would be reported as an error. app.help() gives the help of the command that was parsed, if
    // there is one, so this also serves "dump --help".
    PrintToStdout(line.app.help());
    return kExitDone;
  } catch (const CLI::ParseError& error) {
    UsageError(FailureMessage(&line.app, error));
  }
  // Comes before the version and the missing-command check, so a mistyped word is named instead of
  // being passed over or reported as no command.
  CheckLeftovers(line.app, 0, true);
  if (line.version) {
    PrintToStdout(VersionText(LoadNameLists(line.options)));
    return kExitDone;
  }
  // Without a filter CLI11 returns the commands that were parsed, not all of them; at most one is
  // possible here.
  const std::vector<CLI::App*> commands = line.app.get_subcommands();
  if (commands.empty()) UsageError("a command is needed: " + CommandNames(line.app));
  // front() is valid because the line before has ended the run when there is no command. This has
  // to come before CheckStandardStreams, so that a surplus file is reported before the files are
  // judged by position.
  CheckLeftovers(*commands.front(), line.options.files.size(), false);
  CheckStandardStreams(line);
  if (line.options.quiet && line.options.verbose) UsageError("--quiet and --verbose exclude each other");
  // Must come before the name lists and field files are loaded, since what they tell on stderr
  // depends on it.
  SetVerbosity(line.options.quiet ? Verbosity::Quiet : line.options.verbose ? Verbosity::Verbose : Verbosity::Normal);
  // The other commands skip the loading, so a refused name list does not add lines to their
  // stderr.
  if (ShowsNames(line)) TellRefusedNameLists(LoadNameLists(line.options));
  // The commands that show or set named fields read the field files first.
  if (line.dump->parsed() || line.apply->parsed()) line.options.userFields = LoadUserFields(line.options.fieldFiles);

  // Parsing and loading are finished; from here on the commands get the options as constants.
  const Options& o = line.options;
  if (line.dump->parsed()) return Dump(o);
  if (line.apply->parsed()) return Apply(o);
  if (line.extract->parsed()) return Extract(o);
  if (line.insert->parsed()) return Insert(o);
  if (line.diff->parsed()) return Diff(o);
  if (line.check->parsed()) return Check(o);
  if (line.layout->parsed()) return Layout(o);
  if (line.list->parsed()) return List(o);
  if (line.backups->parsed()) return Backups(o);
  if (line.restore->parsed()) return Restore(o);
  if (line.newQuest->parsed()) return New(o);
  if (line.survey->parsed()) return Survey(o);
  if (line.completion->parsed()) {
    // Answered here and not in a command function, because the script is made from the parser
    // itself, which the commands never see.
    PrintToStdout(CompletionScript(line.app, line.shell, SummaryOf));
    return kExitDone;
  }
  if (line.merge->parsed()) return Merge(o);
  // Reached when none of the tests above matched, which leaves schema. A new command needs its own
  // test above this line, or it would print the schema.
  return Schema(o);
}

}  // namespace
}  // namespace orba::tool

int main(int argc, char** argv) {
  using namespace orba::tool;
  // A file-size limit makes a write fail (reported, exit 1) instead of
  // killing the process halfway through a save.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // UsageError and the commands end a run by throwing, so every exit code other than a returned
  // one is decided in the handlers below.
  try {
    // Copies that can be written to, which stay alive until Run returns, as Run is called inside
    // this block.
    std::vector<std::string> arguments = orba::platform::ProgramArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    // Ends the array with a null pointer, as argv itself ends.
    pointers.push_back(nullptr);
    // Run gets the original argc, so ProgramArguments has to return one string for each argument
    // that argc counts.
    return Run(argc, pointers.data());
  } catch (const ToolError& error) {
    // ToolError does not derive from std::exception, so it needs this handler of its own, which
    // keeps the exit code chosen where it was thrown.
    Note(error.message);
    return error.exitCode;
  } catch (const std::exception& error) {
    // Other exceptions carry no exit code and end as a file error, 1.
    Note(error.what());
    return kExitFile;
  }
}
