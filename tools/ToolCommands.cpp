#include "tools/ToolCommands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "codec/QuestCodec.h"
#include "quest/QuestFile.h"
#include "quest/QuestModel.h"
#include "tools/EditsInput.h"
#include "tools/FileKindChecks.h"
#include "tools/QuestJson.h"
#include "tools/QuestSchema.h"

namespace orba::tool {

void UsageError(const std::string& message) {
  throw ToolError{kExitUsage, message + "\nTry '" + std::string(kProgram) + " --help'."};
}

namespace {

constexpr const char* kStandardStream = "-";

[[noreturn]] void FileFailure(const FileError& error) { throw ToolError{kExitFile, error.message}; }

[[noreturn]] void ErrnoFailure(const std::string& what, const std::string& path, int err) {
  throw ToolError{kExitFile, what + " \"" + path + "\": " + std::strerror(err)};
}

std::size_t SlotOffset(int slot) { return kSlotOffsets[slot]; }

QuestFileHandle OpenForReading(const std::string& path) {
  FileError error;
  QuestFileHandle file = OpenQuestFileForReading(path, error);
  if (!file) FileFailure(error);
  return file;
}

QuestFileHandle OpenForWriting(const std::string& path, bool queFile) {
  FileError error;
  QuestFileHandle file = OpenQuestFileForWriting(path, queFile, error);
  if (!file) FileFailure(error);
  return file;
}

QuestImage ReadImage(QuestFile& file, std::size_t offset) {
  FileError error;
  QuestImage image{};
  if (!ReadQuestImage(file, offset, image, error)) FileFailure(error);
  return image;
}

void WriteImage(QuestFile& file, std::size_t offset, const QuestImage& image) {
  FileError error;
  if (!WriteQuestImage(file, offset, image, error)) FileFailure(error);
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
  if (std::ferror(stdin)) ErrnoFailure("Cannot read", "standard input", errno);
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

// The size of the file the handle holds, for the kind check.
std::int64_t SizeOf(const std::string& path) {
  const std::optional<PathInfo> info = LookAt(path);
  if (!info) ErrnoFailure("Cannot open", path, errno);
  return info->size;
}

// A quest read from a file (QUE, or a slot of a save-data file) or from
// standard input, after the check of the file's kind.
QuestImage ReadQuest(const std::string& path, int slot, bool force) {
  if (path == kStandardStream) {
    const std::string bytes = ReadStandardInput(StandardInputNeeded(slot));
    CheckQuestSource("standard input", static_cast<std::int64_t>(bytes.size()), slot, force);
    return ImageAt(bytes, SlotOffset(slot));
  }
  QuestFileHandle file = OpenForReading(path);
  CheckQuestSource(path, SizeOf(path), slot, force);
  return ReadImage(*file, SlotOffset(slot));
}

std::optional<PathInfo> SourceInfo(const std::string& path) {
  return path == kStandardStream ? std::nullopt : LookAt(path);
}

// The editor's load: reset, take the bytes read, decode.
void DecodeLoaded(const QuestImage& bytesRead, QuestImage& image, QuestModel& model) {
  PrepareForLoad(model, image);
  image = bytesRead;
  DecodeQuestImage(image, model);
}

void WriteToStdout(const void* data, std::size_t size) {
  if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0) {
    throw ToolError{kExitFile, std::string("Cannot write standard output: ") + std::strerror(errno)};
  }
}

bool IsPatch(const Json& edits) { return edits.is_array(); }

// EDITS is an object of fields, or a JSON Patch (an array of operations).
void ApplyEdits(const Json& edits, const std::string& editsPath, QuestModel& model, QuestTexts& texts) {
  texts = model.loadedTexts;
  const auto error = IsPatch(edits) ? ApplyQuestPatch(edits, model, texts) : ApplyQuestEdits(edits, model, texts);
  if (error) {
    const std::string where = error->path.empty() ? "the document" : error->path;
    throw ToolError{kExitUsage,
                    "\"" + EditsName(editsPath) + "\": " + where + ": " + error->message + "; nothing was written"};
  }
}

// The editor's save into the block that was read: only the bytes the edits
// change. A changed text that does not fit its room refuses the whole save.
QuestImage Encode(const QuestImage& image, const QuestModel& loaded, const QuestModel& model,
                  const QuestTexts& texts) {
  QuestImage encoded = image;
  if (auto error = EncodeQuestEdits(encoded, loaded, loaded.loadedTexts, model, texts)) {
    const std::string room = error->room == 0 ? "this quest has no room for it (room 0 bytes)"
                                              : "its room holds " + std::to_string(error->room) +
                                                    " bytes with the terminator";
    throw ToolError{kExitUsage, std::string("texts.") + TextKey(error->slot) + ": the new text is " +
                                    std::to_string(error->length) + " bytes of UTF-8, but " + room +
                                    "; nothing was written"};
  }
  return encoded;
}

// A block written as a QUE file to `output`: a file, or standard output.
void WriteQueOutput(const std::string& output, const QuestImage& image) {
  if (output == kStandardStream) return WriteToStdout(image.data(), image.size());
  QuestFileHandle target = OpenForWriting(output, true);
  WriteImage(*target, 0, image);
}

}  // namespace

void PrintToStdout(std::string_view text) { WriteToStdout(text.data(), text.size()); }

namespace {

std::string DumpOne(const std::string& path, const Options& options) {
  QuestImage image{};
  QuestModel model;
  DecodeLoaded(ReadQuest(path, options.slot, options.force), image, model);
  if (!options.pretty) return QuestDumpLine(path, model, options.names);
  Json quest = Json::object();
  quest["file"] = path;
  quest.update(QuestToJson(model, options.names));
  return quest.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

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
      std::fprintf(stderr, "%s: %s\n", kProgram, error.message.c_str());
      exitCode = std::max(exitCode, error.exitCode);
      continue;
    }
    PrintToStdout(line);
  }
  return exitCode;
}

int Apply(const Options& options) {
  const std::string& questPath = options.files[0];
  const std::string& editsPath = options.files[1];
  const Json edits = ReadEditsFile(editsPath);
  const std::size_t offset = SlotOffset(options.slot);
  const bool inPlace = options.output.empty();

  // In place, one locked handle serves the read and the write. A QUE apply
  // must not create the file it was to edit.
  QuestFileHandle target;
  QuestImage bytesRead{};
  if (inPlace) {
    if (!LookAt(questPath)) ErrnoFailure("Cannot open", questPath, errno);
    target = OpenForWriting(questPath, options.slot == 0);
    CheckQuestSource(questPath, SizeOf(questPath), options.slot, options.force);
    bytesRead = ReadImage(*target, offset);
  } else {
    CheckQueTarget(options.output, SourceInfo(questPath),
                   options.slot == 0 ? "give --output another file name"
                                     : "leave out --output to save into " + std::string("slot ") +
                                           std::to_string(options.slot) + " in place, or give another file name",
                   options.force);
    bytesRead = ReadQuest(questPath, options.slot, options.force);
  }

  QuestImage image{};
  QuestModel model;
  DecodeLoaded(bytesRead, image, model);
  const QuestModel loaded = model;
  QuestTexts texts;
  ApplyEdits(edits, editsPath, model, texts);
  const QuestImage encoded = Encode(image, loaded, model, texts);

  if (inPlace) {
    WriteImage(*target, offset, encoded);
  } else {
    WriteQueOutput(options.output, encoded);
  }
  return kExitDone;
}

// extract and insert copy the 26,640 bytes as they are, with no decode.
int Extract(const Options& options) {
  const std::string& save = options.files[0];
  CheckQueTarget(options.output, SourceInfo(save), "give --output the name of a QUE file", options.force);
  WriteQueOutput(options.output, ReadQuest(save, options.slot, options.force));
  return kExitDone;
}

int Schema(const Options&) {
  PrintToStdout(QuestSchemaText());
  return kExitDone;
}

int Insert(const Options& options) {
  const std::string& que = options.files[0];
  CheckSlotTarget(options.files[1], SourceInfo(que), options.slot, options.force);
  const QuestImage image = ReadQuest(que, 0, options.force);
  QuestFileHandle save = OpenForWriting(options.files[1], false);
  WriteImage(*save, SlotOffset(options.slot), image);
  return kExitDone;
}

}  // namespace orba::tool
