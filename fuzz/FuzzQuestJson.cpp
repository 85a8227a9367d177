// libFuzzer target over the tool's JSON input: any input is read as EDITS
// (limits, integers as written, keys given once), then applied to the sample
// quest as an object of fields or a JSON Patch, and an accepted edit is
// planned as a save. Every refusal must be the tool's own message: an
// exception of the JSON library, an assertion inside it or a stack overflow
// on deep input ends the run as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/QuestDocument.h"
#include "document/QuestJson.h"
#include "tools/EditsInput.h"
#include "tools/ToolCommands.h"
#include "util/QuestBuilder.h"

namespace {

using namespace orba;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

const QuestDocument& SampleDocument() {
  static const QuestDocument document = [] {
    QuestDocument loaded;
    loaded.Load(test::BuildQuest(test::SampleQuest(), 3).image, QuestLocation{});
    return loaded;
  }();
  return document;
}

// A message of the JSON library starts "[json.exception."; a message of ours
// may quote the input, which may hold anything.
bool LibraryMessage(const std::string& message, const std::string& input) {
  constexpr const char* kMark = "[json.exception.";
  return message.find(kMark) != std::string::npos && input.find(kMark) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json edits;
  try {
    edits = tool::ParseEdits(text, "fuzz");
  } catch (const tool::ToolError& error) {
    Require(error.exitCode == tool::kExitUsage, "a refused input is bad usage");
    Require(!LibraryMessage(error.message, text), "the library's message reaches the user");
    return 0;
  }
  QuestDocument document = SampleDocument();
  const auto error = edits.is_array() ? ApplyQuestPatch(edits, document) : ApplyQuestEdits(edits, document);
  if (error) {
    Require(!LibraryMessage(error->message, text), "the library's message reaches the user");
    Require(document.edits() == SampleDocument().edits(), "a refused edit changes nothing");
    return 0;
  }
  // What was taken dumps and applies back to the same edits.
  QuestDocument again = SampleDocument();
  Require(!ApplyQuestEdits(QuestToJson(document.model(), document.image()), again, EditsForm::WholeQuest),
          "an accepted edit's dump applies back");
  Require(again.model() == document.model(), "an accepted edit's dump gives the same quest");
  FileError saveError;
  document.PlanSave(QuestLocation{}, nullptr, saveError);
  return 0;
}
