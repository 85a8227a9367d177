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

#include "quest/Error.h"
#include "quest/QuestImage.h"

namespace orba {

inline constexpr std::size_t kDisplayTextLimit = 511;     // bytes of a display text taken on save
inline constexpr std::size_t kConvertedTextLimit = 1023;  // bytes of a converted text, both ways

std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view cp932);

// The one line-break converter. A display text (cp932, as the editor's
// controls hold it) breaks its lines with CR LF; the block, the tool's JSON
// and the change description with LF. Every other CR is kept as it is.
std::string CollapseLineBreaks(std::string_view text);  // every CR LF as LF
std::string ExpandLineBreaks(std::string_view text);    // every LF as CR LF

// Display text (cp932, CR LF) -> UTF-8 with LF line breaks, and back.
std::string DisplayTextToUtf8(std::string_view displayText);
std::string Utf8ToDisplayText(std::string_view utf8);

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

// Writes the encoded text and its terminator at `offset` when it fits `room`;
// otherwise writes nothing and returns false.
bool EncodeQuestText(std::string_view displayText, QuestImage& image, std::int32_t offset, std::size_t room);

// The same for bytes EncodeQuestTextBytes already gave, so a caller that has
// checked them does not convert the text a second time.
bool WriteQuestTextBytes(std::string_view bytes, QuestImage& image, std::int32_t offset, std::size_t room);

// The first reason a UTF-8 text with LF line breaks (the form the tool's
// JSON and the editor's controls hold) would not come back as given after a
// save: the first character cp932 lacks or that comes back as another one (a
// wave dash, say), or a NUL, whichever comes first; then a text over the
// limits, which a save would cut. Nothing when the text is stored as given
// (its room in the block is not checked here). The error is one of the
// Text... codes of Error.h, with no path.
std::optional<Error> CheckStorableText(std::string_view utf8);

// The code point of one well-formed UTF-8 character (as a TextMissingCharacter
// error holds it).
std::uint32_t CodePointOf(std::string_view utf8Character);

// The bytes left for `displayText` (cp932, CR LF, as the editor shows it) in
// a room of `room` bytes (terminator included), uncut: negative when it is
// over, by as many bytes. The 511-byte limit of a display text counts too.
// (A text left as loaded keeps its bytes, whatever this gives for it.)
std::int64_t TextBytesLeft(std::string_view displayText, std::size_t room);

}  // namespace orba
