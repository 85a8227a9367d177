// The templates a new quest starts from: the user's folder before the
// installed ones, the first template of a name used, the built-in sample
// last; a name or a path finds one.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/QuestTemplates.h"
#include "util/ByteFiles.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

class QuestTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::NewScratchFolder("questtemplates");
    ::setenv("XDG_DATA_HOME", (dir_ + "/user").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir_ + "/one:relative/share::" + dir_ + "/two").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Folder(const std::string& data) const { return dir_ + "/" + data + "/orba2_quest/templates"; }
  std::string Template(const std::string& data, const std::string& name) const {
    fs::create_directories(Folder(data));
    const std::string path = Folder(data) + "/" + name;
    test::WriteAll(path, test::Pattern(kQuestImageSize, 1));
    return path;
  }

  std::string dir_;
};

TEST_F(QuestTemplatesTest, TheUsersFolderComesFirstAndTheSampleIsBuiltIn) {
  EXPECT_EQ(TemplateFolders(), (std::vector<std::string>{Folder("user"), Folder("one"), Folder("two")}));
  EXPECT_EQ(ListQuestTemplates(), (std::vector<QuestTemplate>{{"sample", ""}}));

  const std::string hunt = Template("user", "hunt.que");
  Template("one", "hunt.que");  // the user's of that name stands in for it
  const std::string arena = Template("two", "Arena.QUE");
  Template("two", "notes.txt");
  Template("two", ".hidden.que");
  fs::create_directories(Folder("two") + "/folder.que");
  EXPECT_EQ(ListQuestTemplates(), (std::vector<QuestTemplate>{{"sample", ""}, {"Arena", arena}, {"hunt", hunt}}));

  // An installed sample stands in for the built-in one.
  const std::string sample = Template("two", "sample.que");
  EXPECT_EQ(ListQuestTemplates().front(), (QuestTemplate{"sample", sample}));

  EXPECT_EQ(FindQuestTemplate("hunt"), (QuestTemplate{"hunt", hunt}));
  EXPECT_EQ(FindQuestTemplate("nothing"), std::nullopt);
  EXPECT_EQ(FindQuestTemplate("mine.que"), (QuestTemplate{"mine", "mine.que"}));
  EXPECT_EQ(FindQuestTemplate("/q/old"), (QuestTemplate{"old", "/q/old"}));
}

TEST_F(QuestTemplatesTest, TheBuiltInSampleIsTheSampleFile) {
  const std::vector<std::uint8_t> file = test::ReadAll(ORBA_SAMPLES_DIR "/sample.que");
  const QuestImage& sample = BuiltInSampleQuest();
  EXPECT_EQ(std::vector<std::uint8_t>(sample.begin(), sample.end()), file);
}

}  // namespace
}  // namespace orba
