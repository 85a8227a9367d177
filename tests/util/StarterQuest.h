#pragma once
// The quest in samples/ that a new user starts from: a small quest of our
// own, built with the quest builder, as a QUE file and in slot 1 of a
// save-data file. orba_make_samples writes these bytes into samples/, and
// samples_test checks the committed files are still exactly these bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/QuestFile.h"
#include "util/QuestBuilder.h"

namespace orba::test {

inline constexpr const char* kStarterQueName = "sample.que";
inline constexpr const char* kStarterSaveDataName = "XKQR03318.bin";
// The save-data file ends with its third slot.
inline constexpr std::size_t kStarterSaveDataSize = kSlotOffsets[3] + kQuestImageSize;
inline constexpr int kStarterSlot = 1;

// Japanese texts, three supply rows, two reward lists, one large monster
// and two map areas with small monsters.
QuestBlueprint StarterQuest();

// The built block as the editor would save it unedited (quest file-name
// field written); every byte the layout does not use is zero.
QuestImage StarterQuestImage();

// The block alone.
std::vector<std::uint8_t> StarterQueFile();
// The block in slot 1, slots 2 and 3 and every other byte zero.
std::vector<std::uint8_t> StarterSaveDataFile();

}  // namespace orba::test
