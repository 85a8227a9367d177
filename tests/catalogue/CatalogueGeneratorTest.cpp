// The build step that compiles the name lists must stop on a bad list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string Lines(const std::string& entry, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += entry + std::to_string(i) + "\n";
  return out;
}

class CatalogueGenerator : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orba_catalogue_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Run {
    int status;
    std::string messages;
  };

  Run Generate(const std::string& items, const std::string& areas, const std::string& monsters) {
    WriteFile(dir_ / "items.txt", items);
    WriteFile(dir_ / "areas.txt", areas);
    WriteFile(dir_ / "monsters.txt", monsters);
    const std::string command = std::string("'") + ORBA_CATALOGUE_GENERATOR + "' '" + (dir_ / "out.cpp").string() +
                                "' '" + (dir_ / "items.txt").string() + "' '" + (dir_ / "areas.txt").string() +
                                "' '" + (dir_ / "monsters.txt").string() + "' 2>'" + (dir_ / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return {status, ReadFile(dir_ / "err.txt")};
  }

  fs::path dir_;
};

TEST_F(CatalogueGenerator, AcceptsGoodListsAndEscapesEveryByte) {
  const std::string items = "\xEF\xBC\x8D\n" + Lines("a\"b\\c?", 959);  // － then awkward ASCII
  const Run run = Generate(items, Lines("x", 180), "\xEF\xBC\xAE\r\n" + Lines("m", 77));  // Ｎ with CR LF
  ASSERT_EQ(run.status, 0) << run.messages;
  const std::string source = ReadFile(dir_ / "out.cpp");
  EXPECT_NE(source.find("\"\\201|\","), std::string::npos);  // cp932 81 7C: lead escaped, trail printable
  EXPECT_NE(source.find("\"a\\\"b\\\\c\\?0\","), std::string::npos);
  EXPECT_NE(source.find("\"\\202m\","), std::string::npos);  // cp932 82 6D, CR dropped
}

TEST_F(CatalogueGenerator, RefusesBadLists) {
  struct Case {
    const char* name;
    std::string items;
    std::string expectedMessage;
  };
  const std::vector<Case> cases = {
      {"one line short", Lines("item", 959), "has 959 lines, the catalogue needs exactly 960"},
      {"one line too many", Lines("item", 961), "has 961 lines"},
      {"entry of 64 bytes", std::string(64, 'x') + "\n" + Lines("item", 959), "items.txt:1: entry 0 takes 64 bytes"},
      {"character cp932 lacks", "\xE2\x82\xAC\n" + Lines("item", 959), "items.txt:1: entry 0 is not UTF-8"},
      {"malformed UTF-8", Lines("item", 5) + "\xFF\n" + Lines("item", 954), "items.txt:6: entry 5 is not UTF-8"},
      {"empty entry", "\n" + Lines("item", 959), "entry 0 is empty"},
  };
  for (const auto& c : cases) {
    const Run run = Generate(c.items, Lines("x", 180), Lines("m", 78));
    EXPECT_NE(run.status, 0) << c.name;
    EXPECT_NE(run.messages.find(c.expectedMessage), std::string::npos) << c.name << ": " << run.messages;
  }
  // A 63-byte entry is the longest allowed.
  EXPECT_EQ(Generate(std::string(63, 'x') + "\n" + Lines("item", 959), Lines("x", 180), Lines("m", 78)).status, 0);
}

}  // namespace
