// orba2_questtool: dump a quest as JSON, apply JSON edits to it, and copy a
// quest between a QUE file and a slot of a save-data file. Reading, decoding,
// encoding and saving go through the same core code as the editor.
//
// Exit codes: 0 done; 1 a file cannot be opened, read or written; 2 bad usage
// or bad edits.

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "codec/QuestCodec.h"
#include "quest/QuestFile.h"
#include "quest/QuestModel.h"
#include "tools/QuestJson.h"

namespace {

constexpr const char* kProgram = "orba2_questtool";
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage:\n"
    "  orba2_questtool dump FILE [--slot N]\n"
    "  orba2_questtool apply FILE EDITS.json [--slot N] [--output OUT]\n"
    "  orba2_questtool extract SAVE --slot N --output OUT.que\n"
    "  orba2_questtool insert QUE SAVE --slot N\n"
    "  orba2_questtool --help\n"
    "\n"
    "  dump     print the quest as JSON on standard output\n"
    "  apply    set every field present in EDITS.json and save the quest: to OUT\n"
    "           as a QUE file with --output, otherwise back in place\n"
    "  extract  copy the quest of a save-data slot into a QUE file\n"
    "  insert   copy the quest of a QUE file into a save-data slot\n"
    "\n"
    "With --slot 1, 2 or 3 the file is a save-data file and the quest is that\n"
    "slot; without it the file is a QUE file.\n"
    "\n"
    "Exit status: 0 done, 1 a file cannot be opened, read or written,\n"
    "2 bad usage or bad edits.\n";

// Ends the command with an exit code and a message for stderr.
struct ToolError {
  int exitCode;
  std::string message;
};

[[noreturn]] void UsageError(const std::string& message) {
  throw ToolError{kExitUsage, message + "\nTry '" + std::string(kProgram) + " --help'."};
}

[[noreturn]] void FileFailure(const orba::FileError& error) { throw ToolError{kExitFile, error.message}; }

struct Arguments {
  std::string command;
  std::vector<std::string> files;
  std::optional<int> slot;
  std::optional<std::string> output;
};

int ParseSlot(const std::string& text) {
  if (text == "1" || text == "2" || text == "3") return text[0] - '0';
  UsageError("--slot takes 1, 2 or 3, not '" + text + "'");
}

Arguments ParseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  parsed.command = args.at(0);
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--slot" || arg == "--output") {
      if (i + 1 == args.size()) UsageError(arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--slot") {
        if (parsed.slot) UsageError("--slot is given twice");
        parsed.slot = ParseSlot(value);
      } else {
        if (parsed.output) UsageError("--output is given twice");
        parsed.output = value;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      UsageError("unknown option '" + arg + "'");
    } else {
      parsed.files.push_back(arg);
    }
  }
  return parsed;
}

struct CommandShape {
  const char* name;
  std::size_t files;
  bool slotAllowed, slotRequired, outputAllowed, outputRequired;
};

constexpr CommandShape kCommands[] = {
    {"dump", 1, true, false, false, false},
    {"apply", 2, true, false, true, false},
    {"extract", 1, true, true, true, true},
    {"insert", 2, true, true, false, false},
};

void CheckShape(const Arguments& args) {
  for (const CommandShape& shape : kCommands) {
    if (args.command != shape.name) continue;
    if (args.files.size() != shape.files) {
      UsageError(args.command + " takes " + std::to_string(shape.files) + " file argument" +
                 (shape.files == 1 ? "" : "s") + ", got " + std::to_string(args.files.size()));
    }
    if (shape.slotRequired && !args.slot) UsageError(args.command + " needs --slot N");
    if (!shape.slotAllowed && args.slot) UsageError(args.command + " takes no --slot");
    if (shape.outputRequired && !args.output) UsageError(args.command + " needs --output FILE");
    if (!shape.outputAllowed && args.output) UsageError(args.command + " takes no --output");
    return;
  }
  UsageError("unknown command '" + args.command + "'");
}

std::size_t SlotOffset(const std::optional<int>& slot) { return slot ? orba::kSlotOffsets[*slot] : 0; }

orba::QuestFileHandle OpenForReading(const std::string& path) {
  orba::FileError error;
  orba::QuestFileHandle file = orba::OpenQuestFileForReading(path, error);
  if (!file) FileFailure(error);
  return file;
}

orba::QuestFileHandle OpenForWriting(const std::string& path, bool queFile) {
  orba::FileError error;
  orba::QuestFileHandle file = orba::OpenQuestFileForWriting(path, queFile, error);
  if (!file) FileFailure(error);
  return file;
}

orba::QuestImage ReadImage(orba::QuestFile& file, std::size_t offset) {
  orba::FileError error;
  orba::QuestImage image{};
  if (!orba::ReadQuestImage(file, offset, image, error)) FileFailure(error);
  return image;
}

void WriteImage(orba::QuestFile& file, std::size_t offset, const orba::QuestImage& image) {
  orba::FileError error;
  if (!orba::WriteQuestImage(file, offset, image, error)) FileFailure(error);
}

orba::QuestImage ReadImageFrom(const std::string& path, std::size_t offset) {
  orba::QuestFileHandle file = OpenForReading(path);
  return ReadImage(*file, offset);
}

// The editor's load: reset, take the bytes read, decode.
void DecodeLoaded(const orba::QuestImage& bytesRead, orba::QuestImage& image, orba::QuestModel& model) {
  orba::PrepareForLoad(model, image);
  image = bytesRead;
  orba::DecodeQuestImage(image, model);
}

void PrintToStdout(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    throw ToolError{kExitFile, std::string("Cannot write standard output: ") + std::strerror(errno)};
  }
}

int Dump(const Arguments& args) {
  orba::QuestImage image{};
  orba::QuestModel model;
  DecodeLoaded(ReadImageFrom(args.files[0], SlotOffset(args.slot)), image, model);
  PrintToStdout(orba::QuestToJson(model).dump(2, ' ', false, orba::Json::error_handler_t::replace) + "\n");
  return 0;
}

std::string ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw ToolError{kExitFile, "Cannot open \"" + path + "\": " + std::strerror(errno)};
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  const int err = errno;
  std::fclose(file);
  if (failed) throw ToolError{kExitFile, "Cannot read \"" + path + "\": " + std::strerror(err)};
  return text;
}

orba::Json ReadEdits(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  try {
    return orba::Json::parse(text);
  } catch (const orba::Json::parse_error& e) {
    throw ToolError{kExitUsage, "\"" + path + "\" is not valid JSON: " + e.what()};
  }
}

void ApplyEdits(const orba::Json& edits, const std::string& editsPath, orba::QuestModel& model,
                orba::QuestTexts& texts) {
  texts = model.loadedTexts;
  if (auto error = orba::ApplyQuestEdits(edits, model, texts)) {
    const std::string where = error->path.empty() ? "the document" : error->path;
    throw ToolError{kExitUsage, "\"" + editsPath + "\": " + where + ": " + error->message + "; nothing was written"};
  }
}

// The editor's save into the block that was read. A changed text that does
// not fit its room refuses the whole save.
orba::QuestImage Encode(const orba::QuestImage& image, const orba::QuestModel& model, const orba::QuestTexts& texts) {
  orba::QuestImage encoded = image;
  if (auto error = orba::EncodeQuestImage(encoded, model, texts)) {
    const std::string room = error->room == 0 ? "this quest has no room for it (room 0 bytes)"
                                              : "its room holds " + std::to_string(error->room) +
                                                    " bytes with the terminator";
    throw ToolError{kExitUsage, std::string("texts.") + orba::TextKey(error->slot) + ": the new text is " +
                                    std::to_string(error->length) + " bytes of UTF-8, but " + room +
                                    "; nothing was written"};
  }
  return encoded;
}

// A QUE apply in place must not create the file it was to edit.
void RequireExistingFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    throw ToolError{kExitFile, "Cannot open \"" + path + "\": " + std::strerror(errno)};
  }
}

int Apply(const Arguments& args) {
  const std::string& questPath = args.files[0];
  const std::string& editsPath = args.files[1];
  const orba::Json edits = ReadEdits(editsPath);
  const std::size_t offset = SlotOffset(args.slot);

  // In place, one locked handle serves the read and the write.
  orba::QuestFileHandle target;
  orba::QuestImage bytesRead{};
  if (args.output) {
    bytesRead = ReadImageFrom(questPath, offset);
  } else {
    if (!args.slot) RequireExistingFile(questPath);
    target = OpenForWriting(questPath, !args.slot);
    bytesRead = ReadImage(*target, offset);
  }

  orba::QuestImage image{};
  orba::QuestModel model;
  DecodeLoaded(bytesRead, image, model);
  orba::QuestTexts texts;
  ApplyEdits(edits, editsPath, model, texts);
  const orba::QuestImage encoded = Encode(image, model, texts);

  if (args.output) {
    target = OpenForWriting(*args.output, true);
    WriteImage(*target, 0, encoded);
  } else {
    WriteImage(*target, offset, encoded);
  }
  return 0;
}

// extract and insert copy the 26,640 bytes as they are, with no decode.
int Extract(const Arguments& args) {
  const orba::QuestImage image = ReadImageFrom(args.files[0], SlotOffset(args.slot));
  orba::QuestFileHandle out = OpenForWriting(*args.output, true);
  WriteImage(*out, 0, image);
  return 0;
}

int Insert(const Arguments& args) {
  const orba::QuestImage image = ReadImageFrom(args.files[0], 0);
  orba::QuestFileHandle save = OpenForWriting(args.files[1], false);
  WriteImage(*save, SlotOffset(args.slot), image);
  return 0;
}

int Run(const std::vector<std::string>& argList) {
  if (argList.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  for (const std::string& arg : argList) {
    if (arg == "--help" || arg == "-h") {
      PrintToStdout(kUsage);
      return 0;
    }
  }
  const Arguments args = ParseArguments(argList);
  CheckShape(args);
  if (args.command == "dump") return Dump(args);
  if (args.command == "apply") return Apply(args);
  if (args.command == "extract") return Extract(args);
  return Insert(args);
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes a write fail (reported, exit 1) instead of
  // killing the process halfway through a save.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ToolError& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.message.c_str());
    return error.exitCode;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
    return kExitFile;
  }
}
