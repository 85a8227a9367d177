// Name lists read at start: the checks every list passes, where the lists are
// looked for, and which lists end up in use.
#include "catalogue/CatalogueLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "SourceLists.h"
#include "catalogue/NameListCheck.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

using orba_test::Joined;
using orba_test::SourceList;
using orba_test::With;
using orba_test::WriteFile;

using orba_test::kAreas;
using orba_test::kAreasEn;
using orba_test::kItems;
using orba_test::kItemsEn;
using orba_test::kMonsters;
using orba_test::kMonstersEn;

// One name in both encodings: lists are written in UTF-8, and the catalogues hold cp932, where
// each of these three characters takes two bytes instead of three.
const std::string kPotion = "回復薬";
const std::string kPotionCp932 = "\x89\xF1\x95\x9C\x96\xF2";

// Works on a copy, so the shared source lists stay whole for the other tests. `position` must lie
// inside the list, as erasing at the end is undefined.
std::vector<std::string> Without(std::vector<std::string> lines, std::size_t position) {
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(position));
  return lines;
}

std::vector<std::string> Plus(std::vector<std::string> lines, const std::string& line) {
  lines.push_back(line);
  return lines;
}

// Each row spoils one thing in a good list, or replaces the text outright, and names the line to
// blame and a part of the reason.
TEST(NameListCheck, RefusesBadLists) {
  struct Case {
    const char* name;
    CatalogueKind kind;
    // A std::string, because a row with a zero byte has to give its length; read as a C string it
    // would end at that byte.
    std::string text;
    // Counted from 1; 0 when the problem belongs to the file as a whole, such as too few lines or
    // UTF-16 text.
    int line;
    std::string reason;
  };
  const auto items = CatalogueKind::Items;
  const auto areas = CatalogueKind::Areas;
  const auto monsters = CatalogueKind::Monsters;
  const std::vector<Case> cases = {
      {"empty file", items, "", 0, "has 0 lines, the list needs exactly 960 (one name a line)"},
      {"one name short", items, Joined(Without(kItems, 500)), 0, "has 959 lines, the list needs exactly 960"},
      {"one name too many", items, Joined(Plus(kItems, "アイテム960")), 961, "has 961 lines"},
      {"blank line at the end", items, Joined(kItems) + "\n", 961, "has 961 lines"},
      {"empty line inside", items, Joined(With(kItems, 300, "")), 301, "entry 300 is empty"},
      {"blanks only", items, Joined(With(kItems, 300, "   ")), 301, "entry 300 is empty"},
      {"64 cp932 bytes", items, Joined(With(kItems, 9, std::string(46, 'x') + "回復薬回復薬回復薬")), 10,
       "entry 9 takes 64 bytes in cp932, names must stay under 64"},
      {"character cp932 lacks", items, Joined(With(kItems, 4, "a€b")), 5,
       "entry 4 has a character cp932 lacks: \"€\" (U+20AC)"},
      {"character outside the BMP", items, Joined(With(kItems, 4, "\xF0\x9F\x98\x80")), 5,
       "entry 4 has a character cp932 lacks: \"\xF0\x9F\x98\x80\" (U+1F600)"},
      // cp932 stores these as the codes of look-alikes: the name would not come back as written.
      {"wave dash", items,
       Joined(With(kItems, 4,
                   "a\xE3\x80\x9C"
                   "b")),
       5,
       "entry 4 has a character cp932 stores as another: \"\xE3\x80\x9C\" (U+301C) would read back as "
       "\"\xEF\xBD\x9E\" (U+FF5E); write \"\xEF\xBD\x9E\" instead"},
      {"minus sign", items,
       Joined(With(kItems, 4,
                   "\xE2\x88\x92"
                   "1")),
       5, "\"\xE2\x88\x92\" (U+2212) would read back as \"\xEF\xBC\x8D\" (U+FF0D)"},
      // U+2212 has the cp932 bytes of the full-width hyphen-minus, which the no-item entry must be.
      {"minus sign for no item", items, Joined(With(kItems, 0, "\xE2\x88\x92")), 1, "write \"\xEF\xBC\x8D\" instead"},
      {"malformed UTF-8", items, Joined(With(kItems, 5, "ab\xFF")), 6,
       "entry 5 is not valid UTF-8 (byte 3 of the line); lists are saved as UTF-8"},
      {"saved as UTF-16", items, std::string("\xFF\xFE\x0D\xFF\n\x00", 6), 0,
       "is UTF-16 text; lists are saved as UTF-8"},
      {"overlong UTF-8", items, Joined(With(kItems, 5, "\xC0\xAF")), 6, "entry 5 is not valid UTF-8"},
      {"text in cp932, not UTF-8", items, Joined(With(kItems, 5, kPotionCp932)), 6, "entry 5 is not valid UTF-8"},
      {"tab", items, Joined(With(kItems, 6, "a\tb")), 7, "entry 6 holds the control character U+0009"},
      {"lone CR inside a line", items, Joined(With(kItems, 6, "a\rb")), 7,
       "entry 6 holds the control character U+000D"},
      {"zero byte", items, Joined(With(kItems, 6, std::string("a\0b", 3))), 7, "control character U+0000"},
      {"no-item entry changed", items, Joined(With(kItems, 0, "なし")), 1, "entry 0 must be \"－\""},
      {"two items of one name", items, Joined(With(kItems, 100, kItems[2])), 101,
       "item 100 has the name of item 2 (line 3); every item needs its own"},
      {"no-area entry changed", areas, Joined(With(kAreas, 0, "－")), 1, "entry 0 must be \"なし\""},
      {"area of another identifier", areas, Joined(With(kAreas, 10, "砦キャンプ　0B")), 11,
       "area 0A must be a name, a full-width space (U+3000) and \"0A\""},
      {"lower-case digits", areas, Joined(With(kAreas, 10, "砦キャンプ　0a")), 11, "area 0A must be"},
      {"ASCII space in a named area", areas, Joined(With(kAreas, 10, "砦キャンプ 0A")), 11, "area 0A must be"},
      {"area without a name", areas, Joined(With(kAreas, 10, "　0A")), 11, "area 0A must be"},
      {"unnamed area of 7 marks", areas, Joined(With(kAreas, 0x20, "??????? 20")), 33,
       "area 20 must be a name, a full-width space (U+3000) and \"20\", or \"???????? 20\""},
      {"areas one short", areas, Joined(Without(kAreas, 179)), 0, "has 179 lines, the list needs exactly 180"},
      {"closing entry changed", monsters, Joined(With(kMonsters, 77, "NO DATA")), 78,
       "entry 77 must be \"ＮＯ　ＤＡＴＡ\""},
      {"variant with its own name", monsters, Joined(With(kMonsters, 41, "別の名前")), 42,
       "monster 42 is a variant of monster 1 (line 1) and must have its name"},
      {"group leader renamed alone", monsters, Joined(With(kMonsters, 5, "別の名前")), 38,
       "monster 38 is a variant of monster 6 (line 6)"},
      {"two monsters of one name", monsters, Joined(With(kMonsters, 3, kMonsters[2])), 4,
       "monster 4 has the name of monster 3 (line 3); only a monster's variants share its name"},
      {"a monster named as the closing entry", monsters, Joined(With(kMonsters, 4, "ＮＯ　ＤＡＴＡ")), 5,
       "monster 5 has the name of the closing entry"},
      {"monsters one too many", monsters, Joined(Plus(kMonsters, "モンスター79")), 79, "has 79 lines"},
  };
  for (const auto& c : cases) {
    const CheckedNameList list = CheckNameList(c.kind, c.text);
    // ASSERT leaves the test here, before the lines below read a problem that is not there.
    ASSERT_TRUE(list.problem) << c.name;
    EXPECT_EQ(list.problem->line, c.line) << c.name << ": " << list.problem->reason;
    EXPECT_NE(list.problem->reason.find(c.reason), std::string::npos) << c.name << ": " << list.problem->reason;
    // A refused list hands out no entries at all, so a caller cannot end up using half of one.
    EXPECT_TRUE(list.entries.empty()) << c.name;
  }
}

// Good lists in the different forms a text editor may leave them. Each row looks at one converted
// entry, and the size shows that no line was lost or gained.
TEST(NameListCheck, AcceptsListsAsEditorsWriteThem) {
  struct Case {
    const char* name;
    CatalogueKind kind;
    std::string text;
    std::size_t position;
    std::string expected;  // cp932
  };
  // The mark must be dropped before the first name is checked: left in place, it would make entry
  // 0 differ from the required "－" and the list would be refused.
  const std::string bom = "\xEF\xBB\xBF";
  // The expected cp932 text is split before "20" because a \x escape takes in each hex digit that
  // follows it.
  const std::vector<Case> cases = {
      {"byte-order mark and CR LF", CatalogueKind::Items, bom + Joined(With(kItems, 1, kPotion), "\r\n"), 1,
       kPotionCp932},
      {"no line end after the last name", CatalogueKind::Monsters,
       [&] {
         auto lines = kMonsters;
         // Monsters 1, 37 and 42 share one name, so they are renamed together; a variant with a
         // name of its own is refused. `id - 1` turns the number into a position, which puts
         // monster 42 at 41, the entry this row looks at.
         for (int id : {1, 37, 42}) lines[id - 1] = kPotion;
         std::string text = Joined(lines);
         // Removes the line end Joined puts after the last name.
         text.pop_back();
         return text;
       }(),
       41, kPotionCp932},
      // 72 bytes in UTF-8, 63 in cp932.
      {"63 cp932 bytes", CatalogueKind::Items, Joined(With(kItems, 9, std::string(45, 'x') + "回復薬回復薬回復薬")), 9,
       std::string(45, 'x') + kPotionCp932 + kPotionCp932 + kPotionCp932},
      {"an unnamed area given a name", CatalogueKind::Areas, Joined(With(kAreas, 0x20, "大きな鳥　20")), 0x20,
       "\x91\xE5\x82\xAB\x82\xC8\x92\xB9\x81\x40"
       "20"},
  };
  for (const auto& c : cases) {
    const CheckedNameList list = CheckNameList(c.kind, c.text);
    // The message is built only when the assertion fails, which is just when there is a problem to
    // read.
    ASSERT_FALSE(list.problem) << c.name << ": line " << list.problem->line << ": " << list.problem->reason;
    // Checked first, since indexing the entries below has no bounds check of its own.
    ASSERT_EQ(list.entries.size(), CatalogueSize(c.kind)) << c.name;
    EXPECT_EQ(list.entries[c.position], c.expected) << c.name;
  }
}

// The ground the other tests stand on: they change an entry or two of these lists, and a refusal
// would prove nothing if the unchanged list were refused as well.
TEST(NameListCheck, TheSourceListsPassAsTheyAre) {
  EXPECT_FALSE(CheckNameList(CatalogueKind::Items, Joined(kItems)).problem);
  EXPECT_FALSE(CheckNameList(CatalogueKind::Areas, Joined(kAreas)).problem);
  EXPECT_FALSE(CheckNameList(CatalogueKind::Monsters, Joined(kMonsters)).problem);
  const auto english = NameLanguage::English;
  EXPECT_FALSE(CheckNameList(CatalogueKind::Items, Joined(kItemsEn), english).problem);
  EXPECT_FALSE(CheckNameList(CatalogueKind::Areas, Joined(kAreasEn), english).problem);
  EXPECT_FALSE(CheckNameList(CatalogueKind::Monsters, Joined(kMonstersEn), english).problem);
}

// An English list passes the same checks; only its no-area entry is English.
TEST(NameListCheck, EnglishListsHaveTheirOwnNoAreaEntry) {
  const auto english = NameLanguage::English;
  // Each areas list is tried under the rules of the other language. Leaving the language out, as
  // on the next line, means the Japanese rules.
  EXPECT_EQ(CheckNameList(CatalogueKind::Areas, Joined(kAreas), english).problem->reason, "entry 0 must be \"None\"");
  EXPECT_EQ(CheckNameList(CatalogueKind::Areas, Joined(kAreasEn)).problem->reason, "entry 0 must be \"なし\"");
  EXPECT_EQ(CheckNameList(CatalogueKind::Items, Joined(With(kItemsEn, 3, "Item 001")), english).problem->line, 4);
  EXPECT_STREQ(NameListFileName(CatalogueKind::Monsters, english), "monsters.en.txt");
}

// Points HOME and the XDG variables at folders of its own and brings the
// built-in lists back afterwards.
class CatalogueLoader : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("orba_catalogue_loader_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind; a stray list there
    // would be found by the search.
    fs::remove_all(root_);
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // Unset is kept apart from set but empty, so that TearDown can put back exactly what was
      // there. This has to come before the Set calls below overwrite the values.
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    // None of these folders exists yet, so a test starts with nothing installed; Install makes the
    // ones it needs.
    Set("HOME", (root_ / "home").string());
    Set("XDG_DATA_HOME", (root_ / "data-home").string());
    Set("XDG_DATA_DIRS", (root_ / "dirs1").string() + ":" + (root_ / "dirs2").string());
  }

  void TearDown() override {
    // The lists in use belong to the whole process and would carry over into the next test. With
    // no folder given and the standard ones off there is nowhere to find a file, and leaving the
    // language out also undoes a switch to English.
    LoadCatalogues({.folder = {}, .standardFolders = false});
    for (const auto& [name, value] : saved_) Set(name.c_str(), value);
    fs::remove_all(root_);
  }

  // No value removes the variable, while an empty string sets it to nothing. The 1 given to setenv
  // makes it replace a value already there.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  // Writes NAME into BASE/orba2_quest/catalogue, or into BASE itself when
  // `plain` (the form of a folder given by the user).
  fs::path Install(const fs::path& base, const char* name, const std::string& text, bool plain = false) {
    const fs::path folder = plain ? base : base / "orba2_quest/catalogue";
    fs::create_directories(folder);
    WriteFile(folder / name, text);
    // The full path, in the form the tests compare with FileOf and with the refusal texts.
    return folder / name;
  }

  // SetUp and TearDown save and restore just these, so a test that changes another variable must
  // add it here.
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
  fs::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(CatalogueLoader, NothingInstalledKeepsTheBuiltInLists) {
  const CatalogueStatus status = LoadCatalogues();
  for (CatalogueKind kind : kCatalogueKinds) {
    EXPECT_TRUE(status.FileOf(kind).empty());
    // Comparing the addresses shows that the built-in array itself is in use, which equal names
    // alone would not.
    EXPECT_EQ(CatalogueInUse(kind).data(), BuiltInCatalogue(kind).data());
  }
  EXPECT_TRUE(status.refusals.empty());
  EXPECT_EQ(DescribeCatalogues(status), "items: built in\nareas: built in\nmonsters: built in\n");
}

TEST_F(CatalogueLoader, AGoodFileReplacesItsListAndTheAccessorsFollow) {
  // Position 959 is the last of the 960 items, so the checks below cover both the end of the list
  // and the first index past it.
  const fs::path items = Install(root_ / "data-home", "items.txt", Joined(With(kItems, 959, kPotion)));
  const CatalogueStatus status = LoadCatalogues();
  EXPECT_EQ(status.FileOf(CatalogueKind::Items), items);
  EXPECT_TRUE(status.FileOf(CatalogueKind::Areas).empty());
  EXPECT_TRUE(status.refusals.empty());
  EXPECT_EQ(ItemName(959), kPotionCp932);
  EXPECT_EQ(ItemCatalogue()[959], kPotionCp932);
  EXPECT_EQ(ItemCatalogue().size(), 960u);
  // An index past the end gives null instead of reading beyond the list.
  EXPECT_EQ(ItemName(960), nullptr);
  EXPECT_EQ(AreaCatalogue().data(), BuiltInCatalogue(CatalogueKind::Areas).data());
  // The status of the latest load can be asked for later, without keeping the returned one.
  EXPECT_EQ(CatalogueStatusInUse().FileOf(CatalogueKind::Items), items);
  EXPECT_EQ(DescribeCatalogues(status), "items: " + items.string() + "\nareas: built in\nmonsters: built in\n");
}

// The file name decides the language. An English load passes over a good items.txt, even in the
// first standard folder, and falls back to the built-in English items, not to the Japanese ones.
TEST_F(CatalogueLoader, EnglishUsesTheEnglishFilesAndElseTheBuiltInEnglishLists) {
  Install(root_ / "data-home", "items.txt", Joined(With(kItems, 959, kPotion)));
  const fs::path areas = Install(root_ / "dirs2", "areas.en.txt",
                                 Joined(With(kAreasEn, 1,
                                             "Camp\u3000"
                                             "01")));
  const CatalogueStatus status = LoadCatalogues({.language = NameLanguage::English});
  EXPECT_TRUE(status.refusals.empty());
  EXPECT_TRUE(status.FileOf(CatalogueKind::Items).empty());  // items.txt is the Japanese list
  EXPECT_STREQ(ItemName(12), "Item 012");
  EXPECT_EQ(status.FileOf(CatalogueKind::Areas), areas);
  // The full-width space U+3000 is stored as the cp932 bytes 81 40.
  EXPECT_EQ(std::string(AreaName(1)),
            "Camp\x81\x40"
            "01");
  EXPECT_EQ(MonsterCatalogue().data(), BuiltInCatalogue(CatalogueKind::Monsters, NameLanguage::English).data());
}

TEST_F(CatalogueLoader, ABadFileIsRefusedWithItsLineAndTheBuiltInListStays) {
  // Position 41 is monster 42, a variant of monster 1, so its new name breaks the group.
  const fs::path monsters = Install(root_ / "data-home", "monsters.txt", Joined(With(kMonsters, 41, "別の名前")));
  // A good file further down the search does not stand in for the refused one.
  Install(root_ / "dirs1", "monsters.txt", Joined(kMonsters));
  const CatalogueStatus status = LoadCatalogues();
  // No file is named for a refused list; only the refusal tells which file was tried.
  EXPECT_TRUE(status.FileOf(CatalogueKind::Monsters).empty());
  EXPECT_EQ(MonsterCatalogue().data(), BuiltInCatalogue(CatalogueKind::Monsters).data());
  ASSERT_EQ(status.refusals.size(), 1u);
  EXPECT_EQ(status.refusals[0].file, monsters);
  EXPECT_EQ(status.refusals[0].line, 42);
  const std::string text =
      monsters.string() + ":42: monster 42 is a variant of monster 1 (line 1) and must have its name";
  EXPECT_EQ(RefusalText(status.refusals[0]), text);
  // The refused list still shows as built in, and the refusal follows the three lists on a line of
  // its own.
  EXPECT_EQ(DescribeCatalogues(status),
            "items: built in\nareas: built in\nmonsters: built in\nrefused: " + text + "\n");
}

// Each list is searched for on its own, so one load can draw on several folders: items from the
// given folder, areas from the data home ahead of dirs1, and monsters from dirs2, because no
// folder before it has that file.
TEST_F(CatalogueLoader, EachListComesFromTheFirstFolderThatHasIt) {
  const fs::path given = root_ / "given";
  const fs::path items = Install(given, "items.txt", Joined(With(kItems, 1, "given")), true);
  Install(root_ / "data-home", "items.txt", Joined(With(kItems, 1, "data-home")));
  const fs::path areas = Install(root_ / "data-home", "areas.txt", Joined(With(kAreas, 1, "家　01")));
  Install(root_ / "dirs1", "areas.txt", Joined(With(kAreas, 1, "森　01")));
  // Position 76 is monster 77, which can be renamed alone without breaking a group of variants.
  // MonsterName below takes the number 77, not the position.
  const fs::path monsters = Install(root_ / "dirs2", "monsters.txt", Joined(With(kMonsters, 76, kPotion)));

  const CatalogueStatus status = LoadCatalogues({.folder = given});
  EXPECT_TRUE(status.refusals.empty());
  EXPECT_EQ(status.FileOf(CatalogueKind::Items), items);
  EXPECT_EQ(status.FileOf(CatalogueKind::Areas), areas);
  EXPECT_EQ(status.FileOf(CatalogueKind::Monsters), monsters);
  EXPECT_STREQ(ItemName(1), "given");
  EXPECT_EQ(AreaName(1), std::string("\x89\xC6\x81\x40"
                                     "01"));  // 家　01
  EXPECT_EQ(MonsterName(77), kPotionCp932);

  // Without the user's folder the data home is first for items too.
  LoadCatalogues();
  // The same items.txt was there during the first load too, hidden by the one in the given folder.
  EXPECT_STREQ(ItemName(1), "data-home");
  // Only the user's folder.
  const CatalogueStatus onlyGiven = LoadCatalogues({.folder = given, .standardFolders = false});
  EXPECT_EQ(onlyGiven.FileOf(CatalogueKind::Items), items);
  // areas.txt is still in the data home, but with the standard folders off it is not looked at.
  EXPECT_TRUE(onlyGiven.FileOf(CatalogueKind::Areas).empty());
}

TEST_F(CatalogueLoader, StandardFoldersFollowTheXdgRules) {
  // A lambda, so that the environment is read afresh at each use, after the Set calls in between.
  const auto folders = [] { return CatalogueFolders({}); };
  const fs::path sub = "orba2_quest/catalogue";
  EXPECT_EQ(folders(),
            (std::vector<fs::path>{root_ / "data-home" / sub, root_ / "dirs1" / sub, root_ / "dirs2" / sub}));
  // A given folder goes in front of the standard ones.
  EXPECT_EQ(CatalogueFolders({.folder = "/some/dir"}).front(), fs::path("/some/dir"));

  // Unset or empty: the defaults.
  Set("XDG_DATA_HOME", std::nullopt);
  Set("XDG_DATA_DIRS", "");
  EXPECT_EQ(folders(),
            (std::vector<fs::path>{root_ / "home/.local/share" / sub, "/usr/local/share" / sub, "/usr/share" / sub}));
  // Relative folders and empty elements are skipped; no HOME, no data home.
  Set("HOME", std::nullopt);
  // Of the four elements, a relative folder, an empty one, dirs2 and the empty one after the last
  // colon, only dirs2 counts. XDG_DATA_HOME is still unset from above, so without HOME there is no
  // user folder either.
  Set("XDG_DATA_DIRS", "relative/dir::" + (root_ / "dirs2").string() + ":");
  EXPECT_EQ(folders(), (std::vector<fs::path>{root_ / "dirs2" / sub}));
  // A relative data home is dropped like a relative element of XDG_DATA_DIRS, and there is no HOME
  // to fall back on.
  Set("XDG_DATA_HOME", "relative");
  EXPECT_EQ(folders(), (std::vector<fs::path>{root_ / "dirs2" / sub}));
}

// The test above looks only at the list of folders; this one shows that a file in the default
// folder is really loaded.
TEST_F(CatalogueLoader, DefaultDataHomeIsUnderHome) {
  Set("XDG_DATA_HOME", std::nullopt);
  const fs::path areas = Install(root_ / "home/.local/share", "areas.txt", Joined(With(kAreas, 1, "家　01")));
  EXPECT_EQ(LoadCatalogues().FileOf(CatalogueKind::Areas), areas);
}

TEST_F(CatalogueLoader, WhatCannotBeAListIsRefused) {
  fs::create_directories(root_ / "data-home/orba2_quest/catalogue/items.txt");  // a folder
  // 2 << 20 is 2,097,152 bytes, twice the limit of 1 MiB. The refusal is about the size, although
  // the content would not pass as a list either.
  const fs::path areas = Install(root_ / "data-home", "areas.txt", std::string(2 << 20, 'x'));
  const CatalogueStatus status = LoadCatalogues({.folder = root_ / "missing"});
  // The given folder comes first, then the lists in the order items, areas. Monsters add nothing:
  // a list that is simply not installed is no refusal.
  ASSERT_EQ(status.refusals.size(), 3u);
  EXPECT_EQ(RefusalText(status.refusals[0]), (root_ / "missing").string() + ": no such folder");
  EXPECT_EQ(RefusalText(status.refusals[1]),
            (root_ / "data-home/orba2_quest/catalogue/items.txt").string() + ": is not a regular file");
  EXPECT_EQ(RefusalText(status.refusals[2]), areas.string() + ": is larger than 1 MiB, too large for a name list");
  for (CatalogueKind kind : kCatalogueKinds) EXPECT_TRUE(status.FileOf(kind).empty());

  const fs::path file = Install(root_, "plain-file", "x", true);
  // at(0) throws if there is no refusal, where [0] would read past an empty vector.
  EXPECT_EQ(RefusalText(LoadCatalogues({.folder = file}).refusals.at(0)), file.string() + ": is not a folder");
}

// Names are handed out as bare pointers, so a list that has been replaced must not be freed: a
// holder has no way to learn of the reload.
TEST_F(CatalogueLoader, ListsOnceInUseStayValid) {
  Install(root_ / "data-home", "items.txt", Joined(With(kItems, 5, kPotion)));
  LoadCatalogues();
  const char* const* first = ItemCatalogue().data();
  // With the file gone, the next load goes back to the built-in items, and the old list is no
  // longer the one in use.
  fs::remove_all(root_ / "data-home");
  LoadCatalogues();
  EXPECT_EQ(ItemCatalogue().data(), BuiltInCatalogue(CatalogueKind::Items).data());
  // Reads both the pointer table and the name it points to, so both have to outlive the second
  // load.
  EXPECT_EQ(first[5], kPotionCp932);  // a window that kept the old list still reads it
}

}  // namespace
}  // namespace orba
