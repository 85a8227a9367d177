// QuestDocument: open, set a field by its path, texts, the description and
// the one save sequence, on files in a temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/QuestCodec.h"
#include "document/QuestDocument.h"
#include "quest/QuestFields.h"
#include "util/ByteFiles.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> BlockBytes(const QuestImage& image) { return {image.begin(), image.end()}; }

QuestImage BlockOf(const std::vector<std::uint8_t>& file, std::size_t offset) {
  QuestImage image{};
  std::copy(file.begin() + static_cast<std::ptrdiff_t>(offset),
            file.begin() + static_cast<std::ptrdiff_t>(offset + kQuestImageSize), image.begin());
  return image;
}

class QuestDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = NewScratchFolder("questdocument");
    quest_ = BuildQuest(SampleQuest(), 7).image;
    que_ = dir_ + "/quest.que";
    WriteAll(que_, BlockBytes(quest_));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opens the QUE file, which must work.
  void OpenQue(QuestDocument& document) {
    FileError error;
    ASSERT_TRUE(document.Open({que_, 0}, error)) << error.path << ": " << error.detail;
  }

  // Plans and saves into `target` with no backup; the plan must allow it.
  void SaveTo(QuestDocument& document, const QuestLocation& target) {
    FileError error;
    const SavePlan plan = document.PlanSave(target, nullptr, error);
    ASSERT_FALSE(plan.textTooLong);
    SaveResult result;
    ASSERT_TRUE(document.Save(plan, SaveOptions{}, result, error)) << error.path << ": " << error.detail;
  }

  std::string dir_;
  std::string que_;
  QuestImage quest_{};
};

TEST_F(QuestDocumentTest, OpenTakesTheBlockAsReadAsItsBaseline) {
  std::vector<std::uint8_t> save = Pattern(kSaveDataSize, 3);
  std::copy(quest_.begin(), quest_.end(), save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2]));
  const std::string bin = dir_ + "/save.bin";
  WriteAll(bin, save);

  QuestDocument document;
  FileError error;
  ASSERT_TRUE(document.Open({bin, 2}, error)) << error.path << ": " << error.detail;
  EXPECT_EQ(BlockBytes(document.image()), BlockBytes(quest_));
  EXPECT_EQ(document.model(), Decode(quest_));
  EXPECT_EQ(document.loaded(), document.model());
  EXPECT_EQ(document.texts(), document.model().loadedTexts);
  EXPECT_EQ(document.location(), (QuestLocation{bin, 2}));
  EXPECT_FALSE(document.HasUnsavedChanges());

  // A failed open keeps the quest held.
  EXPECT_FALSE(document.Open({dir_ + "/missing.que", 0}, error));
  EXPECT_EQ(error.code, ErrorCode::FileOpen);
  EXPECT_EQ(document.location(), (QuestLocation{bin, 2}));
}

TEST_F(QuestDocumentTest, SetFieldTakesWhatTheBlockStoresAsGiven) {
  struct Case {
    const char* path;
    std::int64_t value;
    StoredValueRule rule;
    FieldRefusal refusal;
    std::int64_t after;       // the field afterwards
    std::int64_t stored = 0;  // the problem's next read, when there is one
  };
  const Case cases[] = {
      {"contractFee", 500, StoredValueRule::Refuse, FieldRefusal::None, 500},
      {"contractFee", 70000, StoredValueRule::Refuse, FieldRefusal::NotHeld, 300, 4464},
      {"contractFee", 70000, StoredValueRule::Keep, FieldRefusal::None, 70000, 4464},
      {"rewards[0][2].count", 300, StoredValueRule::Keep, FieldRefusal::NotHeld, 1, 44},
      {"rewards[0][2].count", 9, StoredValueRule::Refuse, FieldRefusal::None, 9},
      {"areas[0].spawns[1].x", -77, StoredValueRule::Refuse, FieldRefusal::None, -77},
      {"largeMonsters[2].areaId", 4, StoredValueRule::Refuse, FieldRefusal::None, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + std::to_string(c.value));
    QuestDocument document;
    OpenQue(document);
    const FieldOutcome outcome = document.SetField(c.path, c.value, c.rule);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(document.Field(c.path), c.after);
    EXPECT_EQ(outcome.changed, c.refusal == FieldRefusal::None);
    EXPECT_EQ(outcome.problem.has_value(), c.stored != 0);
    if (outcome.problem) {
      EXPECT_EQ(outcome.problem->stored, c.stored);
    }
    EXPECT_EQ(document.HasUnsavedChanges(), outcome.changed);
  }

  QuestDocument document;
  OpenQue(document);
  for (const char* path : {"nothing", "supply[5].count", "rewards[1][0].itemId", "areas[3].areaId", "texts.client"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(document.SetField(path, 1).refusal, FieldRefusal::UnknownField);
    EXPECT_EQ(document.Field(path), std::nullopt);
  }
  EXPECT_FALSE(document.HasUnsavedChanges());
}

// Rows come and go at the end of a list; a list the block has no place for
// keeps its length, and the refusal says why.
TEST_F(QuestDocumentTest, RowCountsChangeAtTheEndOfAListWithAPlace) {
  QuestBlueprint roomy = SampleQuest();
  roomy.roomForRows = 3;
  const QuestImage image = BuildQuest(roomy, 7).image;
  const auto moved = [&](std::size_t link, std::uint16_t offset) {
    QuestImage changed = image;
    WriteU16(changed, link, offset);
    return changed;
  };
  const std::size_t largeHeader = ReadU16(image, fields::kLargeMonsterHeaderLink.at);
  QuestImage noLargeSection = image;
  WriteU8(noLargeSection, largeHeader + fields::kLargeHeaderPresentAt, 0);
  struct Case {
    const char* what;
    QuestImage image;
    std::string list;
    int delta;  // rows more (or fewer) than the list holds
    RowRefusal refusal;
  };
  const std::vector<Case> cases = {
      {"a supply row more", image, "supply", 1, RowRefusal::None},
      {"two supply rows fewer", image, "supply", -2, RowRefusal::None},
      {"a reward row more", image, "rewards[0]", 1, RowRefusal::None},
      {"a placement more", image, "areas[1].spawns", 1, RowRefusal::None},
      {"a large monster more", image, "largeMonsters", 1, RowRefusal::None},
      {"an area fewer", image, "areas", -1, RowRefusal::None},
      {"an area more", image, "areas", 1, RowRefusal::AreasGrow},
      {"beyond the list's capacity", image, "supply", kSupplyRows, RowRefusal::OverCapacity},
      {"fewer than none", image, "supply", -100, RowRefusal::OverCapacity},
      {"a reward group without a list", image, "rewards[5]", 1, RowRefusal::NoList},
      {"no large-monster section", noLargeSection, "largeMonsters", 1, RowRefusal::NoSection},
      {"a large-monster list at offset 0", moved(largeHeader + fields::kMonsterBlockLinks[1].at, 0), "largeMonsters",
       -1, RowRefusal::NoList},
      {"a supply list 2 bytes before the end", moved(fields::kSupplyLink.at, kQuestImageSize - 2), "supply", 1,
       RowRefusal::PastBlockEnd},
      {"no such list", image, "colours", 1, RowRefusal::UnknownList},
      {"a row, not a list", image, "supply[0]", 1, RowRefusal::UnknownList},
      {"an area the quest lacks", image, "areas[9].spawns", 1, RowRefusal::UnknownList},
      {"all reward groups", image, "rewards", 1, RowRefusal::UnknownList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuestDocument document;
    document.Load(c.image, {});
    const int held = document.RowCount(c.list).value_or(0);
    const QuestEdits before = document.edits();
    const RowOutcome outcome = document.SetRowCount(c.list, held + c.delta);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(outcome.changed, c.refusal == RowRefusal::None);
    if (c.refusal != RowRefusal::None) {
      EXPECT_EQ(document.edits(), before);
      continue;
    }
    EXPECT_EQ(document.RowCount(c.list), held + c.delta);
    // A new row starts from zero; a row no longer held is cleared.
    const std::string edge = c.list + "[" + std::to_string(std::max(held, held + c.delta) - 1) + "]";
    const std::string field = c.list == "areas"    ? edge + ".areaId"
                              : c.list == "supply" ? edge + ".itemId"
                                                   : edge + ".count";
    if (c.delta > 0) EXPECT_EQ(document.Field(field), 0);
    // Item 0 ends the supply list: the new row names an item.
    if (c.delta > 0 && c.list == "supply") EXPECT_EQ(document.SetField(field, 1).refusal, FieldRefusal::None);
    if (c.delta < 0) EXPECT_FALSE(document.Field(field));
    // New rows are written as the save writes them, and read back so.
    FileError error;
    const SavePlan plan = document.PlanSave({}, nullptr, error);
    QuestDocument saved;
    saved.Load(plan.encoded, {});
    EXPECT_EQ(saved.RowCount(c.list), held + c.delta);
  }
}

TEST_F(QuestDocumentTest, UnsavedChangesAreEveryEditEvenOneTheBlockStoresAsTheSameBytes) {
  QuestImage corrupt = quest_;
  corrupt[kQuestImageSize - 1] ^= 0xFF;
  for (const QuestImage& image : {quest_, corrupt}) {
    QuestDocument document;
    document.Load(image, {});
    EXPECT_FALSE(document.HasUnsavedChanges());
    document.SetField("contractFee", 7);
    EXPECT_TRUE(document.HasUnsavedChanges());
    document.SetField("contractFee", 300);
    EXPECT_FALSE(document.HasUnsavedChanges());
    // Stored as the same two bytes: still an edit, which the plan warns about.
    document.SetField("contractFee", 300 + 65536, StoredValueRule::Keep);
    EXPECT_TRUE(document.HasUnsavedChanges());
    FileError error;
    EXPECT_EQ(document.PlanSave({}, nullptr, error).storedValueProblems.size(), 1u);
    document.SetField("contractFee", 300);
    // A text that does not fit is an edit too.
    document.SetText(kClientText, std::string(40, 'x'));
    EXPECT_TRUE(document.HasUnsavedChanges());
  }
}

TEST_F(QuestDocumentTest, ListenersHearEveryChangeOnce) {
  QuestDocument document;
  std::vector<QuestDocument::Event> heard;
  document.AddListener([&](QuestDocument::Event event) { heard.push_back(event); });
  OpenQue(document);
  document.SetField("gPoint", 7);
  document.SetField("gPoint", 7);  // the same value: no change
  document.SetText(kClientText, "\x91\xBA");
  document.SetText(kClientText, "\x91\xBA");
  SaveTo(document, {que_, 0});
  using E = QuestDocument::Event;
  EXPECT_EQ(heard, (std::vector<E>{E::Opened, E::Edited, E::Edited, E::Saved}));
}

TEST_F(QuestDocumentTest, TextsAreHeldByTheDocumentAndDescribed) {
  QuestDocument document;
  OpenQue(document);
  EXPECT_TRUE(document.SetText(kQuestNameText, "\x91\xBA"));  // 村 in cp932
  document.SetField("contractFee", 100);
  std::vector<std::string> lines;
  for (const QuestChange& change : document.DescribeChanges()) lines.push_back(FormatQuestChange(change));
  EXPECT_EQ(lines, (std::vector<std::string>{"contractFee: 300 → 100", "texts.questName: \"森丘の飛竜\" → \"村\""}));

  // Undo puts the edits back as a whole; the rooms and the texts as read stay.
  QuestEdits edits = document.edits();
  edits.model.textRoom = {};
  edits.model.loadedTexts = {};
  edits.model.contractFee = 300;
  edits.texts = document.loaded().loadedTexts;
  document.SetEdits(edits);
  EXPECT_FALSE(document.HasUnsavedChanges());
  EXPECT_EQ(document.textRooms(), document.loaded().textRoom);
}

// A text as the block stores it: its UTF-8 bytes, not the edit, until a save
// writes the edit.
TEST_F(QuestDocumentTest, StoredTextsAreTheBlocksBytes) {
  QuestDocument document;
  EXPECT_FALSE(document.StoredText(kQuestNameText));  // nothing opened
  OpenQue(document);
  EXPECT_EQ(document.StoredText(kQuestNameText), "森丘の飛竜");
  EXPECT_FALSE(document.StoredText(-1));
  EXPECT_FALSE(document.StoredText(kTextCount));

  document.SetText(kQuestNameText, "\x91\xBA");  // 村 in cp932
  EXPECT_EQ(document.StoredText(kQuestNameText), "森丘の飛竜");
  SaveTo(document, {que_, 0});
  EXPECT_EQ(document.StoredText(kQuestNameText), "村");
}

TEST_F(QuestDocumentTest, SaveWritesThePlannedBlockAndTakesItAsTheNewBaseline) {
  QuestDocument document;
  OpenQue(document);
  document.SetField("gPoint", 4321);
  document.SetText(kClientText, "\x91\xBA");  // 村

  FileError error;
  const SavePlan plan = document.PlanSave({que_, 0}, nullptr, error);
  QuestImage expected = quest_;
  const QuestModel loaded = Decode(quest_);
  ASSERT_FALSE(EncodeQuestEdits(expected, loaded, loaded.loadedTexts, document.model(), document.texts()));
  EXPECT_EQ(BlockBytes(plan.encoded), BlockBytes(expected));
  EXPECT_FALSE(plan.nothingToWrite);
  EXPECT_FALSE(plan.changedOnDisk);
  // The two edits, and the file-name field the format rewrites.
  EXPECT_EQ(plan.changes.size(), 3u);
  EXPECT_EQ(plan.changes.back().path, "fileName");
  EXPECT_TRUE(plan.collateral.empty());
  EXPECT_GT(plan.ChangedBytes(), 0u);
  // Planning writes nothing.
  EXPECT_EQ(ReadAll(que_), BlockBytes(quest_));

  SaveResult result;
  ASSERT_TRUE(document.Save(plan, SaveOptions{}, result, error)) << error.path << ": " << error.detail;
  EXPECT_EQ(ReadAll(que_), BlockBytes(expected));
  EXPECT_EQ(BlockBytes(document.image()), BlockBytes(expected));
  EXPECT_FALSE(document.HasUnsavedChanges());
  EXPECT_EQ(document.loaded().loadedTexts[kClientText], "\x91\xBA");

  // The next plan starts from the saved block: nothing left to write.
  EXPECT_TRUE(document.PlanSave({que_, 0}, nullptr, error).nothingToWrite);
}

TEST_F(QuestDocumentTest, SaveIntoAnotherSlotDescribesTheQuestItReplaces) {
  std::vector<std::uint8_t> save = Pattern(kSaveDataSize, 5);
  const QuestImage other = BuildQuest(MaximalQuest(), 9).image;
  std::copy(other.begin(), other.end(), save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[3]));
  const std::string bin = dir_ + "/save.bin";
  WriteAll(bin, save);

  QuestDocument document;
  OpenQue(document);
  FileError error;
  const SavePlan plan = document.PlanSave({bin, 3}, nullptr, error);
  ASSERT_TRUE(plan.replaced);
  EXPECT_EQ(*plan.replaced, Decode(other));
  EXPECT_FALSE(plan.changes.empty());
  EXPECT_EQ(plan.targetSize, static_cast<std::int64_t>(kSaveDataSize));

  SaveResult result;
  ASSERT_TRUE(document.Save(plan, SaveOptions{}, result, error)) << error.path << ": " << error.detail;
  const std::vector<std::uint8_t> written = ReadAll(bin);
  EXPECT_EQ(BlockBytes(BlockOf(written, kSlotOffsets[3])), BlockBytes(plan.encoded));
  // Every byte outside the slot stays.
  std::copy(plan.encoded.begin(), plan.encoded.end(), save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[3]));
  EXPECT_EQ(written, save);
  EXPECT_EQ(document.location(), (QuestLocation{bin, 3}));
}

TEST_F(QuestDocumentTest, AFileChangedByAnotherProgramIsToldAndNotWrittenOver) {
  QuestDocument document;
  OpenQue(document);
  document.SetField("gPoint", 1);

  // Changed after the open: the plan says so.
  QuestImage changed = quest_;
  changed[kQuestImageSize - 1] ^= 0xFF;
  WriteAll(que_, BlockBytes(changed));
  fs::last_write_time(que_, fs::last_write_time(que_) + std::chrono::seconds(10));
  FileError error;
  SavePlan plan = document.PlanSave({que_, 0}, nullptr, error);
  EXPECT_TRUE(plan.changedOnDisk);

  // Changed after the plan: the save refuses and the file keeps its bytes.
  changed[0] ^= 0xFF;
  WriteAll(que_, BlockBytes(changed));
  fs::last_write_time(que_, fs::last_write_time(que_) + std::chrono::seconds(20));
  SaveResult result;
  EXPECT_FALSE(document.Save(plan, SaveOptions{}, result, error));
  EXPECT_EQ(error.code, ErrorCode::FileChangedOnDisk);
  EXPECT_EQ(ReadAll(que_), BlockBytes(changed));
  EXPECT_TRUE(document.HasUnsavedChanges());
}

// A slot save keeps the rest of the file: another program's change in
// another slot is no change on disk for it, and the save keeps that change;
// a change of the slot itself, or a file cut short of it, is.
TEST_F(QuestDocumentTest, AChangeInAnotherSlotIsKeptAndNotTakenForAChangeOfTheSlot) {
  std::vector<std::uint8_t> save = Pattern(kSaveDataSize, 6);
  std::copy(quest_.begin(), quest_.end(), save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2]));
  const std::string bin = dir_ + "/save.bin";
  WriteAll(bin, save);
  QuestDocument document;
  FileError error;
  ASSERT_TRUE(document.Open({bin, 2}, error)) << error.detail;
  document.SetField("gPoint", 3);

  auto changeAt = [&](std::size_t at) {
    save[at] ^= 0xFF;
    WriteAll(bin, save);
    fs::last_write_time(bin, fs::last_write_time(bin) + std::chrono::seconds(10));
  };
  changeAt(kSlotOffsets[1] + 50);                   // slot 1
  changeAt(kSlotOffsets[3] + kQuestImageSize - 1);  // after the slots
  SavePlan plan = document.PlanSave({bin, 2}, nullptr, error);
  EXPECT_FALSE(plan.changedOnDisk);
  EXPECT_TRUE(document.PlanSave({bin, 0}, nullptr, error).changedOnDisk) << "a QUE save replaces the whole file";
  SaveResult result;
  ASSERT_TRUE(document.Save(plan, SaveOptions{}, result, error)) << error.detail;
  std::copy(plan.encoded.begin(), plan.encoded.end(), save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2]));
  EXPECT_EQ(ReadAll(bin), save);

  changeAt(kSlotOffsets[2] + 50);  // the slot itself
  EXPECT_TRUE(document.PlanSave({bin, 2}, nullptr, error).changedOnDisk);
  save.resize(kSlotOffsets[2] + 100);  // cut short of the slot
  WriteAll(bin, save);
  EXPECT_TRUE(document.PlanSave({bin, 2}, nullptr, error).changedOnDisk);
}

// The block is compared too: a file whose stamp is as the document knows it
// but whose slot holds other bytes (a change the clock did not show) is a
// change on disk; and the save stops when the slot no longer holds the block
// the plan saw, even where the caller gives the stamp it expects.
TEST_F(QuestDocumentTest, TheSlotsBytesAreComparedAsWellAsTheStamp) {
  QuestDocument document;
  QuestImage remembered = quest_;
  remembered[100] ^= 0xFF;
  document.Load(remembered, {que_, 0}, StampOfPath(que_));
  FileError error;
  const SavePlan plan = document.PlanSave({que_, 0}, nullptr, error);
  EXPECT_TRUE(plan.changedOnDisk);

  const SavePlan again = document.PlanSave({que_, 0}, nullptr, error);
  QuestImage changed = quest_;
  changed[200] ^= 0xFF;
  WriteAll(que_, BlockBytes(changed));
  SaveOptions options;
  options.expected = StampOfPath(que_);  // the stamp as it is now
  options.expectedBlock = again.targetBlock;
  SaveResult result;
  EXPECT_FALSE(document.Save(again, options, result, error));
  EXPECT_EQ(error.code, ErrorCode::FileChangedOnDisk);
  EXPECT_EQ(ReadAll(que_), BlockBytes(changed));
}

// The tool's way: one exclusive handle from the read to the write.
TEST_F(QuestDocumentTest, ASaveThroughAHeldHandleWritesUnderItsLock) {
  FileError error;
  QuestFileHandle held = OpenQuestFileForWriting(que_, true, error);
  ASSERT_TRUE(held) << error.path << ": " << error.detail;
  QuestImage read{};
  ASSERT_TRUE(ReadQuestImage(*held, 0, read, error));
  QuestDocument document;
  document.Load(read, {que_, 0}, StampOf(*held));
  document.SetField("penaltyFee", 9);

  const SavePlan plan = document.PlanSave({que_, 0}, held.get(), error);
  ASSERT_TRUE(plan.targetBlock);
  EXPECT_EQ(BlockBytes(*plan.targetBlock), BlockBytes(quest_));
  EXPECT_FALSE(plan.changedOnDisk);
  SaveResult result;
  ASSERT_TRUE(document.Save(plan, *held, SaveOptions{}, result, error)) << error.path << ": " << error.detail;
  EXPECT_EQ(ReadAll(que_), BlockBytes(plan.encoded));
  EXPECT_EQ(Decode(plan.encoded).penaltyFee, 9);
  EXPECT_EQ(BlockBytes(document.image()), BlockBytes(plan.encoded));
}

TEST_F(QuestDocumentTest, ATextThatDoesNotFitStopsThePlan) {
  QuestDocument document;
  OpenQue(document);
  document.SetText(kMainMonstersText, std::string(200, 'x'));
  FileError error;
  const SavePlan plan = document.PlanSave({que_, 0}, nullptr, error);
  ASSERT_TRUE(plan.textTooLong);
  EXPECT_EQ(plan.textTooLong->path, "texts.mainMonsters");
  EXPECT_EQ(ReadAll(que_), BlockBytes(quest_));
}

}  // namespace
}  // namespace orba::test
