#pragma once
// The QuestImage: one quest as a fixed 26,640-byte little-endian block.
//
// Every read and write of the block goes through the accessors below. They
// check their offset against the block and throw std::out_of_range instead of
// touching memory outside it; the decoders test each entry with Fits() first,
// so a link in a file can never make them throw.

#include <array>
#include <cstddef>
#include <cstdint>

namespace orba {

inline constexpr std::size_t kQuestImageSize = 26640;  // 0x6810
using QuestImage = std::array<std::uint8_t, kQuestImageSize>;

// True when `length` bytes starting at `offset` lie inside the block.
constexpr bool Fits(std::size_t offset, std::size_t length) {
  return offset <= kQuestImageSize && length <= kQuestImageSize - offset;
}

std::uint8_t ReadU8(const QuestImage& image, std::size_t offset);
std::uint16_t ReadU16(const QuestImage& image, std::size_t offset);
std::uint32_t ReadU32(const QuestImage& image, std::size_t offset);

void WriteU8(QuestImage& image, std::size_t offset, std::uint8_t value);
// Low byte of the value, then the low byte of value / 256 rounded toward zero.
// From 0 up this is the low 16 bits; a negative value is not two's
// complement: -1 is stored as FF 00, -300 as D4 FF.
void WriteU16(QuestImage& image, std::size_t offset, std::int32_t value);
// The exact low 16 bits, two's complement (used where a 32-bit field is
// written back as its lower half).
void WriteLow16(QuestImage& image, std::size_t offset, std::uint16_t value);
void WriteU32(QuestImage& image, std::size_t offset, std::uint32_t value);

// A link word: the u16 at `offset`, or kAbsentLink when the word itself does
// not lie inside the block. kAbsentLink points outside the block, so whatever
// it leads to is absent.
inline constexpr std::int32_t kAbsentLink = 0xFFFF;
std::int32_t ReadLink(const QuestImage& image, std::size_t offset);

}  // namespace orba
