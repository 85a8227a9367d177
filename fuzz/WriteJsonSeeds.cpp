// Writes the seed corpus of the JSON fuzzer into the folder named on the
// command line: the sample quest's dump, a few edits and patches of the
// forms the tool documents.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "codec/QuestCodec.h"
#include "document/QuestJson.h"
#include "util/QuestBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  orba::QuestImage image{};
  orba::QuestModel model;
  orba::PrepareForLoad(model, image);
  image = orba::test::BuildQuest(orba::test::SampleQuest(), 3).image;
  orba::DecodeQuestImage(image, model);
  const struct {
    const char* name;
    std::string text;
  } seeds[] = {
      {"dump", orba::QuestToJson(model, image).dump()},
      {"dump-names", orba::QuestToJson(model, image, true).dump(2)},
      {"fields", R"({"contractFee": 500, "supply": [{}, {"count": 4}], "texts": {"client": "村"}})"},
      {"patch", R"([{"op": "test", "path": "/place", "value": 2}, {"op": "replace", "path": "/place", "value": 7},
                    {"op": "add", "path": "/supply/-", "value": {"itemId": 3, "count": 1}},
                    {"op": "remove", "path": "/areas/0/spawns/1"}])"},
      {"nested", R"({"areas": [{"spawns": [{"x": -5, "angle": 90}]}]})"},
  };
  for (const auto& seed : seeds) std::ofstream(folder / seed.name, std::ios::binary) << seed.text;
  return 0;
}
