/*
 * Expands paths into files and turns each file into rows that hold a quest's values, its stored
 * texts and its problem count. ReadLibraryBlocks classifies a file, opens it and copies out its
 * raw blocks; ReadLibraryFile decodes each block through LibraryRowOf and then adds the path,
 * slot, kind and size. Failures are returned as data, in `errors` or in a broken row, so a caller
 * can go on to the next path.
 */
#include "document/QuestLibrary.h"

#include <algorithm>

#include "codec/QuestCodec.h"
#include "codec/QuestProblems.h"
#include "quest/QuestText.h"
#include "storage/FilePlatform.h"
#include "storage/QuestFile.h"

namespace orba {
namespace {

// The regular files of one folder, by name; hidden names are left out.
bool FolderFiles(const std::string& folder, std::vector<std::string>& files, Error& error) {
  int err = 0;
  std::vector<std::string> names;
  const platform::Fd fd = platform::OpenFolder(folder, err);
  // NamesIn runs only once the folder is open, so `err` belongs to whichever of the two calls
  // failed.
  if (!fd.valid() || !platform::NamesIn(fd, names, err)) {
    error = Error{};
    error.code = ErrorCode::FileOpen;
    error.path = folder;
    error.detail = platform::ErrorText(err);
    return false;
  }
  std::sort(names.begin(), names.end());
  // A folder given as "quests/" must not get a second separator: it and "quests" both lead to
  // "quests/a".
  const bool endsWithSeparator =
      !folder.empty() && std::string_view(platform::kPathSeparators).find(folder.back()) != std::string_view::npos;
  const std::string prefix = endsWithSeparator ? folder : folder + platform::kPathSeparator;
  for (const std::string& name : names) {
    if (name.empty() || name.front() == '.') continue;
    platform::Status status;
    const std::string path = prefix + name;
    // A link is followed; a subfolder, FIFO or device is not a library's file.
    if (platform::StatusOfPath(path, status, err) && status.kind != platform::Kind::Regular) continue;
    // Also reached when the status could not be read: the file stays listed, so reading it later
    // can report what is wrong.
    files.push_back(path);
  }
  return true;
}

// False as well when the status cannot be read, so LibraryFiles passes a missing path on as a
// file.
bool IsFolder(const std::string& path) {
  platform::Status status;
  int err = 0;
  return platform::StatusOfPath(path, status, err) && status.kind == platform::Kind::Directory;
}

bool HoldsNoQuest(const std::vector<QuestProblem>& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const QuestProblem& problem) {
    return problem.code == ProblemCode::EmptyBlock || problem.code == ProblemCode::NoQuest;
  });
}

}  // namespace

std::vector<std::string> LibraryFiles(const std::vector<std::string>& paths, std::vector<Error>& errors) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (!IsFolder(path)) {
      files.push_back(path);
      continue;
    }
    Error error;
    if (!FolderFiles(path, files, error)) errors.push_back(std::move(error));
  }
  return files;
}

LibraryRow LibraryRowOf(const QuestImage& bytes) {
  QuestImage image{};
  QuestModel model;
  // PrepareForLoad is handed the image too, so the bytes are copied in after it. Decoding works on
  // this copy and leaves the caller's block alone.
  PrepareForLoad(model, image);
  image = bytes;
  DecodeQuestImage(image, model);
  return LibraryRowOf(image, model);
}

LibraryRow LibraryRowOf(const QuestImage& image, const QuestModel& model) {
  LibraryRow row;
  row.kind = FileKind::Que;
  row.size = kQueFileSize;
  const std::vector<QuestProblem> problems = ListQuestProblems(image, model, model.loadedTexts);
  row.problems = problems.size();
  row.holdsQuest = !HoldsNoQuest(problems);
  row.questNumber = model.questNumber;
  row.starLevel = model.starLevel;
  row.contractFee = model.contractFee;
  row.timeLimit = model.timeLimit;
  const auto offsets = TextOffsets(model);
  for (int slot = 0; slot < kTextCount; ++slot) {
    // A slot that gives no text keeps its empty string.
    if (const auto text = ImageTextAt(image, offsets[slot])) row.texts[slot] = std::string(*text);
  }
  return row;
}

LibraryBlocks ReadLibraryBlocks(const std::string& path, double waitSeconds) {
  LibraryBlocks blocks;
  LibraryRow& file = blocks.file;
  file.file = path;
  const FileLook look = LookAtFile(path);
  file.kind = look.kind;
  file.size = look.size;
  // A missing file goes on to the open, whose failure supplies the error for the row.
  if (look.kind != FileKind::Que && look.kind != FileKind::SaveData && look.kind != FileKind::Missing) return blocks;

  FileError error;
  QuestFileHandle handle = OpenQuestFileForReading(path, error, waitSeconds);
  if (!handle) {
    file.error = error;
    return blocks;
  }
  // The size under the lock: the file may have changed since it was looked at.
  file.size = static_cast<std::uint64_t>(StampOf(*handle).size);
  // This replaces the kind from the first look, so a file whose size has since become that of
  // neither kind stops here, before a slot is read.
  file.kind = FileKindOfSize(file.size);
  if (file.Broken()) return blocks;
  // The index serves as both the slot number and the entry in kSlotOffsets: 0 for a QUE file, 1 to
  // 3 for save data.
  const int first = file.kind == FileKind::Que ? 0 : 1;
  const int last = file.kind == FileKind::Que ? 0 : 3;
  for (int slot = first; slot <= last; ++slot) {
    QuestImage image{};
    if (!ReadQuestImage(*handle, kSlotOffsets[slot], image, error)) {
      file.error = error;
      // All or nothing: if slot 3 fails, slots 1 and 2 are dropped too.
      blocks.quests.clear();
      return blocks;
    }
    blocks.quests.emplace_back(slot, image);
  }
  return blocks;
}

std::vector<LibraryRow> ReadLibraryFile(const std::string& path, double waitSeconds) {
  const LibraryBlocks blocks = ReadLibraryBlocks(path, waitSeconds);
  if (blocks.file.Broken()) return {blocks.file};
  std::vector<LibraryRow> rows;
  for (const auto& [slot, image] : blocks.quests) {
    LibraryRow row = LibraryRowOf(image);
    row.file = path;
    row.slot = slot;
    // LibraryRowOf fills in the kind and size of a QUE file; without these two lines a save-data
    // slot would pass for one.
    row.kind = blocks.file.kind;
    row.size = blocks.file.size;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orba
