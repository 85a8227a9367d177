#include "quest/QuestText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orba {
namespace {

constexpr char kReplacement = '?';

bool IsCp932Lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool IsCp932Trail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence a UTF-8 lead byte announces; 0 for a byte that
// cannot start one.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Length of the well-formed UTF-8 character at the start of `text`, or 0 when
// the bytes there are malformed (overlong, surrogate, beyond U+10FFFF, cut).
std::size_t WellFormedUtf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  if (length >= 3) {
    const auto second = static_cast<unsigned char>(text[1]);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // surrogate
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // beyond U+10FFFF
  }
  return length;
}

// How many input bytes to skip when the converter refuses the input at the
// start of `rest`: a whole character when the input is well formed but has no
// counterpart in the target, one byte when it is malformed.
using SkipRule = std::size_t (*)(std::string_view rest);

std::size_t SkipUtf8(std::string_view rest) { return std::max<std::size_t>(1, WellFormedUtf8Length(rest)); }

std::size_t SkipCp932(std::string_view rest) {
  if (rest.size() >= 2 && IsCp932Lead(static_cast<unsigned char>(rest[0])) &&
      IsCp932Trail(static_cast<unsigned char>(rest[1]))) {
    return 2;
  }
  return 1;
}

iconv_t OpenConverter(const char* to, const char* from) { return iconv_open(to, from); }

bool IsOpen(iconv_t converter) { return converter != reinterpret_cast<iconv_t>(-1); }

// Without a converter every byte outside ASCII becomes the replacement.
std::string AsciiOnly(std::string_view input) {
  std::string out(input);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) c = kReplacement;
  }
  return out;
}

std::string Convert(iconv_t converter, std::string_view input, SkipRule skip) {
  if (!IsOpen(converter)) return AsciiOnly(input);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state

  std::string out;
  out.reserve(input.size() * 2);
  char buffer[1024];
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    // EILSEQ (refused or malformed) or EINVAL (cut short at the end).
    const std::size_t skipped = std::min(inLeft, skip(std::string_view(in, inLeft)));
    in += skipped;
    inLeft -= skipped;
    out += kReplacement;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  return out;
}

std::string ExpandLineBreaks(std::string_view text) {
  if (text.find('\n') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string CollapseLineBreaks(std::string_view text) {
  if (text.find('\r') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF follows
    out += text[i];
  }
  return out;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  static const iconv_t converter = OpenConverter("CP932", "UTF-8");
  return Convert(converter, utf8, SkipUtf8);
}

std::string Cp932ToUtf8(std::string_view cp932) {
  static const iconv_t converter = OpenConverter("UTF-8", "CP932");
  return Convert(converter, cp932, SkipCp932);
}

std::string_view CutCp932(std::string_view text, std::size_t limit) {
  // A text within the limit is whole: even a lead byte at its very end is kept.
  if (text.size() <= limit) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = IsCp932Lead(static_cast<unsigned char>(text[end])) ? 2 : 1;
    const std::size_t next = std::min(end + width, text.size());
    if (next > limit) break;
    end = next;
  }
  return text.substr(0, end);
}

std::string_view CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Step back over the continuation bytes at the cut to the lead byte; cut
  // before it when its sequence would cross the limit.
  std::size_t start = limit;
  while (start > 0 && limit - start < 3 && IsUtf8Continuation(static_cast<unsigned char>(text[start]))) --start;
  const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[start]));
  if (length > 1 && start + length > limit) return text.substr(0, start);
  return text.substr(0, limit);
}

std::optional<std::string_view> ImageTextAt(const QuestImage& image, std::int32_t offset) {
  if (offset <= 0 || static_cast<std::size_t>(offset) >= kQuestImageSize) return std::nullopt;
  const auto* begin = image.data() + offset;
  const auto* terminator =
      static_cast<const std::uint8_t*>(std::memchr(begin, 0, kQuestImageSize - static_cast<std::size_t>(offset)));
  if (!terminator) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(terminator - begin));
}

std::string DecodeQuestText(const QuestImage& image, std::int32_t offset) {
  const auto text = ImageTextAt(image, offset);
  if (!text) return {};
  const std::string converted = Utf8ToCp932(*text);
  return ExpandLineBreaks(CutCp932(converted, kConvertedTextLimit));
}

std::string EncodeQuestTextBytes(std::string_view displayText) {
  // A control text ends at its first zero byte, as it would in a C string.
  displayText = displayText.substr(0, std::min(displayText.size(), displayText.find('\0')));
  const std::string collapsed = CollapseLineBreaks(CutCp932(displayText, kControlTextLimit));
  const std::string utf8 = Cp932ToUtf8(collapsed);
  return std::string(CutUtf8(utf8, kConvertedTextLimit));
}

std::optional<TextRoomError> EncodeQuestText(std::string_view displayText, QuestImage& image, std::int32_t offset,
                                             std::size_t room, int slot) {
  return WriteQuestTextBytes(EncodeQuestTextBytes(displayText), image, offset, room, slot);
}

std::optional<TextRoomError> WriteQuestTextBytes(std::string_view bytes, QuestImage& image, std::int32_t offset,
                                                 std::size_t room, int slot) {
  const std::size_t stored = bytes.size() + 1;  // with the terminator
  if (room == 0 || stored > room || offset <= 0 || !Fits(static_cast<std::size_t>(offset), stored)) {
    return TextRoomError{slot, bytes.size(), room};
  }
  std::memcpy(image.data() + offset, bytes.data(), bytes.size());
  image[static_cast<std::size_t>(offset) + bytes.size()] = 0;
  return std::nullopt;
}

}  // namespace orba
