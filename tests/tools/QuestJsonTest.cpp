// QuestModel <-> JSON in process: the dump read back changes nothing, a bad
// edit changes nothing, and texts convert between cp932 CR LF and UTF-8 LF.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codec/QuestCodec.h"
#include "tools/QuestJson.h"
#include "util/QuestBuilder.h"

namespace orba {
namespace {

QuestModel Decoded(const test::QuestBlueprint& spec, std::uint32_t seed) {
  QuestImage image{};
  QuestModel model;
  PrepareForLoad(model, image);
  image = test::BuildQuest(spec, seed).image;
  DecodeQuestImage(image, model);
  return model;
}

TEST(QuestJson, DumpAppliedBackChangesNothing) {
  for (const test::QuestBlueprint& spec : {test::SampleQuest(), test::MaximalQuest()}) {
    const QuestModel decoded = Decoded(spec, 11);
    QuestModel model = decoded;
    QuestTexts texts = decoded.loadedTexts;
    EXPECT_EQ(ApplyQuestEdits(QuestToJson(decoded), test::BuildQuest(spec, 11).image, model, texts), std::nullopt);
    EXPECT_EQ(model, decoded);
    EXPECT_EQ(texts, decoded.loadedTexts);
  }
}

TEST(QuestJson, FailedEditChangesNeitherModelNorTexts) {
  const QuestModel decoded = Decoded(test::SampleQuest(), 5);
  QuestModel model = decoded;
  QuestTexts texts = decoded.loadedTexts;
  // Valid members first; the error comes last.
  const Json edits = Json::parse(R"({"questNumber": 9, "texts": {"client": "x"}, "supply": [{}, {}, {}, {}, {"count": 7}],
                                     "rewards": [[{}, {}, {}, {}], [], [{}, {}], [], [], [], [{}]]})");
  auto error = ApplyQuestEdits(edits, test::BuildQuest(test::SampleQuest(), 5).image, model, texts);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->path, "rewards[6]");
  EXPECT_EQ(model, decoded);
  EXPECT_EQ(texts, decoded.loadedTexts);
}

TEST(QuestJson, UnchangedTextKeepsTheLoadedBytes) {
  // NEC row 13 "≒" (87 90) comes back from UTF-8 as the JIS "≒" (81 E0):
  // an unchanged text must be handed over exactly as loaded.
  QuestModel model;
  model = QuestModel{};
  model.loadedTexts[kQuestNameText] = "\x87\x90";
  QuestTexts texts{};
  ASSERT_EQ(ApplyQuestEdits(QuestToJson(model), QuestImage{}, model, texts), std::nullopt);
  EXPECT_EQ(texts[kQuestNameText], "\x87\x90");
}

TEST(QuestJson, IdentifierWithoutCatalogueEntryHasANullName) {
  QuestModel model;
  model = QuestModel{};
  model.supplyCount = 1;
  model.supplyRows[0] = {5000, 1};
  const Json quest = QuestToJson(model, true);
  EXPECT_TRUE(quest["supply"][0]["itemName"].is_null());
  QuestTexts texts = model.loadedTexts;
  EXPECT_EQ(ApplyQuestEdits(quest, QuestImage{}, model, texts), std::nullopt);
}

// A dump line is written without building the document; it must be the very
// text of the document's compact dump, with and without names: texts with
// every kind of character JSON escapes, negative values, identifiers without
// a catalogue entry, empty lists, and file names with a quote or a byte that
// is not UTF-8.
TEST(QuestJson, DumpLineIsTheCompactDumpOfTheDocument) {
  QuestModel odd;
  odd = QuestModel{};
  odd.questNumber = -9999;
  odd.loadedTexts[kQuestNameText] = "\"quoted\" back\\slash\ttab\r\nline\x01\x1f\x7f/";
  odd.loadedTexts[kClientText] = "\x97\xb3\x92\xb7";  // 竜長
  odd.supplyCount = 1;
  odd.supplyRows[0] = {5000, -1};  // no catalogue entry: a null name
  odd.areaCount = 1;               // an area without spawns
  odd.areaBlocks[0].areaId = 250;

  const std::vector<std::pair<std::string, QuestModel>> cases = {
      {"quests/maximal.que", Decoded(test::MaximalQuest(), 3)},
      {"sample \"1\".que", Decoded(test::SampleQuest(), 4)},
      {"odd\xff.que", odd},
  };
  for (const auto& [file, model] : cases) {
    for (bool withNames : {false, true}) {
      for (int slot : {0, 2}) {
        SCOPED_TRACE(file + (withNames ? " with names" : "") + " slot " + std::to_string(slot));
        Json document = Json::object();
        document["file"] = file;
        if (slot != 0) document["slot"] = slot;
        document.update(QuestToJson(model, withNames));
        EXPECT_EQ(QuestDumpLine(file, slot, model, withNames),
                  document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
      }
    }
  }
}

}  // namespace
}  // namespace orba
