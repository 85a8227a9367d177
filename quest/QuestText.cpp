#include "quest/QuestText.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "quest/Cp932Tables.h"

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

bool IsContinuation(const unsigned char* bytes, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (!IsUtf8Continuation(bytes[i])) return false;
  return true;
}

// Length of the well-formed UTF-8 character at `bytes` (with `left` bytes
// there) and its code point; 0 when the bytes are malformed (overlong,
// surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t left, std::uint32_t& codePoint) {
  const std::uint32_t lead = bytes[0];
  const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(lead));
  if (length == 1) {
    codePoint = lead;
    return 1;
  }
  if (length == 0 || length > left || !IsContinuation(bytes, 1, length)) return 0;
  if (length == 2) {
    codePoint = (lead & 0x1F) << 6 | (bytes[1] & 0x3F);
    return 2;
  }
  if (length == 3) {
    codePoint = (lead & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < 0x800 || surrogate ? 0 : 3;
  }
  codePoint = (lead & 0x07) << 18 | (bytes[1] & 0x3F) << 12 | (bytes[2] & 0x3F) << 6 | (bytes[3] & 0x3F);
  return codePoint < 0x10000 || codePoint > 0x10FFFF ? 0 : 4;
}

// How many input bytes one '?' replaces when iconv refuses the input at the
// start of `rest`: a whole character when the input is well formed but has no
// counterpart in the target, one byte when it is malformed.
std::size_t SkipCp932(std::string_view rest) {
  if (rest.size() >= 2 && IsCp932Lead(static_cast<unsigned char>(rest[0])) &&
      IsCp932Trail(static_cast<unsigned char>(rest[1]))) {
    return 2;
  }
  return 1;
}

std::uint16_t Cp932Code(std::uint32_t codePoint) {
  if (codePoint < 0x10000) return cp932::kBmpCodes[cp932::kBmpRun[codePoint >> 6] + (codePoint & 0x3F)];
  const cp932::AstralCode* end = cp932::kFromAstral + cp932::kFromAstralCount;
  const cp932::AstralCode* found =
      std::lower_bound(cp932::kFromAstral, end, codePoint,
                       [](const cp932::AstralCode& a, std::uint32_t cp) { return a.codePoint < cp; });
  return (found != end && found->codePoint == codePoint) ? found->code : cp932::kNoCode;
}

// Appends the cp932 bytes of one table code.
char* PutCp932(char* out, std::uint16_t code) {
  if (code >= 0x8100 && code != cp932::kNoCode) {
    *out++ = static_cast<char>(code >> 8);
    *out++ = static_cast<char>(code & 0xFF);
  } else if (code < 0x100) {
    *out++ = static_cast<char>(code);
  } else if (code == cp932::kNoCode) {
    *out++ = kReplacement;
  }  // kNothing: iconv drops the character
  return out;
}

// The cp932 character at `bytes` (with `left` bytes there): one byte, or a
// lead and trail pair; nothing when iconv has no character there.
const cp932::Utf8Char* Cp932CharAt(const unsigned char* bytes, std::size_t left, std::size_t& used) {
  const std::uint8_t row = cp932::kLeadRow[bytes[0]];
  if (row != 0) {  // a lead byte is never a character by itself
    used = 2;
    if (left < 2) return nullptr;
    const cp932::Utf8Char& pair = cp932::kDoubleByte[row - 1][bytes[1]];
    return pair.size != 0 ? &pair : nullptr;
  }
  used = 1;
  const cp932::Utf8Char& single = cp932::kSingleByte[bytes[0]];
  return single.size != 0 ? &single : nullptr;
}

// The cp932 code of the three-byte UTF-8 character at `at` when it has a
// double-byte one, otherwise 0: not such a character, an overlong form, or a
// code point without a double-byte code (surrogates have kNoCode, so they are
// among those). The first two bytes are checked by one table lookup.
bool DoubleByteCodeAt(const unsigned char* at, std::uint32_t& code) {
  const std::uint32_t run = cp932::kThreeByteRun[at[0] | at[1] << 8];
  const std::uint32_t last = at[2] ^ 0x80u;  // a continuation byte's six bits
  const std::uint32_t found = cp932::kBmpCodes[run + (last & 0x3F)];
  code = found;
  return (last < 0x40) & (found - 0x8100 < cp932::kNoCode - 0x8100);
}

// Stores a double-byte code lead byte first.
char* PutDoubleByteCode(char* out, std::uint32_t code) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto bytes = static_cast<std::uint16_t>(code << 8 | code >> 8);
    std::memcpy(out, &bytes, sizeof bytes);
  } else {
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
  }
  return out + 2;
}

// Converts the run of three-byte UTF-8 characters with a double-byte cp932
// code at `at`, the bulk of Japanese text, and returns where the run ends.
// Two characters a step, each step moving both pointers by a fixed amount, so
// the steps overlap; anything else is left to the character-by-character path.
const unsigned char* PutThreeByteRun(const unsigned char* at, const unsigned char* end, char*& put) {
  char* out = put;
  while (end - at >= 6) {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // Both looked up, then one branch: '&' on purpose, not '&&'.
    const int both = static_cast<int>(DoubleByteCodeAt(at, first)) & static_cast<int>(DoubleByteCodeAt(at + 3, second));
    if (!both) break;
    out = PutDoubleByteCode(PutDoubleByteCode(out, first), second);
    at += 6;
  }
  if (end - at >= 3) {
    if (std::uint32_t code = 0; DoubleByteCodeAt(at, code)) {
      out = PutDoubleByteCode(out, code);
      at += 3;
    }
  }
  put = out;
  return at;
}

// Converts the run of double-byte cp932 characters with three-byte UTF-8 at
// `at` and returns where the run ends; as above, two characters a step.
const unsigned char* PutDoubleByteRun(const unsigned char* at, const unsigned char* end, char*& put) {
  char* out = put;
  while (end - at >= 4) {
    const cp932::Utf8Char& first = cp932::kPair[at[0] | at[1] << 8];
    const cp932::Utf8Char& second = cp932::kPair[at[2] | at[3] << 8];
    // Sizes are at most 3, so both are 3 exactly when their AND is.
    if ((first.size & second.size) != 3) break;
    std::memcpy(out, &first, sizeof first);  // its fourth byte is overwritten by the next
    std::memcpy(out + 3, &second, sizeof second);
    out += 6;
    at += 4;
  }
  if (end - at >= 2) {
    const cp932::Utf8Char& character = cp932::kPair[at[0] | at[1] << 8];
    if (character.size == 3) {
      std::memcpy(out, &character, sizeof character);
      out += 3;
      at += 2;
    }
  }
  put = out;
  return at;
}

}  // namespace

std::string ExpandLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string CollapseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF follows
    out += text[i];
  }
  return out;
}

std::string DisplayTextToUtf8(std::string_view displayText) { return CollapseLineBreaks(Cp932ToUtf8(displayText)); }

std::string Utf8ToDisplayText(std::string_view utf8) { return Utf8ToCp932(ExpandLineBreaks(utf8)); }

// Both conversions look each character up in the tables built from iconv and
// give the bytes iconv gives. Where iconv refuses the input (no character in
// the target, malformed or cut-short input) one '?' stands for the bytes the
// skip rule passes over.
namespace {

// Converts into a buffer of `room` bytes and returns the bytes `convert`
// wrote (it returns how many). Texts of quest size go through a per-thread
// scratch buffer, so only the converted bytes are copied out and the buffer is
// never cleared first.
template <typename Convert>
std::string ConvertThroughScratch(std::size_t room, Convert convert) {
  constexpr std::size_t kScratchSize = 8192;
  if (room > kScratchSize) {
    std::string out(room, '\0');
    out.resize(convert(out.data()));
    return out;
  }
  thread_local char scratch[kScratchSize];
  return std::string(scratch, convert(scratch));
}

std::size_t PutUtf8AsCp932(std::string_view utf8, char* const out) {
  char* put = out;
  const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = at + utf8.size();
  while (at < end) {
    at = PutThreeByteRun(at, end, put);
    if (at == end) break;
    std::uint32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(at, static_cast<std::size_t>(end - at), codePoint);
    if (length == 0) {
      *put++ = kReplacement;  // one for each malformed byte
      ++at;
      continue;
    }
    put = PutCp932(put, Cp932Code(codePoint));
    at += length;
  }
  return static_cast<std::size_t>(put - out);
}

std::size_t PutCp932AsUtf8(std::string_view cp932, char* const out) {
  char* put = out;
  const auto* at = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* end = at + cp932.size();
  while (at < end) {
    at = PutDoubleByteRun(at, end, put);
    if (at == end) break;
    const auto left = static_cast<std::size_t>(end - at);
    std::size_t used = 0;
    if (const cp932::Utf8Char* character = Cp932CharAt(at, left, used)) {
      std::memcpy(put, character, sizeof *character);
      put += character->size;
      at += used;
    } else {
      *put++ = kReplacement;
      at += std::min(left, SkipCp932(std::string_view(reinterpret_cast<const char*>(at), left)));
    }
  }
  return static_cast<std::size_t>(put - out);
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  // No character grows: 1 byte stays 1, 2 to 4 become at most 2.
  return ConvertThroughScratch(utf8.size(), [utf8](char* out) { return PutUtf8AsCp932(utf8, out); });
}

std::string Cp932ToUtf8(std::string_view cp932) {
  // At most 3 UTF-8 bytes per cp932 byte; each character's 4-byte entry is
  // copied whole, and the room left (one byte spare) always holds it.
  return ConvertThroughScratch(cp932.size() * 3 + 1, [cp932](char* out) { return PutCp932AsUtf8(cp932, out); });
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
  return text ? DecodeQuestText(*text) : std::string();
}

std::string DecodeQuestText(std::string_view imageText) {
  std::string converted = Utf8ToCp932(imageText);
  converted.resize(CutCp932(converted, kConvertedTextLimit).size());
  if (converted.find('\n') == std::string::npos) return converted;
  return ExpandLineBreaks(converted);
}

std::string EncodeQuestTextBytes(std::string_view displayText) {
  // A display text ends at its first zero byte, as it would in a C string.
  displayText = displayText.substr(0, std::min(displayText.size(), displayText.find('\0')));
  displayText = CutCp932(displayText, kDisplayTextLimit);
  std::string utf8 = displayText.find('\r') == std::string_view::npos ? Cp932ToUtf8(displayText)
                                                                      : Cp932ToUtf8(CollapseLineBreaks(displayText));
  utf8.resize(CutUtf8(utf8, kConvertedTextLimit).size());
  return utf8;
}

bool EncodeQuestText(std::string_view displayText, QuestImage& image, std::int32_t offset, std::size_t room) {
  return WriteQuestTextBytes(EncodeQuestTextBytes(displayText), image, offset, room);
}

bool WriteQuestTextBytes(std::string_view bytes, QuestImage& image, std::int32_t offset, std::size_t room) {
  const std::size_t stored = bytes.size() + 1;  // with the terminator
  if (room == 0 || stored > room || offset <= 0 || !Fits(static_cast<std::size_t>(offset), stored)) return false;
  std::memcpy(image.data() + offset, bytes.data(), bytes.size());
  image[static_cast<std::size_t>(offset) + bytes.size()] = 0;
  return true;
}

}  // namespace orba

namespace orba {
namespace {

// The character comes back as itself through cp932.
bool RoundTrips(std::string_view character) { return Cp932ToUtf8(Utf8ToCp932(character)) == character; }

Error CharacterError(ErrorCode code, std::size_t number, std::string_view character = {}) {
  Error error{.code = code};
  error.value = static_cast<std::int64_t>(number);
  error.detail = std::string(character);
  return error;
}

std::optional<Error> FirstUnstorableCharacter(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t number = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    ++number;
    std::uint32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(bytes + at, utf8.size() - at, codePoint);
    if (length == 1 && codePoint == 0) return CharacterError(ErrorCode::TextNul, number);
    if (length == 0) return CharacterError(ErrorCode::TextMalformed, number, utf8.substr(at, 1));
    const std::string_view character = utf8.substr(at, length);
    if (!RoundTrips(character)) return CharacterError(ErrorCode::TextMissingCharacter, number, character);
    at += length;
  }
  return std::nullopt;
}

Error LimitError(ErrorCode code, std::size_t bytes, std::size_t limit) {
  Error error{.code = code};
  error.value = static_cast<std::int64_t>(bytes);
  error.max = static_cast<std::int64_t>(limit);
  return error;
}

// UTF-8 bytes the display text converts to, with nothing cut.
std::size_t ConvertedBytes(std::string_view displayText) {
  return displayText.find('\r') == std::string_view::npos ? Cp932ToUtf8(displayText).size()
                                                          : Cp932ToUtf8(CollapseLineBreaks(displayText)).size();
}

}  // namespace

std::optional<Error> CheckStorableText(std::string_view utf8) {
  if (auto problem = FirstUnstorableCharacter(utf8)) return problem;
  const std::string display = Utf8ToCp932(ExpandLineBreaks(utf8));
  if (display.size() > kDisplayTextLimit)
    return LimitError(ErrorCode::TextTooManyDisplayBytes, display.size(), kDisplayTextLimit);
  const std::size_t converted = ConvertedBytes(display);
  if (converted > kConvertedTextLimit)
    return LimitError(ErrorCode::TextTooManyConvertedBytes, converted, kConvertedTextLimit);
  return std::nullopt;
}

std::uint32_t CodePointOf(std::string_view utf8Character) {
  std::uint32_t codePoint = 0;
  DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8Character.data()), utf8Character.size(), codePoint);
  return codePoint;
}

std::int64_t TextBytesLeft(std::string_view displayText, std::size_t room) {
  displayText = displayText.substr(0, std::min(displayText.size(), displayText.find('\0')));
  const auto inRoom = static_cast<std::int64_t>(room) - 1 - static_cast<std::int64_t>(ConvertedBytes(displayText));
  const auto inControl = static_cast<std::int64_t>(kDisplayTextLimit) - static_cast<std::int64_t>(displayText.size());
  return std::min(inRoom, inControl);
}

}  // namespace orba
