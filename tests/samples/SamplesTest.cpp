// The files in samples/ are the bytes the starter quest builds (so they never
// drift from the builder), they decode to the quest it describes, the editor
// would save them unedited without changing a byte, and the tool dumps them
// as the README shows.

#include <gtest/gtest.h>
#include <stdio.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/QuestCodec.h"
#include "quest/QuestText.h"
#include "storage/QuestFile.h"
#include "util/StarterQuest.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kSamples = ORBA_SAMPLES_DIR;
constexpr const char* kRegenerate = "the sample differs from the builder: cmake --build BUILD --target update_samples";

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

QuestImage ReadSampleQuest(const fs::path& path, std::size_t offset) {
  FileError error;
  QuestFileHandle file = OpenQuestFileForReading(path.string(), error);
  EXPECT_TRUE(file) << error.path << ": " << error.detail;
  QuestImage image{};
  if (file) {
    EXPECT_TRUE(ReadQuestImage(*file, offset, image, error)) << error.path << ": " << error.detail;
  }
  return image;
}

TEST(SamplesTest, CommittedFilesAreWhatTheBuilderMakes) {
  EXPECT_EQ(ReadBytes(kSamples / test::kStarterQueName), test::StarterQueFile()) << kRegenerate;
  EXPECT_EQ(ReadBytes(kSamples / test::kStarterSaveDataName), test::StarterSaveDataFile()) << kRegenerate;
}

TEST(SamplesTest, SaveDataFileHoldsTheQuestInSlotOneAndZerosElsewhere) {
  const Bytes save = ReadBytes(kSamples / test::kStarterSaveDataName);
  ASSERT_EQ(save.size(), 342064u);
  const Bytes que = ReadBytes(kSamples / test::kStarterQueName);
  ASSERT_EQ(que.size(), kQuestImageSize);
  for (std::size_t i = 0; i < save.size(); ++i) {
    const bool inSlotOne = i >= kSlotOffsets[1] && i < kSlotOffsets[1] + kQuestImageSize;
    const std::uint8_t expected = inSlotOne ? que[i - kSlotOffsets[1]] : 0;
    ASSERT_EQ(save[i], expected) << "byte " << i;
  }
}

TEST(SamplesTest, BothFilesDecodeToTheStarterQuest) {
  const test::QuestBlueprint quest = test::StarterQuest();
  for (const auto& [name, offset] : {std::pair{test::kStarterQueName, kSlotOffsets[0]},
                                     std::pair{test::kStarterSaveDataName, kSlotOffsets[test::kStarterSlot]}}) {
    SCOPED_TRACE(name);
    const QuestImage image = ReadSampleQuest(kSamples / name, offset);
    QuestModel model;
    DecodeQuestImage(image, model);

    // The texts are stored as UTF-8 in the block.
    const std::array<std::int32_t, kTextCount> offsets = TextOffsets(model);
    for (int slot = 0; slot < kTextCount; ++slot) {
      std::optional<std::string_view> text = ImageTextAt(image, offsets[slot]);
      ASSERT_TRUE(text) << "text " << slot;
      EXPECT_EQ(std::string(*text), *quest.texts[slot]);
    }
    EXPECT_EQ(model.questNumber, 101);
    EXPECT_EQ(model.timeLimit, 30);
    EXPECT_EQ(model.eventType, 4);
    EXPECT_EQ(model.supplyCount, 3);
    EXPECT_EQ(model.supplyRows[1], (SupplyRow{2, 3}));
    EXPECT_EQ(model.rewardCount[0], 3);
    EXPECT_EQ(model.rewardCount[1], 1);
    EXPECT_EQ(model.rewardRows[0][0], (RewardRow{50, 10, 1}));
    EXPECT_EQ(model.largeMonsters.spawnCount, 1);
    EXPECT_EQ(model.largeMonsters.rows[0].y, -800);
    EXPECT_EQ(model.areaCount, 2);
    EXPECT_EQ(model.smallRowTotal, 3);
    EXPECT_EQ(model.areaBlocks[1].rows[0].x, -300);

    // Saved unedited, the block keeps every byte.
    QuestImage saved = image;
    EXPECT_FALSE(EncodeQuestImage(saved, model, model.loadedTexts));
    EXPECT_TRUE(saved == image);
  }
}

// The path in single quotes for the shell, built by appending: GCC 12 warns
// falsely (-Wrestrict) about a literal added in front of a temporary string.
std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

std::string DumpWithTool(const std::string& args) {
  std::string command = std::string(ORBA_QUESTTOOL_PATH) + " dump " + args;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

TEST(SamplesTest, ToolDumpsBothFilesAlike) {
  nlohmann::json que = nlohmann::json::parse(DumpWithTool(Quoted(kSamples / test::kStarterQueName)));
  nlohmann::json save =
      nlohmann::json::parse(DumpWithTool("--slot 1 " + Quoted(kSamples / test::kStarterSaveDataName)));
  EXPECT_EQ(que["texts"]["questName"], "はじめての見回り");
  EXPECT_EQ(save["slot"], 1);
  que.erase("file");
  save.erase("file");
  save.erase("slot");
  EXPECT_EQ(que, save);
}

}  // namespace
}  // namespace orba
