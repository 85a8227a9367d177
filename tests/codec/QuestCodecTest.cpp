/*
 * Checks how a fixed-size quest block is decoded into a model and encoded back, down to single
 * bytes. Most blocks come from a builder that fills the unused bytes from a seed; a test decodes
 * one, edits the model or its texts, and encodes over a copy of the same block. The encoder
 * updates an existing block, so the usual expectation is the original plus the edited bytes and
 * the file-name field, which is rewritten even without edits. The model must come from the block
 * it is saved to, since it carries the loaded texts and the room each one has. Other tests damage
 * links and text offsets to check that reading and writing stay inside the block.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "codec/QuestCodec.h"
#include "quest/QuestFields.h"
#include "quest/QuestImage.h"
#include "quest/QuestText.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(QuestImageAccess, WriteU16StoresLowBytesAndTruncatedQuotient) {
  struct Case {
    std::int32_t value;
    Bytes bytes;
  };
  // The second byte is value / 256 rounded toward zero, not a shift. So -1 gives FF 00, because -1
  // / 256 is 0, while -300 gives D4 FF, because the quotient is -1. 70000 / 256 is 273, or 0x111,
  // of which 0x11 is kept.
  const std::vector<Case> cases = {
      {0, {0x00, 0x00}},  {255, {0xFF, 0x00}}, {65535, {0xFF, 0xFF}}, {70000, {0x70, 0x11}},
      {-1, {0xFF, 0x00}}, {-5, {0xFB, 0x00}},  {-300, {0xD4, 0xFF}},  {-256, {0x00, 0xFF}},
  };
  for (const Case& c : cases) {
    QuestImage image{};
    WriteU16(image, 10, c.value);
    EXPECT_EQ(BytesAt(image, 10, 2), c.bytes) << c.value;
    // The byte after the field stays zero even for values wider than 16 bits.
    EXPECT_EQ(image[12], 0);
  }
}

TEST(QuestImageAccess, LittleEndianReadsAndWrites) {
  QuestImage image{};
  WriteU32(image, 0x100, 0x12345678);
  EXPECT_EQ(BytesAt(image, 0x100, 4), (Bytes{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(ReadU32(image, 0x100), 0x12345678u);
  // Odd offsets are allowed: the bytes at 0x101 are 56 34, which read as 0x3456.
  EXPECT_EQ(ReadU16(image, 0x101), 0x3456);
  // WriteLow16 keeps the plain two's complement, so -2 is FE FF. WriteU16 would store FE 00 for
  // it.
  WriteLow16(image, 0x200, static_cast<std::uint16_t>(-2));
  EXPECT_EQ(BytesAt(image, 0x200, 2), (Bytes{0xFE, 0xFF}));
}

TEST(QuestImageAccess, NothingOutsideTheBlock) {
  QuestImage image{};
  // The last offset at which two bytes still fit; one further on, the second byte would lie past
  // the end.
  EXPECT_NO_THROW(ReadU16(image, kQuestImageSize - 2));
  EXPECT_THROW(ReadU16(image, kQuestImageSize - 1), std::out_of_range);
  EXPECT_THROW(ReadU32(image, kQuestImageSize - 3), std::out_of_range);
  EXPECT_THROW(WriteU16(image, kQuestImageSize, 1), std::out_of_range);
  EXPECT_THROW(WriteU8(image, static_cast<std::size_t>(-1), 1), std::out_of_range);
  // Unlike the plain reads, a link that does not fit is reported as absent instead of throwing, so
  // a decoder can treat it as an empty section.
  EXPECT_EQ(ReadLink(image, kQuestImageSize - 1), kAbsentLink);
  // Adding offset and length first would wrap: -4 as an unsigned size plus 8 is 4, which looks
  // like a valid end.
  EXPECT_FALSE(Fits(static_cast<std::size_t>(-4), 8));  // no wrap-around in the check
}

// An unedited decode and encode gives back every byte, for quests with every
// section filled, empty and at its maximum, with random bytes everywhere else.
TEST(QuestRoundTrip, UneditedQuestComesBackByteForByte) {
  struct Case {
    const char* name;
    QuestBlueprint spec;
  };
  QuestBlueprint empty;
  // The maximal quest fills every list to its limit, with no end markers.
  const std::vector<Case> cases = {{"sample", SampleQuest()}, {"empty", empty}, {"maximal", MaximalQuest()}};
  for (const Case& c : cases) {
    // The seed changes the filler bytes, so a stray write that happens to match the filler of one
    // seed shows up with another.
    for (std::uint32_t seed : {0u, 1u, 99u, 123456u}) {
      BuiltQuest built = BuildQuest(c.spec, seed);
      QuestModel model = Decode(built.image);
      EXPECT_EQ(EncodeUnedited(built.image, model), WithFileName(built.image, c.spec.questNumber))
          << c.name << " seed " << seed;
    }
  }
}

TEST(QuestRoundTrip, AllZeroBlock) {
  QuestImage zero{};
  QuestModel model = Decode(zero);
  EXPECT_EQ(model, QuestModel{});  // every field zero, every text absent and empty
  QuestImage expected{};
  // Nine characters are copied without the literal's terminator; quest number 0 is padded to five
  // digits.
  for (std::size_t i = 0; i < 9; ++i) expected[0x6800 + i] = static_cast<std::uint8_t>("m00000.mi"[i]);
  EXPECT_EQ(EncodeUnedited(zero, model), expected);
}

TEST(QuestHeader, DecodesEveryBasicField) {
  QuestBlueprint spec = SampleQuest();
  // 1800 ticks make a minute, so 90001 decodes to 50 and the odd tick is dropped. Event type 3 has
  // no position of its own in the list of types, yet the model keeps the raw code.
  spec.timeTicks = 90001;
  spec.starLevel = 9;
  spec.eventType = 3;
  QuestModel model = Decode(BuildQuest(spec, 5).image);
  EXPECT_EQ(model.questNumber, 1234);
  EXPECT_EQ(model.timeLimit, 50);
  EXPECT_EQ(model.contractFee, 300);
  EXPECT_EQ(model.rewardMoney, 2400);
  EXPECT_EQ(model.penaltyFee, 500);
  EXPECT_EQ(model.gPoint, 120);
  EXPECT_EQ(model.starLevel, 9);
  EXPECT_EQ(model.place, 2);
  EXPECT_EQ(model.specialCondition, 0);
  EXPECT_EQ(model.eventType, 3);
}

TEST(QuestHeader, EncodesEditedValuesAtTheirOffsets) {
  struct Case {
    const char* what;
    // A plain function pointer, so the edits below cannot capture anything.
    void (*edit)(QuestModel&);
    std::size_t offset;
    Bytes bytes;
  };
  // The time is stored as minutes * 1800 in 32 bits: 2386093 * 1800 is 4294967400, which is 104
  // (0x68) past the wrap. The 16-bit fields follow WriteU16, so -1 is stored as FF 00.
  const std::vector<Case> cases = {
      {"50 minutes", [](QuestModel& m) { m.timeLimit = 50; }, 92, {0x90, 0x5F, 0x01, 0x00}},
      {"time wraps", [](QuestModel& m) { m.timeLimit = 2386093; }, 92, {0x68, 0x00, 0x00, 0x00}},
      {"quest number 70000", [](QuestModel& m) { m.questNumber = 70000; }, 100, {0x70, 0x11}},
      {"fee -1", [](QuestModel& m) { m.contractFee = -1; }, 80, {0xFF, 0x00}},
      {"reward -300", [](QuestModel& m) { m.rewardMoney = -300; }, 84, {0xD4, 0xFF}},
      {"penalty", [](QuestModel& m) { m.penaltyFee = 65536 + 7; }, 88, {0x07, 0x00}},
      {"gp", [](QuestModel& m) { m.gPoint = 513; }, 44, {0x01, 0x02}},
      {"event type", [](QuestModel& m) { m.eventType = 129; }, 76, {0x81}},
      {"level", [](QuestModel& m) { m.starLevel = 8; }, 102, {0x08}},
      {"place", [](QuestModel& m) { m.place = 26; }, 104, {0x1A}},
      {"condition", [](QuestModel& m) { m.specialCondition = 17; }, 105, {0x11}},
  };
  BuiltQuest built = BuildQuest(SampleQuest(), 3);
  for (const Case& c : cases) {
    // Decoded afresh for each case, so that one edit does not carry over into the next.
    QuestModel model = Decode(built.image);
    c.edit(model);
    QuestImage saved = EncodeUnedited(built.image, model);
    EXPECT_EQ(BytesAt(saved, c.offset, c.bytes.size()), c.bytes) << c.what;
    // Nothing else changes but the quest file-name field.
    QuestImage expected = WithFileName(built.image, model.questNumber);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) expected[c.offset + i] = c.bytes[i];
    EXPECT_EQ(saved, expected) << c.what;
  }
}

// 90001 ticks decode to 50 minutes and are written back as 90000. A full encode is therefore
// byte-exact only for ticks that are a multiple of 1800.
TEST(QuestHeader, TimeLimitIsRoundedDownToWholeMinutes) {
  QuestBlueprint spec = SampleQuest();
  spec.timeTicks = 90001;
  BuiltQuest built = BuildQuest(spec, 0);
  QuestImage saved = EncodeUnedited(built.image, Decode(built.image));
  EXPECT_EQ(ReadU32(saved, 92), 90000u);
}

TEST(QuestFileName, WritesNineBytesAndKeepsTheRest) {
  struct Case {
    std::int32_t number;
    const char* name;  // nullptr: nothing written
  };
  // The number must take exactly five characters. Zeros are put in front of the sign, so -5
  // becomes 000-5, and -9999 just fits. 100000 and -10000 need six characters, so the field is
  // left alone.
  const std::vector<Case> cases = {{7, "m00007.mi"},  {65535, "m65535.mi"}, {70000, "m70000.mi"}, {0, "m00000.mi"},
                                   {-5, "m000-5.mi"}, {-9999, "m-9999.mi"}, {100000, nullptr},    {-10000, nullptr}};
  for (const Case& c : cases) {
    QuestImage image;
    // A nonzero filler reveals any write past the ninth byte, such as a terminating zero.
    image.fill(0xAB);
    WriteQuestFileName(image, c.number);
    QuestImage expected;
    expected.fill(0xAB);
    if (c.name)
      for (std::size_t i = 0; i < 9; ++i) expected[0x6800 + i] = static_cast<std::uint8_t>(c.name[i]);
    EXPECT_EQ(image, expected) << c.number;
  }
}

TEST(QuestHeader, EventTypeCodesAndPositions) {
  const std::vector<std::pair<int, int>> codeToPosition = {{1, 0},   {2, 1}, {4, 2}, {129, 3},
                                                           {136, 4}, {3, 0}, {0, 0}, {255, 0}};
  for (auto [code, position] : codeToPosition)
    EXPECT_EQ(EventTypePosition(static_cast<std::uint8_t>(code)), position) << code;
  // Both directions fall back to the first entry: unknown codes give position 0, and positions
  // outside 0 to 4 give code 1. A code such as 3 turned into a position and back thus becomes 1.
  const std::vector<std::pair<int, int>> positionToCode = {{0, 1}, {1, 2}, {2, 4}, {3, 129}, {4, 136}, {-1, 1}, {5, 1}};
  for (auto [position, code] : positionToCode) EXPECT_EQ(EventTypeCode(position), code) << position;
}

// Every field of the model edited: the bytes that change are all among those
// a save may write.
TEST(QuestRoundTrip, ASaveChangesOnlyTheBytesItOwns) {
  BuiltQuest built = BuildQuest(SampleQuest(), 77);
  const QuestLayout& at = built.layout;
  QuestModel model = Decode(built.image);
  model.questNumber = 4321;
  model.timeLimit = 77;
  model.contractFee = model.rewardMoney = model.penaltyFee = model.gPoint = 0x5A5A;
  model.starLevel = model.place = model.specialCondition = model.eventType = 0xEE;
  // Every slot of the arrays is overwritten, also those past the rows the quest holds. The sample
  // has five supply rows, and slots beyond them must not reach the block.
  for (auto& row : model.supplyRows) row = {0x3C3C, 0x4D4D};
  for (auto& group : model.rewardRows)
    for (auto& row : group) row = {0x1111, 0x2222, 0x33};
  auto scramble = [](MonsterBlock& block) {
    block.areaId ^= 0xFF;
    for (auto& row : block.rows) row = {0xF1, 0xF2, 0xF3, 0xF4, 0x01020304, 0x05060708, 0x090A, 0x0B0C};
  };
  scramble(model.largeMonsters);
  for (auto& block : model.areaBlocks) scramble(block);
  QuestTexts texts = model.loadedTexts;
  for (auto& text : texts) text = std::string(1, 'x');  // not = "x": GCC 12 sees a false -Wrestrict there
  QuestImage saved = built.image;
  // The encoder returns an error or nothing; nothing means the block was written.
  ASSERT_FALSE(EncodeQuestImage(saved, model, texts));

  // The offsets a save may touch, gathered from the fixed header fields and from where the builder
  // placed each section.
  std::set<std::size_t> owned;
  auto own = [&](std::size_t from, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) owned.insert(from + i);
  };
  for (std::size_t field : {44, 80, 84, 88, 100}) own(field, 2);
  for (std::size_t field : {76, 102, 104, 105}) own(field, 1);
  own(92, 4);
  own(0x6800, 9);
  // Each text is now one character, so only that byte and its terminator are written; the rest of
  // the old text stays.
  for (std::size_t text : at.texts) own(text, 2);
  own(at.supply, 4 * 5);
  for (std::size_t list : at.rewardLists)
    for (int j = 0; j < 4; ++j) own(list + 6 * j, 5);
  // Spawn records are 60 bytes apart, and only the listed bytes of each may change. Byte 7 belongs
  // to the save for large monsters only: in an area's records it must stay, whatever the model row
  // says. Of each four-byte identifier entry only the first byte is owned.
  auto ownSpawns = [&](std::size_t spawns, std::size_t ids, int rows, int idEntries, bool large) {
    for (int i = 0; i < rows; ++i) {
      std::size_t p = spawns + 60 * i;
      own(p, 1);
      own(p + 2, 1);
      own(p + 4, 1);
      if (large) own(p + 7, 1);
      own(p + 28, 2);
      own(p + 32, 4);
      own(p + 38, 2);
      own(p + 40, 4);
    }
    for (int i = 0; i < idEntries; ++i) own(ids + 4 * i, 1);
  };
  ownSpawns(at.largeSpawns, at.largeIds, 3, 3, true);
  const QuestBlueprint spec = SampleQuest();
  for (std::size_t k = 0; k < spec.areas.size(); ++k) {
    own(at.mapTable + 16 * k, 1);
    ownSpawns(at.areaSpawns[k], at.areaIds[k], static_cast<int>(spec.areas[k].spawns.size()),
              static_cast<int>(spec.areas[k].spawns.size()), false);
  }
  // This checks one direction only: a changed byte must be owned, but an owned byte that did not
  // change goes unnoticed.
  for (std::size_t offset : ChangedOffsets(built.image, saved)) EXPECT_TRUE(owned.count(offset)) << "offset " << offset;
}

TEST(QuestTexts, UntouchedTextsKeepTheirBytesEvenWhereTheCodePageIsLossy) {
  QuestBlueprint spec = SampleQuest();
  // The block holds UTF-8 and the model cp932, so these characters would not survive the way there
  // and back. The encoder has to leave a text alone when it equals the loaded one.
  spec.texts[kQuestNameText] = "波〜線 \xF0\x9F\x90\x89 \xC3\x28";  // wave dash, a character cp932 lacks, bad UTF-8
  BuiltQuest built = BuildQuest(spec, 9);
  QuestModel model = Decode(built.image);
  EXPECT_EQ(EncodeUnedited(built.image, model), WithFileName(built.image, spec.questNumber));
}

TEST(QuestTexts, ChangedTextIsWrittenInsideItsRoom) {
  BuiltQuest built = BuildQuest(SampleQuest(), 11);
  QuestModel model = Decode(built.image);
  ASSERT_EQ(model.textRoom[kClientText], 7);  // "村長" is six UTF-8 bytes
  QuestTexts texts = model.loadedTexts;
  texts[kClientText] = "ab";
  QuestImage saved = built.image;
  ASSERT_FALSE(EncodeQuestImage(saved, model, texts));
  QuestImage expected = WithFileName(built.image, model.questNumber);
  std::size_t at = built.layout.texts[kClientText];
  expected[at] = 'a';
  expected[at + 1] = 'b';
  // The terminator ends the shorter text; the old bytes behind it are not cleared.
  expected[at + 2] = 0;
  EXPECT_EQ(saved, expected);
}

TEST(QuestTexts, ATextTooLongForItsRoomWritesNothingAtAll) {
  struct Case {
    int slot;
    std::string text;
    std::size_t length, room;
  };
  // Lengths count UTF-8 bytes without the terminator, while the room includes it. 村長様 is nine
  // bytes for a room of seven. The reported length stops at 511, even for a text of 600.
  const std::vector<Case> cases = {
      {kClientText, "村長様", 9, 7},
      {kClientText, "村長x", 7, 7},  // the terminator needs the seventh byte
      {kQuestNameText, std::string(600, 'a'), 511, 16},
  };
  BuiltQuest built = BuildQuest(SampleQuest(), 12);
  for (const Case& c : cases) {
    QuestModel model = Decode(built.image);
    model.contractFee = 9999;  // not written either
    QuestTexts texts = model.loadedTexts;
    texts[c.slot] = Utf8ToCp932(c.text);
    QuestImage saved = built.image;
    auto error = EncodeQuestImage(saved, model, texts);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->code, ErrorCode::TextTooLong);
    EXPECT_EQ(error->path, fields::TextPath(c.slot));
    EXPECT_EQ(error->value, static_cast<std::int64_t>(c.length));
    EXPECT_EQ(error->max, static_cast<std::int64_t>(c.room));
    // The refused text must also hold back the fee edited above, so a failed save leaves no
    // half-written block.
    EXPECT_EQ(saved, built.image);
  }
}

TEST(QuestTexts, AbsentTextsAreEmptyAndNeverWritten) {
  QuestBlueprint spec = SampleQuest();
  spec.texts[kRequestText].reset();  // offset 0
  BuiltQuest built = BuildQuest(spec, 13);
  // Main monsters: unterminated up to the end of the block.
  QuestImage image = built.image;
  // Table entries are four bytes apart. This one points at the last three bytes, and without a
  // zero before the end of the block the text counts as absent.
  WriteU16(image, built.layout.textTable + 4 * kMainMonstersText, kQuestImageSize - 3);
  for (std::size_t i = kQuestImageSize - 3; i < kQuestImageSize; ++i) image[i] = 'z';
  // Failure condition: an offset outside the block.
  WriteU16(image, built.layout.textTable + 4 * kFailureConditionText, 0xF000);
  QuestModel model = Decode(image);
  for (int slot : {kRequestText, kMainMonstersText, kFailureConditionText}) {
    EXPECT_EQ(model.textRoom[slot], 0) << slot;
    EXPECT_EQ(model.loadedTexts[slot], "") << slot;
  }
  EXPECT_EQ(EncodeUnedited(image, model), WithFileName(image, spec.questNumber));
  QuestTexts texts = model.loadedTexts;
  // An absent text has no room, so even a short new one is refused, with a maximum of 0.
  texts[kRequestText] = "new";
  QuestImage saved = image;
  auto error = EncodeQuestImage(saved, model, texts);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->max, 0);
  EXPECT_EQ(saved, image);
}

// Links anywhere: decoding and encoding never leave the block.
TEST(QuestLinks, LinksOutsideTheBlockEndTheirListsQuietly) {
  const std::vector<std::size_t> linkFields = {8, 12, 20, 24, 96};
  const std::vector<std::uint16_t> values = {0, 1, 0x67F0, 0x680E, 0x680F, 0x6810, 0x7000, 0xFFFE, 0xFFFF};
  BuiltQuest built = BuildQuest(SampleQuest(), 21);
  for (std::size_t field : linkFields) {
    for (std::uint16_t value : values) {
      QuestImage image = built.image;
      WriteU16(image, field, value);
      QuestModel model;
      ASSERT_NO_THROW(DecodeQuestImage(image, model)) << field << "=" << value;
      QuestImage saved = image;
      ASSERT_NO_THROW(EncodeQuestImage(saved, model, model.loadedTexts)) << field << "=" << value;
    }
  }
}

// Every byte of the block set to other values, and the block cut short: tests/faults/ByteSweepTest.cpp.

}  // namespace
}  // namespace orba::test
