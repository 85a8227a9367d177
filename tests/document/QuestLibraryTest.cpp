// The library scan: every quest of a folder a row, every broken file a row
// saying why, and nothing else of the folder.
#include "document/QuestLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/QuestCodec.h"
#include "util/ByteFiles.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder of its own and TearDown deletes it with all it holds, so a test
// may leave files behind but must leave them removable.
class QuestLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = test::NewScratchFolder("orba_library_test"); }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (fs::path(folder_) / name).string(); }
  // The name is relative to the scratch folder and may hold a subfolder, which the test creates
  // first.
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    test::WriteAll(Path(name), bytes);
  }

  std::string folder_;
};

std::vector<std::uint8_t> Bytes(const QuestImage& image) { return {image.begin(), image.end()}; }

// A quest of the builder's with its own number, fee and name.
QuestImage NumberedQuest(std::uint16_t number, std::uint16_t fee, const std::string& name) {
  // All but three values stay those of the starter quest, so a row that shows 7, 450 and the new
  // name can only have come from this block.
  test::QuestBlueprint quest = test::StarterQuest();
  quest.questNumber = number;
  quest.contractFee = fee;
  quest.texts[kQuestNameText] = name;
  return test::BuildQuest(quest).image;
}

TEST_F(QuestLibraryTest, ListsEveryQuestAndEveryBrokenFileOfAFolder) {
  // The names start with a to g so that name order is also the order of the rows checked below.
  Write("a.que", test::StarterQueFile());
  Write("b.que", Bytes(NumberedQuest(7, 450, "二番目")));
  Write("c.bin", test::StarterSaveDataFile());  // slot 1 the sample, slots 2 and 3 empty
  Write("d-short.que", std::vector<std::uint8_t>(100, 1));
  Write("e-between.que", std::vector<std::uint8_t>(kQuestImageSize + 1, 0));  // neither kind
  Write("f-huge.bin", std::vector<std::uint8_t>(kLargestQuestFileSize + 1, 0));
  Write("g-empty.que", {});
  Write(".orba-tmp-abc123", test::StarterQueFile());  // hidden: the file layer's, never a row
  fs::create_directory(Path("sub"));
  Write("sub/inside.que", test::StarterQueFile());  // subfolders are not scanned

  std::vector<Error> errors;
  const std::vector<std::string> files = LibraryFiles({folder_}, errors);
  EXPECT_TRUE(errors.empty());
  // Directory iteration has no order of its own, so comparing the whole list holds LibraryFiles to
  // sorted names. The fatal check matters because the row indexes below rest on this order.
  ASSERT_EQ(files, (std::vector<std::string>{Path("a.que"), Path("b.que"), Path("c.bin"), Path("d-short.que"),
                                             Path("e-between.que"), Path("f-huge.bin"), Path("g-empty.que")}));
  std::vector<LibraryRow> rows;
  // One file can give several rows. They are appended in file order: a is row 0, b row 1, the
  // three slots of c rows 2 to 4, the broken files rows 5 to 8.
  for (const std::string& file : files) {
    for (LibraryRow& row : ReadLibraryFile(file)) rows.push_back(std::move(row));
  }
  // Two single quests, three save slots and four broken files make 9 rows. A wrong count stops the
  // test before an index runs past the end.
  ASSERT_EQ(rows.size(), 2u + 3u + 4u);

  const LibraryRow& a = rows[0];
  EXPECT_FALSE(a.Broken());
  EXPECT_TRUE(a.holdsQuest);
  EXPECT_EQ(a.file, Path("a.que"));
  // Slot 0 marks a file that is one quest; the slots of save data count from 1.
  EXPECT_EQ(a.slot, 0);
  EXPECT_EQ(a.kind, FileKind::Que);
  EXPECT_EQ(a.questNumber, 101);
  EXPECT_EQ(a.starLevel, 1);
  EXPECT_EQ(a.contractFee, 200);
  EXPECT_EQ(a.timeLimit, 30);
  EXPECT_EQ(a.texts[kQuestNameText], "はじめての見回り");
  EXPECT_EQ(a.texts[kMainMonstersText], "モンスター01");
  EXPECT_EQ(a.texts[kRequestText], "村はずれの森に\n大きな獣が住みついたらしい。\n様子を見てきてくれ。");
  EXPECT_EQ(a.problems, 0u);

  EXPECT_EQ(rows[1].questNumber, 7);
  EXPECT_EQ(rows[1].contractFee, 450);
  EXPECT_EQ(rows[1].texts[kQuestNameText], "二番目");

  for (int slot = 1; slot <= 3; ++slot) {
    // Slot 1 is row 2 and slot 3 is row 4.
    const LibraryRow& row = rows[1 + slot];
    EXPECT_EQ(row.file, Path("c.bin"));
    EXPECT_EQ(row.slot, slot);
    EXPECT_EQ(row.kind, FileKind::SaveData);
    // An empty slot is not a broken one: the row reads without an error and only holdsQuest tells
    // that nothing is in it.
    EXPECT_FALSE(row.Broken());
    EXPECT_EQ(row.holdsQuest, slot == 1) << slot;
  }
  EXPECT_EQ(rows[2].questNumber, 101);
  EXPECT_EQ(rows[3].problems, 1u);  // the empty block, alone

  struct Broken {
    std::string name;
    FileKind kind;
    std::uint64_t size;
  };
  // Size alone sets these apart: one byte above the largest quest file is TooLarge, while sizes
  // within the limit that fit no format, zero included, are Other.
  const std::vector<Broken> broken = {{"d-short.que", FileKind::Other, 100},
                                      {"e-between.que", FileKind::Other, kQuestImageSize + 1},
                                      {"f-huge.bin", FileKind::TooLarge, kLargestQuestFileSize + 1},
                                      {"g-empty.que", FileKind::Other, 0}};
  for (std::size_t i = 0; i < broken.size(); ++i) {
    // Five rows come before the broken files, so i = 3 reads row 8, the last.
    const LibraryRow& row = rows[5 + i];
    EXPECT_EQ(row.file, Path(broken[i].name));
    EXPECT_TRUE(row.Broken()) << broken[i].name;
    EXPECT_EQ(row.kind, broken[i].kind) << broken[i].name;
    EXPECT_EQ(row.size, broken[i].size) << broken[i].name;
    EXPECT_FALSE(row.holdsQuest);
    EXPECT_EQ(row.slot, 0);
  }
}

TEST_F(QuestLibraryTest, AFileThatCannotBeReadAndAMissingFolderAreToldNotSkipped) {
  std::vector<Error> errors;
  const std::vector<std::string> files = LibraryFiles({Path("no-such-folder"), Path("single.que")}, errors);
  // A path that is no folder is a file of the library, there or not.
  EXPECT_EQ(files, (std::vector<std::string>{Path("no-such-folder"), Path("single.que")}));
  // The missing file still gives exactly one row, which carries the error and the path.
  const std::vector<LibraryRow> rows = ReadLibraryFile(Path("single.que"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].Broken());
  ASSERT_TRUE(rows[0].error.has_value());
  EXPECT_EQ(rows[0].error->code, ErrorCode::FileOpen);
  EXPECT_EQ(rows[0].error->path, Path("single.que"));

  const std::string unreadable = Path("locked");
  fs::create_directory(unreadable);
  fs::permissions(unreadable, fs::perms::none);
  // Root reads a folder whatever its permissions, so the check only runs for other users.
  if (!fs::is_empty(folder_) && ::geteuid() != 0) {
    const std::vector<std::string> none = LibraryFiles({unreadable}, errors);
    EXPECT_TRUE(none.empty());
    // The same errors vector served the first call, so a count of 1 also shows that the missing
    // paths added none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, ErrorCode::FileOpen);
    EXPECT_EQ(errors[0].path, unreadable);
  }
  // Gives the rights back so that remove_all in TearDown can open the folder and delete it.
  fs::permissions(unreadable, fs::perms::owner_all);
}

// The row of a block holds what the block does, texts as their stored bytes.
TEST(QuestLibraryRow, TakesTheValuesAndTextsAsStored) {
  test::QuestBlueprint quest = test::SampleQuest();
  quest.starLevel = 9;                                    // no selector offers it: a problem
  quest.texts[kClientText] = std::string("\xff\xfe", 2);  // not UTF-8: kept as stored
  const QuestImage image = test::BuildQuest(quest, 5).image;
  const LibraryRow row = LibraryRowOf(image);
  EXPECT_TRUE(row.holdsQuest);
  EXPECT_EQ(row.starLevel, 9);
  EXPECT_EQ(row.questNumber, quest.questNumber);
  EXPECT_EQ(row.texts[kClientText], std::string("\xff\xfe", 2));
  // A lower bound, since the star level is one problem and the test leaves open whether the text
  // counts as another.
  EXPECT_GE(row.problems, 1u);
}

}  // namespace
}  // namespace orba
