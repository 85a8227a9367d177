#pragma once
// The six quest texts: UTF-8 with LF inside the block, cp932 with CR LF on
// screen. Conversion follows the C library's iconv ("CP932") byte for byte,
// through tables built from it at build time (quest/Cp932Tables.h); characters
// the target lacks and malformed input become '?', so a conversion never fails
// outright.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quest/QuestImage.h"

namespace orba {

inline constexpr std::size_t kControlTextLimit = 511;     // bytes of a control text taken on save
inline constexpr std::size_t kConvertedTextLimit = 1023;  // bytes of a converted text, both ways

std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view cp932);

// The longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary.
std::string_view CutCp932(std::string_view text, std::size_t limit);
std::string_view CutUtf8(std::string_view text, std::size_t limit);

// The terminated UTF-8 text at `offset`, or nothing when the offset is 0,
// outside the block, or the text runs to the end of the block unterminated.
std::optional<std::string_view> ImageTextAt(const QuestImage& image, std::int32_t offset);

// Image text -> display text: cp932 (cut at 1,023 bytes on a character
// boundary), every LF shown as CR LF. An absent text shows as empty.
std::string DecodeQuestText(const QuestImage& image, std::int32_t offset);
// The same for a text ImageTextAt already found.
std::string DecodeQuestText(std::string_view imageText);

// Display text -> the UTF-8 bytes that would be stored (without terminator):
// the first 511 bytes, CR LF collapsed to LF, converted, cut at 1,023 bytes.
std::string EncodeQuestTextBytes(std::string_view displayText);

struct TextRoomError {
  int slot = 0;             // text-table slot (TextSlot)
  std::size_t length = 0;   // UTF-8 bytes of the new text, terminator not counted
  std::size_t room = 0;     // bytes the text had at load, terminator included
};

// Writes the encoded text and its terminator at `offset` when it fits `room`;
// otherwise writes nothing and returns the error.
std::optional<TextRoomError> EncodeQuestText(std::string_view displayText, QuestImage& image, std::int32_t offset,
                                             std::size_t room, int slot);

// The same for bytes EncodeQuestTextBytes already gave, so a caller that has
// checked them does not convert the text a second time.
std::optional<TextRoomError> WriteQuestTextBytes(std::string_view bytes, QuestImage& image, std::int32_t offset,
                                                 std::size_t room, int slot);

}  // namespace orba
