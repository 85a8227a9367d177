// The file layer on Windows (storage/FilePlatformWin32.cpp), under Wine in
// scripts/windows: saves through UTF-16 long paths, the locks readers share
// and writers hold alone, the changed-on-disk guard on the file ID and
// last-write time, backups in %LOCALAPPDATA%, and every injected failure of
// a save leaving the old file and no temporary file.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "storage/FilePlatform.h"
#include "storage/QuestBackup.h"
#include "storage/QuestFile.h"
#include "util/ByteFiles.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::kSaveDataSize;
using test::Pattern;
using test::WithSlot;

// The shift keeps a block's bytes apart from the file patterns, which use small seeds: Block(3) is
// filler 2003, not the filler 3 a file may hold.
QuestImage Block(std::uint32_t seed) { return test::PatternBlock(seed + 2000); }

// Copies the char8_t text unit by unit into a plain string, with no conversion through the code
// page. FromUtf8 is the way back.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The char8_t string is what makes the path read the bytes as UTF-8; a plain std::string would be
// taken in the code page.
fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// Whole files by their UTF-8 names (ByteFiles.h takes narrow names, which
// Windows reads in the ANSI code page).
Bytes Read(const std::string& path) {
  // A file that cannot be opened gives an empty result, the same as an empty file, so tests
  // compare the content or the size.
  Bytes bytes;
  std::FILE* file = _wfopen(FromUtf8(path).c_str(), L"rb");
  if (file == nullptr) return bytes;
  std::uint8_t buffer[65536];
  // A short read is still appended; the loop ends when fread returns 0.
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  return bytes;
}
// Replaces the content of an existing file and keeps the file itself, which the stamp tests depend
// on. A failed ASSERT leaves this helper but not the test that called it.
void Write(const std::string& path, const Bytes& bytes) {
  std::FILE* file = _wfopen(FromUtf8(path).c_str(), L"wb");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(FromUtf8(folder))) names.push_back(Utf8(entry.path().filename()));
  // Directory order is unspecified, so the names are sorted to compare with fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Text(const FileError& error) { return error.path + ": " + error.detail; }

// Gives each test a new folder of its own, so that a listing of it shows exactly what the test and
// its saves left there.
class WindowsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::NewScratchFolder("orba-win"); }
  void TearDown() override {
    // With an error code remove_all reports a failed cleanup here instead of throwing out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(FromUtf8(dir_), ignored);
  }
  // Japanese names: the path goes to Windows as UTF-16, not the code page.
  std::string Path(const std::string& name) const { return dir_ + "\\" + name; }

  std::string dir_;
};

TEST_F(WindowsFileTest, SavesKeepEveryOtherByteUnderAJapaneseName) {
  const std::string save = Path("セーブ.bin"), que = Path("クエスト.que");
  const Bytes before = Pattern(kSaveDataSize, 3);
  Write(save, before);
  FileError error;
  for (int slot = 1; slot <= 3; ++slot) {
    // The handle lives for one turn of the loop; its lock has to go before the next turn opens the
    // file.
    auto handle = OpenQuestFileForWriting(save, false, error);
    ASSERT_TRUE(handle) << Text(error);
    ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[slot], Block(slot), error)) << Text(error);
    QuestImage back{};
    // Read back through the handle that saved, which must by now refer to the new file and not to
    // the one it replaced.
    ASSERT_TRUE(ReadQuestImage(*handle, kSlotOffsets[slot], back, error)) << Text(error);
    EXPECT_EQ(back, Block(slot));
  }
  Bytes expected = before;
  // Built up slot by slot from the original bytes, so a save that disturbed a neighbouring slot or
  // the tail would show.
  for (int slot = 1; slot <= 3; ++slot) expected = WithSlot(expected, kSlotOffsets[slot], Block(slot));
  EXPECT_EQ(Read(save), expected);

  // The file does not exist yet; the true argument lets the open succeed all the same.
  auto handle = OpenQuestFileForWriting(que, true, error);
  ASSERT_TRUE(handle) << Text(error);
  ASSERT_TRUE(WriteQuestImage(*handle, 0, Block(7), error)) << Text(error);
  const QuestImage block = Block(7);
  EXPECT_EQ(Read(que), Bytes(block.begin(), block.end()));
  // The listing also shows that no temporary file stayed behind.
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"クエスト.que", "セーブ.bin"}));
}

TEST_F(WindowsFileTest, PathsLongerThanMaxPathAreSaved) {
  std::string folder = dir_;
  // Grows by 61 characters a turn, creating each level, until the folder alone is past MAX_PATH.
  // No single name comes near the 255 characters a file system commonly allows.
  while (folder.size() < 400) {
    folder += "\\" + std::string(60, 'd');
    int err = 0;
    ASSERT_TRUE(platform::MakeFolders(folder, 0700, err)) << platform::ErrorText(err);
  }
  const std::string path = folder + "\\" + std::string(200, 'q') + ".bin";
  ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
  const Bytes before = Pattern(kSaveDataSize, 5);
  {
    int err = 0;
    // Created through the platform layer, since the plain _wfopen in Write is normally held to
    // MAX_PATH. The enclosing block ends the descriptor's life before the save opens the file.
    platform::Fd fd = platform::OpenPath(path, platform::Access::ReadWrite, platform::Create::Exclusive, err);
    ASSERT_TRUE(fd.valid()) << platform::ErrorText(err);
    ASSERT_TRUE(platform::WriteAt(fd, before.data(), before.size(), 0, err)) << platform::ErrorText(err);
  }
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle) << Text(error);
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[2], Block(2), error)) << Text(error);
  QuestImage back{};
  // The 0 means not to wait for the lock, so the refusal comes at once while the writer still
  // lives.
  auto reader = OpenQuestFileForReading(path, error, 0);
  EXPECT_FALSE(reader) << "a writer has the file alone";
  // Releases the writer's lock, without which the next open would fail like the last.
  handle.reset();
  reader = OpenQuestFileForReading(path, error, 0);
  ASSERT_TRUE(reader) << Text(error);
  ASSERT_TRUE(ReadQuestImage(*reader, kSlotOffsets[1], back, error));
  // Slot 1 still has its old bytes: the save to slot 2 copied the rest of the file unchanged.
  EXPECT_TRUE(std::equal(back.begin(), back.end(), before.begin() + kSlotOffsets[1]));
  ASSERT_TRUE(ReadQuestImage(*reader, kSlotOffsets[2], back, error));
  EXPECT_EQ(back, Block(2));
}

// LockFileEx locks belong to a handle, as flock locks belong to an open
// file: two handles of one process meet like two programs.
TEST_F(WindowsFileTest, ReadersShareAndAWriterHasTheFileAlone) {
  const std::string path = Path("save.bin");
  Write(path, Pattern(kSaveDataSize, 1));
  FileError error;
  auto firstReader = OpenQuestFileForReading(path, error, 0);
  ASSERT_TRUE(firstReader) << Text(error);
  auto secondReader = OpenQuestFileForReading(path, error, 0);
  EXPECT_TRUE(secondReader) << "readers share: " << Text(error);
  // Two shared locks are in place, and a writer needs them both gone.
  EXPECT_FALSE(OpenQuestFileForWriting(path, false, error, 0));
  EXPECT_EQ(error.code, ErrorCode::FileInUse) << Text(error);
  // A program that takes no lock still reads the file.
  EXPECT_EQ(Read(path).size(), kSaveDataSize);
  // Both readers have to go, as one remaining shared lock would keep the writer out.
  firstReader.reset();
  secondReader.reset();

  auto writer = OpenQuestFileForWriting(path, false, error, 0);
  ASSERT_TRUE(writer) << Text(error);
  ASSERT_TRUE(WriteQuestImage(*writer, kSlotOffsets[1], Block(1), error)) << Text(error);
  // The lock covers the file the save renamed into place.
  EXPECT_FALSE(OpenQuestFileForReading(path, error, 0));
  EXPECT_EQ(error.code, ErrorCode::FileInUse) << Text(error);
  // Asking with true, which also accepts a missing file, does not get round the lock.
  EXPECT_FALSE(OpenQuestFileForWriting(path, true, error, 0));
  EXPECT_EQ(error.code, ErrorCode::FileInUse) << Text(error);
  // The lock ends with the handle, so the next open succeeds without waiting.
  writer.reset();
  EXPECT_TRUE(OpenQuestFileForWriting(path, false, error, 0)) << Text(error);
}

// A save of another program between the two renames of its replace: the
// old file stands aside, the new one has not taken the name yet. An open that
// may wait finds the file once it is back; one that may not, or a file
// missing with nobody saving it, is missing.
TEST_F(WindowsFileTest, AFileBetweenTheRenamesOfASaveIsWaitedFor) {
  const std::string path = Path("save.bin");
  // Named after the target with a suffix, which is how an open can tell a save in progress from a
  // file that is simply missing.
  const std::string aside = path + ".orba-old-ABCDEF";
  Write(aside, Pattern(kSaveDataSize, 1));
  FileError error;
  // The aside file is there, but with a wait of 0 the open reports the name as not found.
  EXPECT_FALSE(OpenQuestFileForWriting(path, false, error, 0));
  EXPECT_NE(error.detail.find(std::strerror(ENOENT)), std::string::npos) << Text(error);
  std::thread renamer([&] {
    // Gives the open on the main thread time to find the name missing and start waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Written under another name first, so the waiting open cannot meet a half-written file.
    Write(path + ".new", Pattern(kSaveDataSize, 2));
    // Without a replace flag the move fails if the name is taken, so this also checks that the
    // waiting open created nothing.
    ASSERT_TRUE(MoveFileExW(FromUtf8(path + ".new").c_str(), FromUtf8(path).c_str(), 0));
    ASSERT_TRUE(DeleteFileW(FromUtf8(aside).c_str()));
  });
  auto handle = OpenQuestFileForWriting(path, false, error, 5);
  // Joined before the ASSERT: returning from the test with a joinable thread would end the whole
  // program.
  renamer.join();
  ASSERT_TRUE(handle) << Text(error);
  EXPECT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error)) << Text(error);
  handle.reset();

  // No aside file stands next to this name, so it is reported as missing although a wait was
  // allowed.
  EXPECT_FALSE(OpenQuestFileForReading(Path("none.bin"), error, 5));
  EXPECT_NE(error.detail.find(std::strerror(ENOENT)), std::string::npos) << Text(error);
}

// Writers in threads, each with a handle of its own: they meet at the lock
// as programs do, and each waits its turn while its handle holds the file
// another one renames over.
TEST_F(WindowsFileTest, WritersThatWaitAllSave) {
  const std::string path = Path("save.bin");
  const Bytes before = Pattern(kSaveDataSize, 1);
  Write(path, before);
  constexpr int kWriters = 6;
  std::vector<std::thread> writers;
  // Sized before the threads start and not resized, so each thread writes its own element without
  // a lock. The main thread checks them after the joins.
  std::vector<std::string> failures(kWriters);
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      FileError error;
      auto handle = OpenQuestFileForWriting(path, false, error, 60);
      // Six writers share three slots: writers 0 and 3 save slot 1, 1 and 4 slot 2, 2 and 5 slot
      // 3.
      if (!handle || !WriteQuestImage(*handle, kSlotOffsets[i % 3 + 1], Block(static_cast<std::uint32_t>(i)), error)) {
        failures[i] = Text(error);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (int i = 0; i < kWriters; ++i) EXPECT_EQ(failures[i], "") << "writer " << i;
  const Bytes after = Read(path);
  ASSERT_EQ(after.size(), before.size());
  for (int slot = 1; slot <= 3; ++slot) {
    // Slot 1 may hold Block(0) or Block(3), whichever writer came last; the order of the threads
    // is not fixed. The original filler would mean that a later save had put old bytes back.
    const Bytes first = WithSlot(before, kSlotOffsets[slot], Block(slot - 1));
    const Bytes second = WithSlot(before, kSlotOffsets[slot], Block(slot + 2));
    const auto begin = static_cast<std::ptrdiff_t>(kSlotOffsets[slot]);
    const auto end = begin + static_cast<std::ptrdiff_t>(kQuestImageSize);
    const bool one = std::equal(after.begin() + begin, after.begin() + end, first.begin() + begin);
    const bool other = std::equal(after.begin() + begin, after.begin() + end, second.begin() + begin);
    EXPECT_TRUE(one || other) << "slot " << slot << " holds neither writer's block";
  }
  // None of the six saves left a temporary or set-aside file.
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"save.bin"});
}

TEST_F(WindowsFileTest, TheStampIsTheFileIdAndTheLastWriteTime) {
  const std::string path = Path("save.bin");
  Write(path, Pattern(kSaveDataSize, 1));
  const FileStamp first = StampOfPath(path);
  ASSERT_TRUE(first.exists);
  EXPECT_EQ(first.size, static_cast<std::int64_t>(kSaveDataSize));
  FILETIME written{};
  // Asks Windows directly for the values, so the stamp is compared with something the file layer
  // did not compute.
  HANDLE h =
      CreateFileW(FromUtf8(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(h, &info));
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  CloseHandle(h);
  // The file ID comes in two 32-bit halves; the high one is widened before the shift, or its bits
  // would be lost.
  EXPECT_EQ(first.inode, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
  EXPECT_EQ(first.device, info.dwVolumeSerialNumber);
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
  // A FILETIME counts 100 ns ticks from 1601 and the stamp counts from 1970, hence the
  // subtraction. One second is 10000000 ticks: 3 s and 500 ns make 30000005.
  EXPECT_EQ(first.mtimeSeconds * 10000000 + first.mtimeNanoseconds / 100, ticks - 116444736000000000);
  // The change time, which no program sets back: changed attributes alone
  // make the file another than the one that was read.
  EXPECT_GT(first.ctimeSeconds, 0);
  // Lets the clock move on, so that the new change time can differ from the first.
  Sleep(20);
  ASSERT_TRUE(SetFileAttributesW(FromUtf8(path).c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
  const FileStamp changed = StampOfPath(path);
  // The write time is the same, so a guard on that alone would miss this change.
  EXPECT_EQ(changed.mtimeSeconds, first.mtimeSeconds);
  EXPECT_NE(changed, first);

  // A save replaces the file: a new file ID.
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle && WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error)) << Text(error);
  EXPECT_NE(StampOf(*handle).inode, first.inode);
  // After a save the handle and the path name the same file, so a stamp taken from the handle can
  // serve as the expected one for the next save.
  EXPECT_EQ(StampOf(*handle), StampOfPath(path));
}

TEST_F(WindowsFileTest, AFileReplacedOrChangedByAnotherProgramIsNotWrittenOver) {
  const std::string path = Path("save.bin");
  struct Case {
    const char* what;
    bool replace;  // a new file under the name, else the same file changed
  };
  // Both ways run through the same checks: another file under the name, and the same file with
  // other content.
  for (const Case& c : {Case{"replaced", true}, Case{"changed", false}}) {
    SCOPED_TRACE(c.what);
    Write(path, Pattern(kSaveDataSize, 1));
    FileError error;
    auto reader = OpenQuestFileForReading(path, error);
    ASSERT_TRUE(reader) << Text(error);
    const FileStamp loaded = StampOf(*reader);
    // The stamp outlives the reader. Its lock must not, or the writer below could not open the
    // file.
    reader.reset();
    // The replaced file has the same size, so the size cannot give it away; the changed one is a
    // byte longer.
    const Bytes other = Pattern(kSaveDataSize + (c.replace ? 0 : 1), 9);
    if (c.replace) {
      Write(Path("other"), other);
      ASSERT_TRUE(MoveFileExW(FromUtf8(Path("other")).c_str(), FromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING));
    } else {
      Write(path, other);
    }
    auto writer = OpenQuestFileForWriting(path, false, error);
    // Opening succeeds even though the file is another one by now; the comparison belongs to the
    // save, through options.expected.
    ASSERT_TRUE(writer) << Text(error);
    SaveOptions options;
    options.expected = loaded;
    SaveResult result;
    EXPECT_FALSE(WriteQuestImage(*writer, kSlotOffsets[1], Block(1), options, result, error));
    EXPECT_EQ(error.code, ErrorCode::FileChangedOnDisk) << Text(error);
    // What the other program wrote stays whole, with no part of the refused block in it.
    EXPECT_EQ(Read(path), other);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"save.bin"});
  }
}

TEST_F(WindowsFileTest, AHardLinkedFileIsWrittenInPlace) {
  const std::string path = Path("save.bin");
  const Bytes before = Pattern(kSaveDataSize, 2);
  Write(path, before);
  // A rename would give the new content to one name and leave the other with the old file, so the
  // save has to write into the shared file.
  ASSERT_TRUE(CreateHardLinkW(FromUtf8(Path("second.bin")).c_str(), FromUtf8(path).c_str(), nullptr));
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle) << Text(error);
  SaveResult result;
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[3], Block(3), SaveOptions{}, result, error)) << Text(error);
  EXPECT_TRUE(result.inPlace);
  EXPECT_NE(result.inPlaceReason.find("hard links"), std::string::npos) << result.inPlaceReason;
  // Read through the second name, which shows the new slot only if the link survived the save.
  EXPECT_EQ(Read(Path("second.bin")), WithSlot(before, kSlotOffsets[3], Block(3)));
  EXPECT_EQ(Read(path), Read(Path("second.bin")));
}

TEST_F(WindowsFileTest, ASaveKeepsTheFileAttributes) {
  const std::string path = Path("save.bin");
  Write(path, Pattern(kSaveDataSize, 1));
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN;
  ASSERT_TRUE(SetFileAttributesW(FromUtf8(path).c_str(), kept));
  // Some file systems do not store the attribute; the test then has nothing to check and is
  // skipped.
  if ((GetFileAttributesW(FromUtf8(path).c_str()) & kept) != kept) GTEST_SKIP() << "attributes do not stick here";
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle && WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error)) << Text(error);
  // Masked, because the system may set other bits, such as the archive bit, by itself.
  EXPECT_EQ(GetFileAttributesW(FromUtf8(path).c_str()) & kept, kept);
  EXPECT_EQ(Read(path), WithSlot(Pattern(kSaveDataSize, 1), kSlotOffsets[1], Block(1)));
}

TEST_F(WindowsFileTest, ASaveOfAReadOnlyFileLeavesNoCopyOfTheOldFile) {
  // The old file steps aside with its attributes; a read-only one is removed
  // all the same, save after save.
  const std::string path = Path("save.bin");
  Write(path, Pattern(kSaveDataSize, 2));
  ASSERT_TRUE(SetFileAttributesW(FromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  if (!handle) GTEST_SKIP() << "a read-only file cannot be opened for writing here: " << Text(error);
  // One handle serves all three saves, so the second and third replace a file that an earlier save
  // put in place.
  for (std::uint32_t save = 1; save <= 3; ++save) {
    SaveResult result;
    ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(save), SaveOptions{}, result, error)) << Text(error);
    EXPECT_EQ(result.leftBehind, "");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"save.bin"});
  }
  EXPECT_EQ(Read(path), WithSlot(Pattern(kSaveDataSize, 2), kSlotOffsets[1], Block(3)));
  // Cleared so that the read-only bit cannot stop TearDown from deleting the file.
  SetFileAttributesW(FromUtf8(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFileTest, ASaveRemovesTheTemporaryFilesOfKilledSavesThatNobodyHolds) {
  const std::string path = Path("save.bin");
  Write(path, Pattern(kSaveDataSize, 1));
  // Only the first name should go. The second is locked below, the third has one character too
  // many after the prefix, and the last lacks the leading dot.
  for (const char* name : {".orba-tmp-Ab12Cd", ".orba-tmp-inuse1", ".orba-tmp-Ab12Cd7", "orba-tmp-Ab12Cd"}) {
    Write(Path(name), Pattern(500, 2));
  }
  // A save still running holds the lock on its temporary file.
  int err = 0;
  platform::Fd running =
      platform::OpenPath(Path(".orba-tmp-inuse1"), platform::Access::Read, platform::Create::No, err);
  ASSERT_EQ(platform::TryLock(running, platform::LockKind::Exclusive, err), platform::LockResult::Locked);

  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle && WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error)) << Text(error);
  // Closed only after the save, so the lock was held during the whole cleanup.
  running.Close();
  EXPECT_EQ(Entries(dir_),
            (std::vector<std::string>{".orba-tmp-Ab12Cd7", ".orba-tmp-inuse1", "orba-tmp-Ab12Cd", "save.bin"}));
}

TEST_F(WindowsFileTest, BackupsGoToLocalAppData) {
  const std::string local = Path("Local");
  // The folder is named but not created here, so the backup has to make it and its subfolders.
  ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", FromUtf8(local).c_str()));
  EXPECT_EQ(DefaultBackupFolder(), local + "\\orba2_quest\\backups");
  const std::string path = Path("save.bin");
  const Bytes before = Pattern(kSaveDataSize, 6);
  Write(path, before);
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle) << Text(error);
  SaveOptions options;
  options.backup = true;
  SaveResult result;
  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), options, result, error)) << Text(error);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(result.backupPath.rfind(DefaultBackupFolder() + "\\save.bin.", 0), 0u) << result.backupPath;
  // The backup holds the file as it was before the save, not the new slot.
  EXPECT_EQ(Read(result.backupPath), before);
  EXPECT_EQ(BackupsOf(path, ""), std::vector<std::string>{result.backupPath});

  ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr));
  EXPECT_EQ(DefaultBackupFolder(), "");
  // With no folder for backups the save is refused, not carried out without one.
  EXPECT_FALSE(WriteQuestImage(*handle, kSlotOffsets[1], Block(2), options, result, error));
  EXPECT_EQ(error.code, ErrorCode::FileBackup);
  EXPECT_NE(error.detail.find("LOCALAPPDATA"), std::string::npos) << Text(error);
}

// A program that has the file open without FILE_SHARE_DELETE (as the C
// library's fopen opens it) keeps any rename from replacing it: the save
// fails, the old file and the handle's lock stay, and the next save works.
TEST_F(WindowsFileTest, ARenameRefusedByTheSystemLeavesTheOldFileAndTheLock) {
  const std::string path = Path("save.bin");
  const Bytes before = Pattern(kSaveDataSize, 8);
  Write(path, before);
  FileError error;
  auto handle = OpenQuestFileForWriting(path, false, error);
  ASSERT_TRUE(handle) << Text(error);
  // Opening succeeds beside the writer's handle, so it is the rename and not the open that gets
  // refused.
  std::FILE* other = _wfopen(FromUtf8(path).c_str(), L"rb");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error));
  EXPECT_EQ(error.code, ErrorCode::FileWrite) << Text(error);
  // Takes the obstacle away, so that the second save below can replace the file.
  std::fclose(other);
  EXPECT_EQ(Read(path), before);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"save.bin"});
  // This open does not wait: a refusal shows that the failed save did not cost the handle its
  // lock.
  EXPECT_FALSE(OpenQuestFileForWriting(path, false, error, 0)) << "the handle holds the lock again";
  EXPECT_EQ(error.code, ErrorCode::FileInUse) << Text(error);

  ASSERT_TRUE(WriteQuestImage(*handle, kSlotOffsets[1], Block(1), error)) << Text(error);
  EXPECT_EQ(Read(path), WithSlot(before, kSlotOffsets[1], Block(1)));
}

// Runs each case twice with one handle: once with a platform call made to fail, to see that
// nothing changed on disk, and once without, to see that the handle still works.
TEST_F(WindowsFileTest, EveryFailingCallOfASaveLeavesTheTargetAndNoTemporaryFile) {
  using platform::Call;
  struct Case {
    const char* what;
    Call call;
    int err;
    // The kind of file the save meets: a lone block, a slot in a full file, a name not there yet,
    // a file that ends before the slot, or a file with two names.
    enum { Que, Slot, New, ShortSlot, HardLinked } target;
  };
  // Some calls appear in several rows because the target decides which way the save goes; a failed
  // flush, for one, is tested on a temporary file and in place.
  const std::vector<Case> cases = {
      {"temporary file not created", Call::CreateIn, EIO, Case::Slot},
      {"temporary file not locked", Call::Lock, ENOLCK, Case::Slot},
      {"write of the temporary file", Call::WriteAt, ENOSPC, Case::Que},
      {"write of the temporary save-data file", Call::WriteAt, ENOSPC, Case::Slot},
      {"gap before a slot past the end", Call::Truncate, EIO, Case::ShortSlot},
      {"flush of the temporary file", Call::Sync, EIO, Case::Slot},
      {"rename (ReplaceFileW and MoveFileExW)", Call::RenameIn, EACCES, Case::Slot},
      {"folder of the file not found", Call::FolderOf, ENOMEM, Case::Slot},
      {"new file not created", Call::OpenPath, EACCES, Case::New},
      {"new file: rename", Call::RenameIn, EIO, Case::New},
      {"in place: flush", Call::Sync, EIO, Case::HardLinked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an empty folder, so leftovers of one case cannot show up in the
    // listing of the next.
    fs::remove_all(FromUtf8(dir_));
    fs::create_directory(FromUtf8(dir_));
    const std::string path = Path(c.target == Case::New ? "new.que" : "save.bin");
    const Bytes before = Pattern(c.target == Case::ShortSlot ? 1000 : kSaveDataSize, 4);
    if (c.target != Case::New) Write(path, before);
    if (c.target == Case::HardLinked) {
      ASSERT_TRUE(CreateHardLinkW(FromUtf8(Path("second")).c_str(), FromUtf8(path).c_str(), nullptr));
    }
    const std::vector<std::string> entries = Entries(dir_);
    const bool que = c.target == Case::Que || c.target == Case::New;

    FileError error;
    auto handle = OpenQuestFileForWriting(path, que, error);
    ASSERT_TRUE(handle) << Text(error);
    // Set after the open, so that the failure strikes the save and not the opening of the file.
    platform::FailCallForTest(c.call, c.err);
    SaveResult result;
    EXPECT_FALSE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[2], Block(2), SaveOptions{}, result, error));
    // An error of 0 switches the failure off again, which the second save below needs.
    platform::FailCallForTest(c.call, 0);
    // An in-place save that fails once it has begun writing puts the old
    // bytes back and says so.
    EXPECT_EQ(error.code, c.target == Case::HardLinked ? ErrorCode::FileWriteUndone : ErrorCode::FileWrite)
        << Text(error);
    EXPECT_EQ(error.path, path) << Text(error);
    // The text of the injected error has to reach the caller, which shows that the save failed for
    // the intended reason and not for another.
    EXPECT_NE(error.detail.find(std::strerror(c.err)), std::string::npos) << Text(error);
    // For a new file the earlier listing is empty, so here the failed save must not leave even the
    // target's name.
    EXPECT_EQ(Entries(dir_), entries);
    if (c.target != Case::New) EXPECT_EQ(Read(path), before);

    ASSERT_TRUE(WriteQuestImage(*handle, que ? 0 : kSlotOffsets[2], Block(2), error)) << Text(error);
    const QuestImage block = Block(2);
    // For the short file WithSlot adds zeros from byte 1000 up to slot 2, so the gap has to read
    // as zeros.
    EXPECT_EQ(Read(path), que ? Bytes(block.begin(), block.end()) : WithSlot(before, kSlotOffsets[2], block));
    EXPECT_EQ(Entries(dir_), c.target == Case::New ? std::vector<std::string>{"new.que"} : entries);
  }
}

}  // namespace
}  // namespace orba
