// Writes the seed corpus of the codec fuzzer: a few quests from the test
// builder (sample, maximal and empty, plain and with random filler bytes),
// one block per file, into the folder named on the command line.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "util/QuestBuilder.h"

namespace {

void WriteSeed(const std::filesystem::path& folder, const std::string& name, const orba::QuestImage& image) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  using namespace orba::test;
  const struct {
    const char* name;
    QuestBlueprint spec;
  } quests[] = {{"sample", SampleQuest()}, {"maximal", MaximalQuest()}, {"empty", QuestBlueprint{}}};
  for (const auto& quest : quests)
    for (std::uint32_t seed : {0u, 7u})
      WriteSeed(folder, std::string(quest.name) + "-" + std::to_string(seed), BuildQuest(quest.spec, seed).image);
  return 0;
}
