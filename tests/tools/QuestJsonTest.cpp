// QuestModel <-> JSON in process: the dump read back changes nothing, a bad
// edit changes nothing, and texts convert between cp932 CR LF and UTF-8 LF.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codec/QuestCodec.h"
#include "document/QuestJson.h"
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

QuestDocument Loaded(const test::QuestBlueprint& spec, std::uint32_t seed) {
  QuestDocument document;
  document.Load(test::BuildQuest(spec, seed).image, QuestLocation{});
  return document;
}

TEST(QuestJson, DumpAppliedBackChangesNothing) {
  for (const test::QuestBlueprint& spec : {test::SampleQuest(), test::MaximalQuest()}) {
    QuestDocument document = Loaded(spec, 11);
    const QuestModel decoded = Decoded(spec, 11);
    for (const EditsForm form : {EditsForm::Subset, EditsForm::WholeQuest}) {
      EXPECT_EQ(ApplyQuestEdits(QuestToJson(decoded, document.image()), document, form), std::nullopt);
      EXPECT_EQ(document.model(), decoded);
      EXPECT_EQ(document.texts(), decoded.loadedTexts);
      EXPECT_FALSE(document.HasUnsavedChanges());
    }
  }
}

TEST(QuestJson, FailedEditChangesNeitherModelNorTexts) {
  QuestDocument document = Loaded(test::SampleQuest(), 5);
  const QuestEdits before = document.edits();
  // Valid members first, a row added and one removed; the error comes last.
  const Json edits = Json::parse(R"({"questNumber": 9, "texts": {"client": "x"}, "supply": [{}, {}, {"count": 7}],
                                     "rewards": [[{}, {}, {}, {}], [], [{}, {}], [], [], [], [{}]]})");
  auto error = ApplyQuestEdits(edits, document);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->path, "rewards[6]");
  EXPECT_EQ(document.edits(), before);
  EXPECT_EQ(ApplyQuestPatch(Json::parse(R"([{"op": "replace", "path": "/place", "value": 7},
      {"op": "add", "path": "/place/x", "value": 1}])"),
                            document)
                ->path,
            "operation 1 (add /place/x)");
  EXPECT_EQ(document.edits(), before);
}

TEST(QuestJson, UnchangedTextKeepsTheLoadedBytes) {
  // NEC row 13 "≒" (87 90) and the JIS "≒" (81 E0) are one character in
  // UTF-8: an unchanged text must be handed over exactly as loaded.
  test::QuestBlueprint spec = test::SampleQuest();
  spec.texts[kQuestNameText] = "≒";
  QuestDocument document = Loaded(spec, 0);
  ASSERT_EQ(ApplyQuestEdits(QuestToJson(document.model(), document.image()), document), std::nullopt);
  EXPECT_EQ(document.texts(), document.loaded().loadedTexts);
}

TEST(QuestJson, IdentifierWithoutCatalogueEntryHasANullName) {
  test::QuestBlueprint spec = test::SampleQuest();
  spec.supply = {{5000, 1}};
  QuestDocument document = Loaded(spec, 0);
  const Json quest = QuestToJson(document.model(), document.image(), true);
  EXPECT_TRUE(quest["supply"][0]["itemName"].is_null());
  EXPECT_EQ(ApplyQuestEdits(quest, document), std::nullopt);
}

// A dump line is written without building the document; it must be the very
// text of the document's compact dump, with and without names: texts with
// every kind of character JSON escapes, negative values, identifiers without
// a catalogue entry, empty lists, and file names with a quote or a byte that
// is not UTF-8.
TEST(QuestJson, DumpLineIsTheCompactDumpOfTheDocument) {
  // Texts with every kind of character JSON escapes, one that is not UTF-8,
  // an identifier without a catalogue entry.
  test::QuestBlueprint odd = test::SampleQuest();
  odd.texts[kQuestNameText] = "\"quoted\" back\\slash\ttab\nline\x01\x1f\x7f/";
  odd.texts[kClientText] = "caf\xe9";
  odd.supply = {{5000, 7}};
  const std::vector<std::pair<std::string, test::QuestBlueprint>> cases = {
      {"quests/maximal.que", test::MaximalQuest()},
      {"sample \"1\".que", test::SampleQuest()},
      {"odd\xff.que", odd},
  };
  for (const auto& [file, spec] : cases) {
    const QuestDocument loaded = Loaded(spec, 3);
    const QuestModel& model = loaded.model();
    for (bool withNames : {false, true}) {
      for (int slot : {0, 2}) {
        SCOPED_TRACE(file + (withNames ? " with names" : "") + " slot " + std::to_string(slot));
        Json document = Json::object();
        document["file"] = FileNameToJson(file);
        if (slot != 0) document["slot"] = slot;
        document.update(QuestToJson(model, loaded.image(), withNames));
        EXPECT_EQ(QuestDumpLine(file, slot, model, loaded.image(), withNames),
                  document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
      }
    }
  }
}

}  // namespace
}  // namespace orba
