#pragma once
// Reading and writing a QuestImage in a QUE file (the block alone) or in one
// of the three quest slots of a save-data file.
//
// A file is held open, with an exclusive non-blocking flock, for the length
// of one command; a second process working on the same file gets the open
// failure. Saves never write in place: the new file is written beside the
// target and renamed over it, so the target is always wholly old or wholly
// new. A slot save copies the rest of the save-data file unchanged.

#include <cstddef>
#include <memory>
#include <string>

#include "quest/QuestImage.h"

namespace orba {

inline constexpr std::size_t kSlotOffsets[4] = {0, 0x40000, 0x46810, 0x4D020};

enum class FileErrorKind { None, Open, Read, Write };

struct FileError {
  FileErrorKind kind = FileErrorKind::None;
  std::string message;  // names the file and the reason
};

class QuestFile;
// Closing a handle releases the lock; QuestFile itself stays private to the
// implementation, so the handle carries its own deleter.
struct QuestFileCloser {
  void operator()(QuestFile* file) const;
};
using QuestFileHandle = std::unique_ptr<QuestFile, QuestFileCloser>;

// Opens an existing regular file for reading. nullptr on failure.
QuestFileHandle OpenQuestFileForReading(const std::string& path, FileError& error);

// queSelected: the whole file will be replaced by one block; a missing file
// is created. Otherwise the file must exist and only one slot is replaced.
// The handle can also read the current contents (for a read-modify-write
// under one lock).
QuestFileHandle OpenQuestFileForWriting(const std::string& path, bool queSelected, FileError& error);

// Reads up to 26,640 bytes at `offset`. A short file leaves the rest of
// `image` zero. On a read error `image` is left untouched and false returned.
bool ReadQuestImage(QuestFile& file, std::size_t offset, QuestImage& image, FileError& error);

// Writes the block at `offset` (0 for a QUE file) through a temporary file
// and an atomic rename. On failure the target keeps every byte it had.
bool WriteQuestImage(QuestFile& file, std::size_t offset, const QuestImage& image, FileError& error);

}  // namespace orba
