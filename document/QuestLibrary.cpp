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
  if (!fd.valid() || !platform::NamesIn(fd, names, err)) {
    error = Error{};
    error.code = ErrorCode::FileOpen;
    error.path = folder;
    error.detail = platform::ErrorText(err);
    return false;
  }
  std::sort(names.begin(), names.end());
  const bool endsWithSeparator =
      !folder.empty() && std::string_view(platform::kPathSeparators).find(folder.back()) != std::string_view::npos;
  const std::string prefix = endsWithSeparator ? folder : folder + platform::kPathSeparator;
  for (const std::string& name : names) {
    if (name.empty() || name.front() == '.') continue;
    platform::Status status;
    const std::string path = prefix + name;
    // A link is followed; a subfolder, FIFO or device is not a library's file.
    if (platform::StatusOfPath(path, status, err) && status.kind != platform::Kind::Regular) continue;
    files.push_back(path);
  }
  return true;
}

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
  PrepareForLoad(model, image);
  image = bytes;
  DecodeQuestImage(image, model);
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
    if (const auto text = ImageTextAt(image, offsets[slot])) row.texts[slot] = std::string(*text);
  }
  return row;
}

std::vector<LibraryRow> ReadLibraryFile(const std::string& path, double waitSeconds) {
  LibraryRow broken;
  broken.file = path;
  const FileLook look = LookAtFile(path);
  broken.kind = look.kind;
  broken.size = look.size;
  if (look.kind != FileKind::Que && look.kind != FileKind::SaveData && look.kind != FileKind::Missing) return {broken};

  FileError error;
  QuestFileHandle file = OpenQuestFileForReading(path, error, waitSeconds);
  if (!file) {
    broken.error = error;
    return {broken};
  }
  const FileStamp stamp = StampOf(*file);
  const FileKind kind = FileKindOfSize(static_cast<std::uint64_t>(stamp.size));
  broken.kind = kind;
  broken.size = static_cast<std::uint64_t>(stamp.size);
  if (kind != FileKind::Que && kind != FileKind::SaveData) return {broken};

  std::vector<LibraryRow> rows;
  const int slots = kind == FileKind::Que ? 1 : 3;
  for (int i = 0; i < slots; ++i) {
    const int slot = kind == FileKind::Que ? 0 : i + 1;
    QuestImage image{};
    if (!ReadQuestImage(*file, kSlotOffsets[slot], image, error)) {
      broken.error = error;
      return {broken};
    }
    LibraryRow row = LibraryRowOf(image);
    row.file = path;
    row.slot = slot;
    row.kind = kind;
    row.size = broken.size;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orba
