// Name lists on Windows: %APPDATA%\orba2_quest\catalogue for the user, then
// %PROGRAMDATA%\orba2_quest\catalogue for every user, under names in any
// script.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "catalogue/CatalogueLoader.h"
#include "util/ByteFiles.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

TEST(WindowsCatalogue, ListsComeFromAppDataThenProgramData) {
  const fs::path base = test::NewScratchFolder("orba-lists");
  const fs::path user = base / L"ユーザー" / "AppData", everyone = base / "ProgramData";
  ASSERT_EQ(_wputenv_s(L"APPDATA", user.c_str()), 0);
  ASSERT_EQ(_wputenv_s(L"PROGRAMDATA", everyone.c_str()), 0);
  EXPECT_EQ(CatalogueFolders({}),
            (std::vector<fs::path>{user / "orba2_quest" / "catalogue", everyone / "orba2_quest" / "catalogue"}));

  // The user's items.txt is the one in use, read through its UTF-16 name.
  const fs::path items = user / "orba2_quest" / "catalogue" / "items.txt";
  fs::create_directories(items.parent_path());
  fs::copy_file(fs::path(ORBA_CATALOGUE_SOURCE_DIR) / "items.txt", items);
  const CatalogueStatus status = LoadCatalogues({});
  EXPECT_EQ(status.FileOf(CatalogueKind::Items), items);
  EXPECT_TRUE(status.refusals.empty());
  // What --version and the editor show: the name as UTF-8.
  EXPECT_NE(DescribeCatalogues(status).find("items: " + PathText(items) + "\n"), std::string::npos);
  EXPECT_NE(PathText(items).find("\\ユーザー\\AppData\\orba2_quest\\catalogue\\items.txt"), std::string::npos)
      << PathText(items);
  EXPECT_EQ(PathFromText(PathText(items)), items);
  std::error_code ignored;
  fs::remove_all(base, ignored);
}

}  // namespace
}  // namespace orba
