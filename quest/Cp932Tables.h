#pragma once
// Lookup tables between cp932 and Unicode. They are generated on the build
// machine by GenerateCp932Tables, which asks the C library's iconv ("CP932")
// about every single byte, every lead/trail pair and every code point, so a
// table lookup gives exactly the bytes iconv gives for a well-formed character.

#include <array>
#include <cstddef>
#include <cstdint>

namespace orba::cp932 {

// The UTF-8 bytes of one character; size 0 where there is no character. The
// bytes come first, so a converter may copy all four bytes of the entry and
// keep `size` of them.
struct Utf8Char {
  std::array<char, 3> bytes;
  std::uint8_t size;
};
static_assert(sizeof(Utf8Char) == 4);

// Single bytes that are a character by themselves (size 0 for lead bytes and
// for bytes without a character).
extern const Utf8Char kSingleByte[256];
// For a lead byte, 1 + its row in kDoubleByte; 0 for every other byte.
extern const std::uint8_t kLeadRow[256];
// Row of a lead byte, indexed by the trail byte.
extern const Utf8Char kDoubleByte[][256];
// The same characters for every byte pair, indexed by lead | trail << 8 (size
// 0 where the first byte is no lead byte), so one lookup serves a pair.
extern const Utf8Char kPair[0x10000];

// The cp932 code of a code point: below 0x100 one byte, otherwise the lead
// byte in the high half and the trail byte in the low half. iconv drops a
// few code points (the tag characters U+E0000..U+E007F): they have kNothing.
inline constexpr std::uint16_t kNoCode = 0xFFFF;
inline constexpr std::uint16_t kNothing = 0x0100;  // no lead byte is 01

// The codes of the BMP in runs of 64 code points (the six bits a UTF-8
// continuation byte carries): kBmpRun[cp >> 6] is where the run of `cp`
// starts in kBmpCodes, so the code is kBmpCodes[kBmpRun[cp >> 6] + (cp & 63)].
// Runs that are alike (most of the BMP has no code) are stored once.
extern const std::uint16_t kBmpRun[0x400];
extern const std::uint16_t kBmpCodes[];

// For the first two bytes of a three-byte UTF-8 character (first | second
// << 8, one 16-bit load) where the run of its code point starts in kBmpCodes;
// where the two cannot start a well-formed one (other bytes, overlong forms,
// surrogates) the run of U+0000..U+003F, whose codes are all single bytes.
extern const std::uint16_t kThreeByteRun[0x10000];

// Code points above U+FFFF that have a code, sorted by code point.
struct AstralCode {
  std::uint32_t codePoint;
  std::uint16_t code;
};
extern const AstralCode kFromAstral[];
extern const std::size_t kFromAstralCount;

}  // namespace orba::cp932
