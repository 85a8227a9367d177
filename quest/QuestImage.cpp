#include "quest/QuestImage.h"

#include <stdexcept>
#include <string>

namespace orba {
namespace {

void Check(std::size_t offset, std::size_t length) {
  if (!Fits(offset, length)) {
    throw std::out_of_range("quest image access of " + std::to_string(length) + " bytes at offset " +
                            std::to_string(offset) + " leaves the block");
  }
}

}  // namespace

std::uint8_t ReadU8(const QuestImage& image, std::size_t offset) {
  Check(offset, 1);
  return image[offset];
}

std::uint16_t ReadU16(const QuestImage& image, std::size_t offset) {
  Check(offset, 2);
  return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

std::uint32_t ReadU32(const QuestImage& image, std::size_t offset) {
  Check(offset, 4);
  return static_cast<std::uint32_t>(image[offset]) | (static_cast<std::uint32_t>(image[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(image[offset + 2]) << 16) | (static_cast<std::uint32_t>(image[offset + 3]) << 24);
}

void WriteU8(QuestImage& image, std::size_t offset, std::uint8_t value) {
  Check(offset, 1);
  image[offset] = value;
}

void WriteU16(QuestImage& image, std::size_t offset, std::int32_t value) {
  Check(offset, 2);
  image[offset] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFF);
  image[offset + 1] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value / 256) & 0xFF);
}

void WriteLow16(QuestImage& image, std::size_t offset, std::uint16_t value) {
  Check(offset, 2);
  image[offset] = static_cast<std::uint8_t>(value & 0xFF);
  image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(QuestImage& image, std::size_t offset, std::uint32_t value) {
  Check(offset, 4);
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::int32_t ReadLink(const QuestImage& image, std::size_t offset) {
  return Fits(offset, 2) ? ReadU16(image, offset) : kAbsentLink;
}

}  // namespace orba
