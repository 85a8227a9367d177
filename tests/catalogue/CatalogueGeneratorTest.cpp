// The build step that compiles the name lists must stop on a bad list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "SourceLists.h"

namespace {

namespace fs = std::filesystem;

using orba_test::Joined;
using orba_test::ReadFile;
using orba_test::SourceList;
using orba_test::With;
using orba_test::WriteFile;

using orba_test::kAreas;
using orba_test::kItems;
using orba_test::kMonsters;

// Runs the generator program itself on lists written to a temporary folder. A test spoils or
// decorates one list and then looks at the exit status, the error text or the source the program
// wrote.
class CatalogueGenerator : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("orba_catalogue_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Run {
    int status;
    std::string messages;
  };

  // Writes the three lists and runs the generator through the shell. The order of the arguments
  // matters: the output file, the three lists just written, then the three English lists, taken as
  // they are from the source folder.
  Run Generate(const std::string& items, const std::string& areas, const std::string& monsters) {
    WriteFile(dir_ / "items.txt", items);
    WriteFile(dir_ / "areas.txt", areas);
    WriteFile(dir_ / "monsters.txt", monsters);
    // The single quotes keep a path with blanks in one argument.
    std::string command = std::string("'") + ORBA_CATALOGUE_GENERATOR + "' '" + (dir_ / "out.cpp").string() + "'";
    for (const char* name : {"items.txt", "areas.txt", "monsters.txt"}) command += " '" + (dir_ / name).string() + "'";
    for (const char* name : {"items.en.txt", "areas.en.txt", "monsters.en.txt"})
      command += " '" + (fs::path(ORBA_CATALOGUE_SOURCE_DIR) / name).string() + "'";
    // Standard error goes to a file because std::system hands back only a status.
    command += " 2>'" + (dir_ / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    // This is the value of std::system, not a plain exit code, so the tests compare it with 0 and
    // nothing else.
    return {status, ReadFile(dir_ / "err.txt")};
  }

  fs::path dir_;
};

TEST_F(CatalogueGenerator, AcceptsGoodListsAndEscapesEveryByte) {
  const std::string items = Joined(With(kItems, 1, "a\"b\\c?"));  // awkward ASCII
  const std::string monsters = Joined(kMonsters, "\r\n");         // CR LF line ends
  const Run run = Generate(items, Joined(kAreas), monsters);
  ASSERT_EQ(run.status, 0) << run.messages;
  const std::string source = ReadFile(dir_ / "out.cpp");
  // An octal escape ends after three digits, so the printable byte after it stays separate. A hex
  // escape would run on: in "\x82c" the "c" would count as a digit.
  EXPECT_NE(source.find("\"\\201|\","), std::string::npos);  // cp932 81 7C: lead escaped, trail printable
  EXPECT_NE(source.find("\"a\\\"b\\\\c\\?\","), std::string::npos);
  // ＮＯ　ＤＡＴＡ in cp932, CR dropped.
  EXPECT_NE(source.find("\"\\202m\\202n\\201@\\202c\\202`\\202s\\202`\","), std::string::npos);
}

TEST_F(CatalogueGenerator, RefusesBadLists) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::string expectedMessage;
  };
  std::vector<std::string> short_ = kItems;
  short_.pop_back();
  std::vector<std::string> long_ = kItems;
  long_.push_back("アイテム960");
  // Entries count from 0 and lines from 1, so spoiling entry 1 is reported at items.txt:2. A list
  // that is too long is reported at its first surplus line, 961; one that is too short has no such
  // line, and the message gives none.
  const std::vector<Case> cases = {
      {"one line short", short_, "items.txt: has 959 lines, the list needs exactly 960"},
      {"one line too many", long_, "items.txt:961: has 961 lines"},
      {"entry of 64 bytes", With(kItems, 1, std::string(64, 'x')), "items.txt:2: entry 1 takes 64 bytes"},
      {"character cp932 lacks", With(kItems, 1, "\xE2\x82\xAC"), "items.txt:2: entry 1 has a character cp932 lacks"},
      {"malformed UTF-8", With(kItems, 5, "\xFF"), "items.txt:6: entry 5 is not valid UTF-8"},
      {"empty entry", With(kItems, 0, ""), "items.txt:1: entry 0 is empty"},
      {"no-item entry changed", With(kItems, 0, "なし"), "items.txt:1: entry 0 must be"},
  };
  for (const auto& c : cases) {
    // The other two lists are good, so a failure can come only from the items.
    const Run run = Generate(Joined(c.items), Joined(kAreas), Joined(kMonsters));
    EXPECT_NE(run.status, 0) << c.name;
    EXPECT_NE(run.messages.find(c.expectedMessage), std::string::npos) << c.name << ": " << run.messages;
  }
  // A 63-byte entry is the longest allowed.
  EXPECT_EQ(Generate(Joined(With(kItems, 1, std::string(63, 'x'))), Joined(kAreas), Joined(kMonsters)).status, 0);
}

TEST_F(CatalogueGenerator, RefusesBrokenStructureInEachList) {
  const Run areas = Generate(Joined(kItems), Joined(With(kAreas, 10, "砦キャンプ　0B")), Joined(kMonsters));
  EXPECT_NE(areas.status, 0);
  EXPECT_NE(areas.messages.find("areas.txt:11: area 0A must be"), std::string::npos) << areas.messages;

  const Run monsters = Generate(Joined(kItems), Joined(kAreas), Joined(With(kMonsters, 36, "別の名前")));
  EXPECT_NE(monsters.status, 0);
  EXPECT_NE(monsters.messages.find("monsters.txt:37: monster 37 is a variant of monster 1"), std::string::npos)
      << monsters.messages;
}

}  // namespace
