#pragma once
// The QuestImage: one quest as a fixed 26,640-byte little-endian block.
//
// Every read and write of the block goes through the accessors below. They
// check their offset against the block and throw std::out_of_range instead of
// touching memory outside it; the decoders test each entry with Fits() first,
// so a link in a file can never make them throw.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orba {

inline constexpr std::size_t kQuestImageSize = 26640;  // 0x6810
using QuestImage = std::array<std::uint8_t, kQuestImageSize>;

// True when `length` bytes starting at `offset` lie inside the block.
constexpr bool Fits(std::size_t offset, std::size_t length) {
  return offset <= kQuestImageSize && length <= kQuestImageSize - offset;
}

// Throws std::out_of_range for an access of `length` bytes at `offset`.
[[noreturn]] void ThrowOutsideBlock(std::size_t offset, std::size_t length);

// The accessors are inline: the decoders run them hundreds of times per
// block. The check stays; only its rare failure is out of line.
inline void CheckAccess(std::size_t offset, std::size_t length) {
  if (!Fits(offset, length)) [[unlikely]]
    ThrowOutsideBlock(offset, length);
}

// Little-endian values at `at`, loaded and stored whole where the machine is
// little-endian itself.
template <typename T>
T LoadLittle(const std::uint8_t* at) {
  T value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, at, sizeof value);
  } else {
    for (std::size_t i = 0; i < sizeof value; ++i) value |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
  }
  return value;
}

template <typename T>
void StoreLittle(std::uint8_t* at, T value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &value, sizeof value);
  } else {
    for (std::size_t i = 0; i < sizeof value; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

inline std::uint8_t ReadU8(const QuestImage& image, std::size_t offset) {
  CheckAccess(offset, 1);
  return image[offset];
}

inline std::uint16_t ReadU16(const QuestImage& image, std::size_t offset) {
  CheckAccess(offset, 2);
  return LoadLittle<std::uint16_t>(image.data() + offset);
}

inline std::uint32_t ReadU32(const QuestImage& image, std::size_t offset) {
  CheckAccess(offset, 4);
  return LoadLittle<std::uint32_t>(image.data() + offset);
}

inline void WriteU8(QuestImage& image, std::size_t offset, std::uint8_t value) {
  CheckAccess(offset, 1);
  image[offset] = value;
}

// The 16 bits a u16 field stores for `value`: its low byte, then the low
// byte of value / 256 rounded toward zero. From 0 up this is the low 16 bits;
// a negative value is not two's complement: -1 is stored as FF 00, -300 as
// D4 FF.
constexpr std::uint16_t U16Stored(std::int32_t value) {
  const std::uint32_t low = static_cast<std::uint32_t>(value) & 0xFF;
  const std::uint32_t high = static_cast<std::uint32_t>(value / 256) & 0xFF;
  return static_cast<std::uint16_t>(low | high << 8);
}

inline void WriteU16(QuestImage& image, std::size_t offset, std::int32_t value) {
  CheckAccess(offset, 2);
  StoreLittle(image.data() + offset, U16Stored(value));
}

// The exact low 16 bits, two's complement (used where a 32-bit field is
// written back as its lower half).
inline void WriteLow16(QuestImage& image, std::size_t offset, std::uint16_t value) {
  CheckAccess(offset, 2);
  StoreLittle(image.data() + offset, value);
}

inline void WriteU32(QuestImage& image, std::size_t offset, std::uint32_t value) {
  CheckAccess(offset, 4);
  StoreLittle(image.data() + offset, value);
}

// A link word: the u16 at `offset`, or kAbsentLink when the word itself does
// not lie inside the block. kAbsentLink points outside the block, so whatever
// it leads to is absent.
inline constexpr std::int32_t kAbsentLink = 0xFFFF;
inline std::int32_t ReadLink(const QuestImage& image, std::size_t offset) {
  return Fits(offset, 2) ? ReadU16(image, offset) : kAbsentLink;
}

}  // namespace orba
