/*
 * Checks how a file is classified by its size and by what its path refers to, and which quest
 * slots each kind can serve. The path test creates real files, a folder, a FIFO and a link in a
 * temporary folder and looks at each in turn.
 */
#include "storage/FileKind.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <vector>

namespace orba {
namespace {

// A size of 26640 must match exactly, while save data is accepted from 342064 up to 1048576 bytes;
// one byte more is too large.
TEST(FileKind, SizeTellsTheKind) {
  const std::vector<std::pair<std::uint64_t, FileKind>> cases =
      {
          {26640, FileKind::Que},    {342064, FileKind::SaveData},  {1048576, FileKind::SaveData},
          {0, FileKind::Other},      {26641, FileKind::Other},      {26639, FileKind::Other},
          {342063, FileKind::Other},  // the third slot would run past the end
          {12, FileKind::Other},     {1048577, FileKind::TooLarge}, {3ull << 30, FileKind::TooLarge},
      };
  for (const auto& [size, kind] : cases) EXPECT_EQ(FileKindOfSize(size), kind) << size;
}

#ifndef _WIN32  // FIFOs, devices and symbolic links as POSIX makes them
// The one decision the editor and the tool word: a path's kind, by what it
// is before what its size says.
TEST(FileKind, APathIsLookedAtByItsKindFirst) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("filekind-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "q.que").write(std::string(26640, 'q').data(), 26640);
  std::ofstream(dir / "empty");
  fs::create_directory(dir / "folder");
  // Nobody writes to this FIFO, so a look that opened it for reading in the blocking way would
  // hang.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "big").close();
  // Growing the file sets its size without writing a megabyte of data.
  fs::resize_file(dir / "big", 1048577);
  // The target is relative to the link's own folder; the look must follow it and report the file
  // behind it.
  fs::create_symlink("q.que", dir / "link");
  struct Case {
    std::string path;
    FileKind kind;
    std::uint64_t size;
    bool refused;
  };
  // Kinds refused because of what they are report size 0, while a file that is too large keeps its
  // real size. A missing or empty file is not refused at this stage.
  const std::vector<Case> cases = {
      {(dir / "q.que").string(), FileKind::Que, 26640, false},
      {(dir / "link").string(), FileKind::Que, 26640, false},
      {(dir / "empty").string(), FileKind::Other, 0, false},
      {(dir / "missing").string(), FileKind::Missing, 0, false},
      {(dir / "folder").string(), FileKind::Folder, 0, true},
      {(dir / "fifo").string(), FileKind::Fifo, 0, true},
      {"/dev/null", FileKind::Device, 0, true},
      {(dir / "big").string(), FileKind::TooLarge, 1048577, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const FileLook look = LookAtFile(c.path);
    EXPECT_EQ(look.kind, c.kind);
    EXPECT_EQ(look.size, c.size);
    EXPECT_EQ(IsRefusedByKind(look.kind), c.refused);
  }
  fs::remove_all(dir);
}
#endif

// Slot 0 stands for a quest file and slots 1 to 3 for save data. A missing file fits each of them.
TEST(FileKind, AKindFitsTheSlotItIsFor) {
  for (int slot = 0; slot <= 3; ++slot) {
    EXPECT_TRUE(FitsSlot(FileKind::Missing, slot));
    EXPECT_EQ(FitsSlot(FileKind::Que, slot), slot == 0);
    EXPECT_EQ(FitsSlot(FileKind::SaveData, slot), slot != 0);
    for (FileKind other : {FileKind::Other, FileKind::TooLarge, FileKind::Folder, FileKind::Fifo})
      EXPECT_FALSE(FitsSlot(other, slot));
  }
}

TEST(FileKind, GroupedNumbers) {
  const std::vector<std::pair<std::uint64_t, const char*>> cases = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {26640, "26,640"}, {1234567890, "1,234,567,890"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(GroupedNumber(number), text);
}

}  // namespace
}  // namespace orba
