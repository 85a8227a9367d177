// Fields users name over unknown bytes: the field file and its refusals, a
// field over a structure of the quest refused with the owner named, and a
// named field read, set, described, saved byte for byte and undone through
// the quest document.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/BlockLayout.h"
#include "codec/UserFields.h"
#include "document/QuestDocument.h"
#include "util/ByteFiles.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

namespace fs = std::filesystem;

// The first run of at least `bytes` bytes no structure of the quest reads.
std::size_t UnknownRun(const QuestImage& image, std::size_t bytes) {
  // Takes the first range in layout order that has no owner, is long enough and starts past 0x100.
  // Asked for 24 bytes, it passes over a free run of 20 and returns the start of a later one of
  // 30.
  for (const LayoutRange& range : LayoutOfBlock(image, Decode(image)).ranges)
    if (range.owners.empty() && range.length >= bytes && range.offset > 0x100) return range.offset;
  // ADD_FAILURE marks the test as failed but does not end it, so a caller carries on with offset
  // 0.
  ADD_FAILURE() << "no unknown run of " << bytes << " bytes";
  return 0;
}

// Five fields, one of each kind, placed from `at` on: rankBonus at 0 to 1, drift at 2 to 3, seed
// at 4 to 7, tag at 8 to 10 and memo at 12 to 19. Byte 11 belongs to none. The whole needs 20
// bytes, and tests pick a field by its index in this order.
std::string FieldFile(std::size_t at) {
  return R"({"fields": [
    {"name": "rankBonus", "offset": )" +
         std::to_string(at) + R"(, "type": "u16", "caption": {"ja": "ランク補正", "en": "Rank bonus"}},
    {"name": "drift", "offset": )" +
         std::to_string(at + 2) + R"(, "type": "s16"},
    {"name": "seed", "offset": )" +
         std::to_string(at + 4) + R"(, "type": "u32"},
    {"name": "tag", "offset": )" +
         std::to_string(at + 8) + R"(, "type": "bytes", "length": 3},
    {"name": "memo", "offset": )" +
         std::to_string(at + 12) + R"(, "type": "text", "room": 8}]})";
}

TEST(UserFieldFile, ReadsEveryTypeWithItsSize) {
  UserFieldSet set;
  // No quest is involved here. The reader checks a field against the end of the block and against
  // other fields; whether a structure of the quest owns the bytes is decided later, by
  // FieldsOverUnknownBytes.
  ReadUserFieldFile(FieldFile(20000), "mine.json", set);
  // The message is built only when the check fails, so front() is never called on an empty list.
  ASSERT_TRUE(set.refusals.empty()) << set.refusals.front().reason;
  ASSERT_EQ(set.fields.size(), 5u);
  EXPECT_EQ(set.fields[0].name, "rankBonus");
  EXPECT_EQ(set.fields[0].captionJa, "ランク補正");
  EXPECT_EQ(set.fields[0].captionEn, "Rank bonus");
  // Numbers take their size from the type, bytes from "length" and text from "room".
  const std::vector<std::size_t> sizes = {2, 2, 4, 3, 8};
  for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(set.fields[i].size, sizes[i]) << set.fields[i].name;
  EXPECT_EQ(set.fields[4].type, UserFieldType::Text);
  EXPECT_EQ(set.fields[1].Path(), "extra.drift");
}

TEST(UserFieldFile, RefusesWhatTheSchemaRefusesAndFieldsThatCollide) {
  struct Case {
    const char* file;
    const char* field;   // refused alone; "" for the whole file
    const char* reason;  // a part of the reason
  };
  // Two kinds of refusal. A breach of the file's form refuses the whole file, names no field and
  // gives the place as a path such as /fields/0/type. A well-formed field that does not fit is
  // refused by its own name: a u16 at 26639 would need byte 26640 as well, and the u32 at 1 covers
  // bytes 1 to 4, so the u8 at 3 falls inside it.
  const Case cases[] = {
      {"{", "", "not valid JSON"},
      {R"([])", "", "must be an object"},
      {R"({"fields": {}})", "", "/fields: must be an array"},
      {R"({"fields": [], "more": 1})", "", "/more: not a member"},
      {R"({"fields": [{"name": "a", "offset": 1, "type": "u64"}]})", "", "/fields/0/type"},
      {R"({"fields": [{"name": "1a", "offset": 1, "type": "u8"}]})", "", "/fields/0/name"},
      {R"({"fields": [{"name": "a", "offset": -1, "type": "u8"}]})", "", "/fields/0/offset"},
      {R"({"fields": [{"name": "a", "offset": 1, "type": "bytes"}]})", "", "needs \"length\""},
      {R"({"fields": [{"name": "a", "offset": 1, "type": "u8", "room": 2}]})", "", "/fields/0/room"},
      {R"({"fields": [{"name": "a", "offset": 1, "type": "text", "room": 0}]})", "", "/fields/0/room"},
      {R"({"fields": [{"name": "a", "offset": 1, "type": "u8", "caption": {"fr": "x"}}]})", "", "/fields/0/caption/fr"},
      {R"({"fields": [{"name": "a", "offset": 26639, "type": "u16"}]})", "a", "past the end of the block"},
      {R"({"fields": [{"name": "a", "offset": 99999999999, "type": "u8"}]})", "a", "past the end of the block"},
      {R"({"fields": [{"name": "a", "offset": 1, "type": "u8"}, {"name": "a", "offset": 9, "type": "u8"}]})", "a",
       "named in f.json already"},
      {R"({"fields": [{"name": "a", "offset": 1, "type": "u32"}, {"name": "b", "offset": 3, "type": "u8"}]})", "b",
       "shares bytes with the field \"a\""},
  };
  // Each case starts with an empty set, as fields left from an earlier one would collide with its
  // names and bytes.
  for (const Case& c : cases) {
    UserFieldSet set;
    ReadUserFieldFile(c.file, "f.json", set);
    ASSERT_FALSE(set.refusals.empty()) << c.file;
    EXPECT_EQ(set.refusals.back().file, "f.json");
    EXPECT_EQ(set.refusals.back().field, c.field) << c.file;
    EXPECT_NE(set.refusals.back().reason.find(c.reason), std::string::npos)
        << c.file << ": " << set.refusals.back().reason;
  }
  // A field of another file may not take the same name or bytes.
  UserFieldSet set;
  // Both calls fill the same set, which is how the second file is checked against the first. Its
  // "a" has a free byte but a taken name, its "b" a free name but a taken byte, so only the field
  // of one.json remains.
  ReadUserFieldFile(R"({"fields": [{"name": "a", "offset": 1, "type": "u8"}]})", "one.json", set);
  ReadUserFieldFile(
      R"({"fields": [{"name": "a", "offset": 5, "type": "u8"}, {"name": "b", "offset": 1, "type": "u8"}]})", "two.json",
      set);
  EXPECT_EQ(set.fields.size(), 1u);
  EXPECT_EQ(set.refusals.size(), 2u);
}

// The example files the schema's own test checks: the reader takes what the
// schema takes and refuses what it refuses.
TEST(UserFieldFile, TakesAndRefusesTheExampleFilesAsTheSchemaDoes) {
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(ORBA_FIELD_FILES)) {
    const std::string name = entry.path().filename().string();
    const std::vector<std::uint8_t> bytes = ReadAll(entry.path().string());
    UserFieldSet set;
    ReadUserFieldFile(std::string(bytes.begin(), bytes.end()), name, set);
    ++files;
    // The prefix alone decides what is expected: a file without "good-" must be refused.
    if (name.starts_with("good-")) {
      EXPECT_TRUE(set.refusals.empty()) << name << ": " << set.refusals.front().reason;
      EXPECT_FALSE(set.fields.empty()) << name;
    } else {
      // A breach of the schema gives one refusal for the whole file, and no field of it is kept,
      // not even a well-formed one.
      ASSERT_EQ(set.refusals.size(), 1u) << name;
      EXPECT_TRUE(set.refusals[0].field.empty()) << name << ": " << set.refusals[0].reason;
      EXPECT_TRUE(set.fields.empty()) << name;
    }
  }
  // Keeps the test from passing on an empty folder, where the loop would check nothing.
  EXPECT_GE(files, 2u);
}

TEST(UserFieldValues, NumbersTextsAndBytesAsTheirBytes) {
  UserFieldSet set;
  ReadUserFieldFile(FieldFile(100), "f.json", set);
  // A refused value comes back as an empty vector, so the comparison fails with a readable message
  // where std::get would throw.
  const auto bytesOf = [&](std::size_t i, const UserValue& value) {
    auto result = UserFieldBytes(set.fields[i], value);
    return std::holds_alternative<Error>(result) ? std::vector<std::uint8_t>{} : std::get<0>(result);
  };
  // The counterpart of bytesOf: a value that was taken gives a default Error.
  const auto errorOf = [&](std::size_t i, const UserValue& value) {
    auto result = UserFieldBytes(set.fields[i], value);
    return std::holds_alternative<Error>(result) ? std::get<Error>(result) : Error{};
  };
  // Numbers are stored low byte first, and negative ones in two's complement: -2 is 0xFFFE and so
  // FE FF.
  EXPECT_EQ(bytesOf(0, std::int64_t{0x1234}), (std::vector<std::uint8_t>{0x34, 0x12}));
  EXPECT_EQ(bytesOf(1, std::int64_t{-2}), (std::vector<std::uint8_t>{0xFE, 0xFF}));
  EXPECT_EQ(bytesOf(2, std::int64_t{0xA1B2C3D4}), (std::vector<std::uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));
  // Three UTF-8 bytes and the terminator. The result is not padded to the room of 8, so the four
  // bytes behind it are not part of the write.
  EXPECT_EQ(bytesOf(4, std::string("あ")), (std::vector<std::uint8_t>{0xE3, 0x81, 0x82, 0}));

  // One above the largest u16. The error carries the limit and also what 16 bits would keep of
  // 65536, which is 0.
  const Error over = errorOf(0, std::int64_t{65536});
  EXPECT_EQ(over.code, ErrorCode::ValueNotStored);
  EXPECT_EQ(over.path, "extra.rankBonus");
  EXPECT_EQ(over.max, 65535);
  EXPECT_EQ(over.stored, 0);
  EXPECT_EQ(errorOf(1, std::int64_t{-32769}).min, -32768);
  EXPECT_EQ(errorOf(0, std::string("7")).code, ErrorCode::ValueNotStored);  // a text for a number
  // A bytes field takes exactly its length, here 3; a shorter value is refused, not filled up.
  EXPECT_EQ(errorOf(3, std::vector<std::uint8_t>{1, 2}).code, ErrorCode::UserFieldLength);
  const Error longText = errorOf(4, std::string("12345678"));  // 8 bytes and the terminator in a room of 8
  EXPECT_EQ(longText.code, ErrorCode::TextTooLong);
  EXPECT_EQ(longText.value, 8);
  EXPECT_EQ(longText.max, 8);
  // The explicit length keeps the NUL inside the string; built from the literal alone it would end
  // after "a".
  EXPECT_EQ(errorOf(4, std::string("a\0b", 3)).code, ErrorCode::TextNul);
}

// A document opened from a real file whose unknown bytes are random and carry the five named
// fields. quest_ keeps the bytes as they were written, the baseline the tests compare with.
class UserFieldsDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = NewScratchFolder("userfields");
    // Random bytes wherever the format reads none: they must all survive.
    quest_ = BuildQuest(SampleQuest(), 11).image;
    // 24 bytes hold the 20 that FieldFile lays out.
    at_ = UnknownRun(quest_, 24);
    // Gives rankBonus the known value 0x1234, low byte first. It has to happen before the file is
    // written so that quest_ and the file agree. The other fields keep their random bytes.
    quest_[at_] = 0x34;
    quest_[at_ + 1] = 0x12;
    que_ = dir_ + "/quest.que";
    WriteAll(que_, {quest_.begin(), quest_.end()});
    UserFieldSet set;
    ReadUserFieldFile(FieldFile(at_), "mine.json", set);
    document_.SetUserFields(set);
    FileError error;
    ASSERT_TRUE(document_.Open({que_, 0}, error));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Tests pass an empty location when they only look at the plan, and the file itself when Save is
  // to follow.
  SavePlan Plan(const QuestLocation& target) const {
    FileError error;
    return document_.PlanSave(target, nullptr, error);
  }

  std::string dir_, que_;
  QuestImage quest_{};
  std::size_t at_ = 0;
  QuestDocument document_;
};

TEST_F(UserFieldsDocumentTest, ANamedFieldIsReadSetDescribedAndSavedByteForByte) {
  ASSERT_TRUE(document_.userFields().refusals.empty());
  EXPECT_EQ(document_.UserFieldValue("rankBonus"), UserValue(std::int64_t{0x1234}));
  // A name no field has gives an empty optional, not a zero.
  EXPECT_FALSE(document_.UserFieldValue("nothing"));

  EXPECT_TRUE(document_.SetUserField("rankBonus", std::int64_t{0x0102}).changed);
  EXPECT_TRUE(document_.SetUserField("memo", std::string("hi")).changed);
  EXPECT_TRUE(document_.HasUnsavedChanges());
  EXPECT_EQ(document_.UserFieldValue("rankBonus"), UserValue(std::int64_t{0x0102}));

  const SavePlan plan = Plan({});
  // Exactly the field's bytes on top of what an unedited save writes.
  QuestImage expected = EncodeUnedited(quest_, Decode(quest_));
  // 0x0102 low byte first, then "hi" with its terminator at memo's offset. The last five bytes of
  // memo's room keep their random values.
  expected[at_] = 0x02;
  expected[at_ + 1] = 0x01;
  expected[at_ + 12] = 'h';
  expected[at_ + 13] = 'i';
  expected[at_ + 14] = 0;
  // Compares the whole block, so an edit that is missing and a byte changed elsewhere both show
  // up.
  EXPECT_EQ(ChangedOffsets(expected, plan.encoded), std::vector<std::size_t>{});
  // One entry for each edited field, though both lie in the same unknown run.
  ASSERT_EQ(plan.unknownBytes.size(), 2u);
  EXPECT_EQ(plan.unknownBytes[0].offset, at_);
  EXPECT_EQ(plan.unknownBytes[0].after, (std::vector<std::uint8_t>{0x02, 0x01}));
  EXPECT_EQ(plan.unknownBytes[1].offset, at_ + 12);
  std::vector<std::string> paths;
  for (const QuestChange& change : plan.changes) paths.push_back(FormatQuestChange(change));
  // 0x1234 is 4660 and 0x0102 is 258: changes to a named field are told in decimal under its
  // extra. path.
  EXPECT_NE(std::find(paths.begin(), paths.end(), "extra.rankBonus: 4660 → 258"), paths.end());
  EXPECT_EQ(document_.DescribeChanges().size(), 2u);
  EXPECT_TRUE(plan.collateral.empty());

  SaveResult result;
  FileError error;
  // Planned anew because the plan above had no file as its target.
  ASSERT_TRUE(document_.Save(Plan({que_, 0}), SaveOptions{}, result, error));
  EXPECT_EQ(ReadAll(que_), std::vector<std::uint8_t>(expected.begin(), expected.end()));
  EXPECT_FALSE(document_.HasUnsavedChanges());
  EXPECT_EQ(document_.UserFieldValue("memo"), UserValue(std::string("hi")));
}

TEST_F(UserFieldsDocumentTest, TheSameValueIsNoEditAndARefusedValueLeavesTheField) {
  // SetUp planted this very value, so setting it again is no edit.
  EXPECT_FALSE(document_.SetUserField("rankBonus", std::int64_t{0x1234}).changed);
  EXPECT_FALSE(document_.HasUnsavedChanges());
  const FieldOutcome over = document_.SetUserField("rankBonus", std::int64_t{70000});
  EXPECT_EQ(over.refusal, FieldRefusal::NotHeld);
  // A value the field cannot hold comes with a problem that explains it; a name that does not
  // exist has a refusal of its own.
  ASSERT_TRUE(over.problem);
  EXPECT_EQ(over.problem->code, ErrorCode::ValueNotStored);
  EXPECT_EQ(document_.SetUserField("nothing", std::int64_t{1}).refusal, FieldRefusal::UnknownField);
  EXPECT_FALSE(document_.HasUnsavedChanges());
  EXPECT_TRUE(Plan({}).unknownBytes.empty());
}

TEST_F(UserFieldsDocumentTest, AnUndoStepPutsTheFieldBack) {
  // The snapshot covers the user fields too, so one SetEdits undoes them together with the rest.
  const QuestEdits before = document_.edits();
  ASSERT_TRUE(document_.SetUserField("seed", std::int64_t{7}).changed);
  document_.SetEdits(before);
  // The seed is made of random bytes, so the expected value is read from the original block
  // instead of being written out here.
  EXPECT_EQ(document_.UserFieldValue("seed"), ReadUserField(*document_.userFields().Find("seed"), quest_));
  EXPECT_FALSE(document_.HasUnsavedChanges());
}

TEST(UserFieldsOverTheQuest, AFieldOverAStructureIsRefusedWithItsOwnerNamed) {
  const BuiltQuest built = BuildQuest(SampleQuest());
  // A u16 here shares just one byte with itemId, and one shared byte is enough for a refusal.
  const std::size_t itemIdEnd = built.layout.supply + 1;  // the second byte of supply[0].itemId
  UserFieldSet set;
  ReadUserFieldFile(R"({"fields": [{"name": "over", "offset": )" + std::to_string(itemIdEnd) +
                        R"(, "type": "u16"}, {"name": "fine", "offset": )" +
                        std::to_string(UnknownRun(built.image, 4)) + R"(, "type": "u8"}]})",
                    "f.json", set);
  // The reader accepted both fields, as it knows no quest. Only against the layout of this block
  // does "over" turn into a refusal, while "fine" stays usable.
  const UserFieldSet usable = FieldsOverUnknownBytes(set, LayoutOfBlock(built.image, Decode(built.image)));
  ASSERT_EQ(usable.fields.size(), 1u);
  EXPECT_EQ(usable.fields[0].name, "fine");
  ASSERT_EQ(usable.refusals.size(), 1u);
  EXPECT_EQ(usable.refusals[0].field, "over");
  EXPECT_NE(usable.refusals[0].reason.find("supply[0].itemId"), std::string::npos) << usable.refusals[0].reason;
}

// A named field in the room after the supply list: a row added there would
// be written over by the field, and the save says so rather than lose it.
TEST(UserFieldsOverTheQuest, ARowGrownOverANamedFieldIsTold) {
  QuestBlueprint blueprint = SampleQuest();
  blueprint.roomForRows = 2;
  const BuiltQuest built = BuildQuest(blueprint);
  const BlockLayout layout = LayoutOfBlock(built.image, Decode(built.image));
  // Points into layout.ranges, so layout has to outlive it. The first unowned range behind the
  // start of the supply list is the room that new rows grow into.
  const LayoutRange* room = nullptr;
  for (const LayoutRange& range : layout.ranges)
    if (range.offset > built.layout.supply && range.owners.empty()) {
      room = &range;
      break;
    }
  ASSERT_TRUE(room);
  const std::size_t at = room->offset;
  const std::string dir = NewScratchFolder("userfieldrows");
  WriteAll(dir + "/q.que", {built.image.begin(), built.image.end()});
  UserFieldSet set;
  ReadUserFieldFile(R"({"fields": [{"name": "next", "offset": )" + std::to_string(at) + R"(, "type": "u32"}]})",
                    "f.json", set);
  QuestDocument document;
  document.SetUserFields(set);
  FileError error;
  ASSERT_TRUE(document.Open({dir + "/q.que", 0}, error));
  // With the rows the file has, these bytes are still unknown, so the field is accepted on
  // opening. The conflict only arises when the list grows.
  ASSERT_EQ(document.userFields().fields.size(), 1u);
  const int rows = *document.RowCount("supply");
  ASSERT_EQ(document.SetRowCount("supply", rows + 2).refusal, RowRefusal::None);
  // Fills both added rows. With 5 rows in the file these are supply[5] and supply[6].
  for (int row = rows; row < rows + 2; ++row) {
    ASSERT_EQ(document.SetField(RowPath("supply", {row}) + ".itemId", 5).refusal, FieldRefusal::None);
    ASSERT_EQ(document.SetField(RowPath("supply", {row}) + ".count", 1).refusal, FieldRefusal::None);
  }
  // Growing the list did not take the field away: it can still be set, and the clash is left for
  // the plan to report.
  ASSERT_TRUE(document.SetUserField("next", std::int64_t{0x7FFF0000}).changed);
  const SavePlan plan = document.PlanSave({}, nullptr, error);
  EXPECT_FALSE(RefusedCollateral(plan.collateral).empty());
  // The bytes the new rows take are not told as unknown bytes.
  EXPECT_TRUE(plan.unknownBytes.empty());
  // There is no fixture here to clean up, so the test removes its own folder.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orba::test
