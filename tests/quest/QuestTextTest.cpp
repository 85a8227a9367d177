/*
 * Checks the functions that carry quest text between its stored form, UTF-8 ending at a zero byte
 * inside a QuestImage, and its display form, cp932 with CR LF line ends. Decoding reads at an
 * offset, converts, cuts and then expands line breaks; encoding cuts, collapses and converts, and
 * writes only if text and terminator fit. Two more functions tell beforehand what a save would
 * change and how many bytes are left. The tests are largely tables of cases run through one loop,
 * sharing only constants and small builders, so their order does not matter.
 */
#include "quest/QuestText.h"

#include "quest/QuestModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orba {
namespace {

using namespace std::string_literals;

// Byte strings spelled out: the test must not depend on the converter it checks.
const std::string kAUtf8 = "\xE3\x81\x82";     // あ
// Two bytes here against three in UTF-8, so full-width text grows by half when it is stored. 0x82
// is the lead byte, 0xA0 the trail byte.
const std::string kACp932 = "\x82\xA0";        // あ
const std::string kKanaUtf8 = "\xEF\xBD\xB1";  // ｱ (half-width katakana)
// One byte against three: the steepest growth in these tests. It lets a text stay under the
// display limit and still break the limit on converted bytes.
const std::string kKanaCp932 = "\xB1";

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Must not be 0, because offset 0 stands for an absent text.
constexpr std::int32_t kTextOffset = 0x100;

// Writes no terminator: the image starts zero-filled, so the byte after the text already ends it.
// The copy is unchecked, so the caller must keep offset plus length inside the block, with one
// byte to spare if the text is to count as terminated.
QuestImage ImageWithText(const std::string& utf8, std::int32_t offset = kTextOffset) {
  QuestImage image{};
  std::copy(utf8.begin(), utf8.end(), image.begin() + offset);
  return image;
}

struct ConvertCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(QuestTextConvert, Utf8ToCp932ReplacesWhatItCannotConvert) {
  // Some literals are split before "A" or "B" because a hex escape swallows every hex digit that
  // follows it; "\xFFB" would be read as one escape.
  const std::vector<ConvertCase> cases = {
      {"ascii", "Quest 1", "Quest 1"},
      {"full width", kAUtf8 + "A", kACp932 + "A"},
      {"half-width katakana", kKanaUtf8, kKanaCp932},
      {"full-width hyphen", "\xEF\xBC\x8D", "\x81\x7C"},
      {"euro sign not in cp932",
       "A\xE2\x82\xAC"
       "B",
       "A?B"},
      {"emoji: one mark for four bytes",
       "A\xF0\x9F\x98\x80"
       "B",
       "A?B"},
      {"stray byte",
       "A\xFF"
       "B",
       "A?B"},
      {"lead byte cut short before ascii",
       "\xE3\x81"
       "B",
       "??B"},
      {"lead byte cut short at the end", "A\xE3\x81", "A??"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"encoded surrogate",
       "\xED\xA0\x80"
       "A",
       "???A"},
      {"lone continuation",
       "\x80"
       "A",
       "?A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp932(c.input), c.expected) << c.name;
}

// A lead byte consumes the next byte only when that can be a trail byte. 85 40 is a possible pair
// without a character, so both bytes become one mark; in 82 0A the line feed cannot be a trail
// byte, so only the lead is replaced and the break survives.
TEST(QuestTextConvert, Cp932ToUtf8ReplacesWhatItCannotConvert) {
  const std::vector<ConvertCase> cases = {
      {"ascii", "Quest 1", "Quest 1"},
      {"full width", kACp932 + "A", kAUtf8 + "A"},
      {"half-width katakana", kKanaCp932, kKanaUtf8},
      {"byte 80 unassigned",
       "A\x80"
       "B",
       "A?B"},
      {"byte FD unassigned", "A\xFD", "A?"},
      {"lead byte at the end", "A\x82", "A?"},
      {"lead before a line break keeps the break", "\x82\n", "?\n"},
      {"unassigned double-byte code: one mark",
       "\x85\x40"
       "A",
       "?A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.input), c.expected) << c.name;
}

// The order matters: each broken text comes directly before a good one in the same direction. If
// the pending bytes E3 81 or 82 were kept between calls, the second result would be spoiled.
TEST(QuestTextConvert, ConverterStateDoesNotLeakIntoTheNextCall) {
  EXPECT_EQ(Utf8ToCp932("A\xE3\x81"), "A??");
  EXPECT_EQ(Utf8ToCp932(kAUtf8), kACp932);
  EXPECT_EQ(Cp932ToUtf8("A\x82"), "A?");
  EXPECT_EQ(Cp932ToUtf8(kACp932), kAUtf8);
}

// Both numbers are bytes, not characters. Only the length of the result is compared, not its
// content.
struct CutCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::size_t expectedLength;
};

// In cp932 a byte's role depends on what precedes it: 81 may be a lead or a trail byte. The pair
// 81 81 with limit 1 must therefore give 0 bytes. A text that fits whole is returned whole, even
// with a lone lead byte at its end.
TEST(QuestTextCut, Cp932NeverSplitsADoubleByteCharacter) {
  const std::vector<CutCase> cases = {
      {"short text whole", "abc", 10, 3},
      {"ascii cut at limit", "abcdef", 4, 4},
      {"double byte fits exactly", "a" + kACp932, 3, 3},
      {"double byte straddles the limit", "a" + kACp932, 2, 1},
      {"trail byte looks like a lead",
       "\x81\x81"
       "a",
       1, 0},
      {"half-width katakana is one byte", Repeat(kKanaCp932, 5), 3, 3},
      {"lone lead at the end", "ab\x82", 3, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(CutCp932(c.text, c.limit).size(), c.expectedLength) << c.name;
}

// A cut inside a sequence backs up to its first byte: "a" plus three bytes gives 1 for limits 2
// and 3. Backing up must not run over stray continuation bytes that belong to no sequence, or the
// last case would lose text it should keep.
TEST(QuestTextCut, Utf8NeverSplitsASequence) {
  const std::vector<CutCase> cases = {
      {"short text whole", "abc", 10, 3},
      {"ascii cut at limit", "abcdef", 4, 4},
      {"three bytes fit exactly", "a" + kAUtf8 + "b", 4, 4},
      {"three bytes straddle after one", "a" + kAUtf8, 2, 1},
      {"three bytes straddle after two", "a" + kAUtf8, 3, 1},
      {"four bytes straddle",
       "\xF0\x9F\x98\x80"
       "a",
       3, 0},
      {"stray continuation bytes are not a sequence", "a\x80\x80\x80\x80\x80", 3, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(CutUtf8(c.text, c.limit).size(), c.expectedLength) << c.name;
}

TEST(QuestTextImage, TextAtAnOffset) {
  QuestImage image = ImageWithText("Name");
  EXPECT_EQ(ImageTextAt(image, kTextOffset), "Name");
  EXPECT_EQ(ImageTextAt(image, kTextOffset + 1), "ame");
  EXPECT_EQ(ImageTextAt(image, 1), "");  // a zero byte: present but empty

  // Byte 0 holds zero just as byte 1 does, yet the result differs: offset 0 means that there is no
  // text, not an empty one.
  EXPECT_EQ(ImageTextAt(image, 0), std::nullopt);
  EXPECT_EQ(ImageTextAt(image, -1), std::nullopt);
  EXPECT_EQ(ImageTextAt(image, static_cast<std::int32_t>(kQuestImageSize)), std::nullopt);
  EXPECT_EQ(ImageTextAt(image, 0xFFFF), std::nullopt);

  // Terminated on the very last byte of the block: present.
  image[kQuestImageSize - 3] = 'X';
  image[kQuestImageSize - 2] = 'Y';
  EXPECT_EQ(ImageTextAt(image, kQuestImageSize - 3), "XY");
  // Running into the end of the block: absent, and shown as empty.
  image[kQuestImageSize - 1] = 'Z';
  // With no zero byte left before the end there is no text to return, rather than a text cut at
  // the block's edge.
  EXPECT_EQ(ImageTextAt(image, kQuestImageSize - 3), std::nullopt);
  EXPECT_EQ(DecodeQuestText(image, kQuestImageSize - 3), "");
}

struct DecodeCase {
  const char* name;
  std::string imageText;
  std::string display;
};

// The 1,023-byte cut applies to the converted text, before line breaks are expanded: 1,000 line
// feeds pass the cut and become 2,000 bytes. Each LF gains a CR whatever stands before it, so a
// stored CR LF shows as CR CR LF.
TEST(QuestTextDecode, ImageTextToDisplayText) {
  const std::vector<DecodeCase> cases = {
      {"LF shows as CR LF", "A\nB", "A\r\nB"},
      {"CR LF in the image shows as CR CR LF", "A\r\nB", "A\r\r\nB"},
      {"lone CR copied", "A\rB", "A\rB"},
      {"empty", "", ""},
      {"japanese lines", kAUtf8 + "\n" + kKanaUtf8, kACp932 + "\r\n" + kKanaCp932},
      {"unconvertible becomes a mark", "A\xE2\x82\xAC", "A?"},
      {"converted text cut at 1,023 bytes", std::string(1100, 'x'), std::string(1023, 'x')},
      {"cut before a double-byte character at byte 1,023", std::string(1022, 'x') + kAUtf8, std::string(1022, 'x')},
      {"expansion is not cut", std::string(1000, '\n'), Repeat("\r\n", 1000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeQuestText(ImageWithText(c.imageText), kTextOffset), c.display) << c.name;
  }
  EXPECT_EQ(DecodeQuestText(ImageWithText("A"), 0), "") << "offset 0 is absent";
}

struct EncodeCase {
  const char* name;
  std::string display;
  std::string stored;
};

// The cases fix the order of the steps. The display text is cut to 511 bytes first, which is why a
// CR LF split there leaves a bare CR. CR LF then collapses to LF, and the converted text is
// limited to 1,023 bytes: 511 katakana would need 1,533, so 341 of them stay.
TEST(QuestTextEncode, DisplayTextToStoredBytes) {
  // Padding that puts the next character just before, across or after the 511-byte limit.
  const std::string x509(509, 'x'), x510(510, 'x'), x511(511, 'x');
  const std::vector<EncodeCase> cases = {
      {"CR LF collapses to LF", "A\r\nB", "A\nB"},
      {"lone CR kept", "A\rB", "A\rB"},
      {"lone LF kept", "A\nB", "A\nB"},
      {"CR CR LF saves as CR LF", "A\r\r\nB", "A\r\nB"},
      {"empty", "", ""},
      {"longer than 511 bytes keeps 511", std::string(600, 'x'), x511},
      {"double byte at bytes 510-511 dropped", x510 + kACp932 + "yy", x510},
      {"double byte ending at byte 511 kept", x509 + kACp932 + "yy", x509 + kAUtf8},
      {"CR LF split by the 511 cut keeps the CR", x510 + "\r\nB", x510 + "\r"},
      {"511 half-width katakana give 341 characters", Repeat(kKanaCp932, 511), Repeat(kKanaUtf8, 341)},
      {"255 full-width characters give 765 bytes", Repeat(kACp932, 256), Repeat(kAUtf8, 255)},
      {"unassigned byte becomes a mark",
       "A\x80"
       "B",
       "A?B"},
      {"text ends at a zero byte", "AB\0CD"s, "AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeQuestTextBytes(c.display), c.stored) << c.name;
  EXPECT_EQ(EncodeQuestTextBytes(Repeat(kACp932, 256)).size(), 765u);
  EXPECT_EQ(EncodeQuestTextBytes(Repeat(kKanaCp932, 511)).size(), 1023u);
}

// Works because decoding adds exactly one CR before each LF and encoding takes exactly one away,
// so a CR that was stored before an LF is still there. It holds for text that converts both ways
// and stays within the limits.
TEST(QuestTextEncode, ImageTextSurvivesDecodeAndEncode) {
  const std::vector<std::string> imageTexts = {
      "A\nB", "A\r\nB", "A\rB", "", kAUtf8 + "\n" + kKanaUtf8 + "\n\n" + kAUtf8,
  };
  for (const auto& text : imageTexts) {
    const std::string display = DecodeQuestText(ImageWithText(text), kTextOffset);
    EXPECT_EQ(EncodeQuestTextBytes(display), text);
  }
}

// A block of a recognisable pattern, so that any stray write shows.
QuestImage PatternImage() {
  QuestImage image{};
  // As 7 is odd, 256 neighbouring bytes hold 256 different values, and only one of them is zero. A
  // misplaced terminator would hardly go unnoticed.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 7));
  return image;
}

TEST(QuestTextEncode, WritesTextAndTerminatorOnly) {
  struct Case {
    const char* name;
    std::string display;
    std::string written;  // terminator included
    // Counts the terminator too: one full-width character takes 3 + 1 = 4 bytes.
    std::size_t room;
  };
  const std::vector<Case> cases = {
      {"text and terminator", "A\r\nB", "A\nB\0"s, 10},
      {"exactly the room", kACp932, kAUtf8 + "\0"s, 4},
      {"empty text writes one zero byte", "", "\0"s, 1},
  };
  for (const auto& c : cases) {
    QuestImage image = PatternImage();
    QuestImage expected = image;
    std::copy(c.written.begin(), c.written.end(), expected.begin() + kTextOffset);
    EXPECT_TRUE(EncodeQuestText(c.display, image, kTextOffset, c.room)) << c.name;
    // Comparing the whole block also proves that the unused rest of the room is left as it was and
    // not cleared.
    EXPECT_EQ(image, expected) << c.name;
  }
}

// Room and block end are separate limits, and both must hold before the first byte is written.
// "ABCD" needs 5 bytes and has 4; "AB" at the last byte but one needs 3 and finds 2, although its
// room is 10.
TEST(QuestTextEncode, RefusedWriteLeavesTheBlockAlone) {
  struct Case {
    const char* name;
    std::string display;
    std::int32_t offset;
    std::size_t room;
  };
  const std::int32_t lastByte = static_cast<std::int32_t>(kQuestImageSize) - 1;
  const std::vector<Case> cases = {
      {"one byte over the room", "ABCD", kTextOffset, 4},
      {"full width grows in UTF-8", kACp932, kTextOffset, 3},
      {"room 0: absent text, even when empty", "", kTextOffset, 0},
      {"offset 0", "A", 0, 10},
      {"negative offset", "A", -5, 10},
      {"past the block's end", "AB", lastByte - 1, 10},
      {"offset outside the block", "A", static_cast<std::int32_t>(kQuestImageSize), 10},
  };
  for (const auto& c : cases) {
    QuestImage image = PatternImage();
    const QuestImage before = image;
    EXPECT_FALSE(EncodeQuestText(c.display, image, c.offset, c.room)) << c.name;
    EXPECT_EQ(image, before) << c.name;
  }
}

// The accepted side of the block-end limit: "A" and its terminator fill exactly the final two
// bytes.
TEST(QuestTextEncode, LastBytesOfTheBlockCanHoldAText) {
  QuestImage image = PatternImage();
  QuestImage expected = image;
  const std::size_t offset = kQuestImageSize - 2;
  expected[offset] = 'A';
  expected[offset + 1] = 0;
  EXPECT_TRUE(EncodeQuestText("A", image, static_cast<std::int32_t>(offset), 2));
  EXPECT_EQ(image, expected);
}

// An empty code means that the text can be saved unchanged. Positions count characters, not bytes,
// and start at 1: in "Café" the accent is at 4.
struct StorableCase {
  const char* name;
  std::string utf8;
  std::optional<ErrorCode> code;
  std::size_t position = 0;  // or, for a length, the bytes
  std::string character = {};
};

// Converting without a mark is not enough: the wave dash is reported because it would come back as
// a different character. The length cases sit on either side of each limit: 256 full-width
// characters need 512 display bytes against 511, while 342 katakana need only 342 there but 1,026
// converted bytes against 1,023.
TEST(QuestTextCheck, NamesTheFirstThingASaveWouldChange) {
  const std::vector<StorableCase> cases = {
      {"ascii", "Quest 1\nline two", std::nullopt},
      {"japanese", "村長さん" + kKanaUtf8, std::nullopt},
      {"empty", "", std::nullopt},
      {"accent", "Caf\xC3\xA9", ErrorCode::TextMissingCharacter, 4, "\xC3\xA9"},
      {"emoji counts as one character",
       "a\xF0\x9F\x98\x80"
       "b\xC3\xA9",
       ErrorCode::TextMissingCharacter, 2, "\xF0\x9F\x98\x80"},
      {"wave dash comes back as another character", kAUtf8 + "\xE3\x80\x9C", ErrorCode::TextMissingCharacter, 2,
       "\xE3\x80\x9C"},
      {"malformed byte", "ab\xFF", ErrorCode::TextMalformed, 3, "\xFF"},
      {"nul", "ab"s + '\0' + "cd", ErrorCode::TextNul, 3},
      {"nul before a missing character", "a"s + '\0' + "\xC3\xA9", ErrorCode::TextNul, 2},
      {"511 control bytes fit", std::string(511, 'a'), std::nullopt},
      {"512 control bytes", std::string(512, 'a'), ErrorCode::TextTooManyDisplayBytes, 512},
      {"line breaks count as CR LF", std::string(300, '\n'), ErrorCode::TextTooManyDisplayBytes, 600},
      {"255 full-width characters fit", Repeat(kAUtf8, 255), std::nullopt},
      {"256 full-width characters", Repeat(kAUtf8, 256), ErrorCode::TextTooManyDisplayBytes, 512},
      {"341 half-width katakana fit", Repeat(kKanaUtf8, 341), std::nullopt},
      {"342 half-width katakana", Repeat(kKanaUtf8, 342), ErrorCode::TextTooManyConvertedBytes, 1026},
  };
  for (const auto& c : cases) {
    const auto problem = CheckStorableText(c.utf8);
    // Must stop the test on a mismatch, since the lines below dereference both optionals.
    ASSERT_EQ(problem.has_value(), c.code.has_value()) << c.name;
    if (!problem) continue;
    EXPECT_EQ(problem->code, *c.code) << c.name;
    EXPECT_EQ(problem->value, static_cast<std::int64_t>(c.position)) << c.name;
    EXPECT_EQ(problem->detail, c.character) << c.name;
  }
}

// The result is the smaller of two margins, negative when the text is too long: 511 minus the
// display bytes, and the room minus terminator and stored bytes. 600 letters in a room of 1,024
// give 511 - 600 = -89, though the room alone would leave 423. 400 katakana give 1,024 - 1 - 1,200
// = -177, so the stored size is counted without the cut that encoding makes.
TEST(QuestTextCheck, BytesLeftInARoom) {
  struct Case {
    const char* name;
    std::string display;
    std::size_t room;
    std::int64_t left;
  };
  const std::vector<Case> cases = {
      {"empty text", "", 7, 6},
      {"full-width takes three bytes", kACp932 + kACp932, 7, 0},
      {"over by three", kACp932 + kACp932 + kACp932, 7, -3},
      {"CR LF is one byte in the block", "a\r\nb", 4, 0},
      {"no room at all", "ab", 0, -3},
      {"the control limit is tighter", std::string(600, 'a'), 1024, -89},
      {"half-width katakana grow in the block", Repeat(kKanaCp932, 400), 1024, -177},
  };
  for (const auto& c : cases) EXPECT_EQ(TextBytesLeft(c.display, c.room), c.left) << c.name;
}

// The form of a text in the tool's JSON and in the change description.
TEST(QuestText, DisplayTextAsUtf8WithLfAndBack) {
  struct Case {
    std::string display;  // cp932, CR LF
    std::string utf8;     // UTF-8, LF
  };
  const std::vector<Case> cases = {
      {"A\r\nB", "A\nB"}, {"A\r\r\nB", "A\r\nB"},  // an image CR LF shows as CR CR LF
      {"A\rB", "A\rB"},   {"\x97\xb3\x92\xb7", "竜長"}, {"", ""},
  };
  // Each pair is checked in both directions, so a case belongs here only if its conversion can be
  // undone.
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayTextToUtf8(c.display), c.utf8);
    EXPECT_EQ(Utf8ToDisplayText(c.utf8), c.display);
  }
}

}  // namespace
}  // namespace orba
