/*
 * Composes a small fixed quest and turns it into file contents. The blueprint is built and
 * re-encoded into one block, which then becomes a file by itself or fills one slot of a zeroed
 * save-data file. Nothing is random, so repeated calls give the same bytes.
 */
#include "util/StarterQuest.h"

#include <algorithm>

#include "codec/QuestCodec.h"
#include "quest/QuestModel.h"

namespace orba::test {

QuestBlueprint StarterQuest() {
  QuestBlueprint q;
  q.questNumber = 101;
  q.timeTicks = 30 * 1800;  // 30 minutes
  q.contractFee = 200;
  q.rewardMoney = 1500;
  q.penaltyFee = 300;
  q.gPoint = 80;
  q.starLevel = 1;
  q.place = 1;
  q.specialCondition = 0;
  q.eventType = 4;
  q.texts = {std::string("はじめての見回り"),
             std::string("モンスター01　1頭の狩猟"),
             std::string("時間切れ\n3回力尽きる"),
             std::string("村はずれの森に\n大きな獣が住みついたらしい。\n様子を見てきてくれ。"),
             std::string("モンスター01"),
             std::string("村の見張り番")};
  q.supply = {{1, 2}, {2, 3}, {5, 1}};
  q.rewardGroups = {std::vector<RewardBlueprint>{{50, 10, 1}, {30, 11, 2}, {20, 12, 1}},
                    std::vector<RewardBlueprint>{{100, 20, 1}}};
  // The cast stores -800 as its 32-bit two's complement pattern.
  q.largeMonsters = std::vector<SpawnBlueprint>{{1, 0, 1, 3, 1200, static_cast<std::uint32_t>(-800), 0, 90}};
  q.areas = {AreaBlueprint{3, {{5, 0, 3, 0, 400, 200, 0, 0}, {6, 0, 2, 0, 0, 600, 0, 180}}, {}},
             AreaBlueprint{4, {{5, 0, 2, 0, static_cast<std::uint32_t>(-300), 100, 0, 270}}, {}}};
  return q;
}

QuestImage StarterQuestImage() {
  // The default seed 0 keeps unused bytes zero.
  QuestImage image = BuildQuest(StarterQuest()).image;
  QuestModel model;
  DecodeQuestImage(image, model);
  // Passing the texts just decoded makes this an unedited save.
  EncodeQuestImage(image, model, model.loadedTexts);
  return image;
}

std::vector<std::uint8_t> StarterQueFile() {
  QuestImage image = StarterQuestImage();
  return std::vector<std::uint8_t>(image.begin(), image.end());
}

std::vector<std::uint8_t> StarterSaveDataFile() {
  std::vector<std::uint8_t> file(kStarterSaveDataSize, 0);
  QuestImage image = StarterQuestImage();
  // The slot number indexes the offsets directly, and the file is sized to reach the end of slot
  // 3.
  std::copy(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[kStarterSlot]));
  return file;
}

}  // namespace orba::test
