#pragma once
// The strict conversion of a name list's entries: valid UTF-8 to cp932, or
// nothing where a character has no cp932 code. The system's converter does
// it (the C library's iconv "CP932" here, code page 932 on Windows), one
// file per platform.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orba {

class StrictCp932 {
 public:
  // Throws std::runtime_error when the system has no such converter.
  StrictCp932();
  ~StrictCp932();
  StrictCp932(const StrictCp932&) = delete;
  StrictCp932& operator=(const StrictCp932&) = delete;

  // The cp932 form of `utf8`, or nullopt with `failedAt` at the first
  // character that has none, or whose cp932 code reads back as another
  // character (U+301C WAVE DASH is stored as the code of U+FF5E); then
  // `readsBackAs` gets that other character (UTF-8), otherwise it is empty.
  std::optional<std::string> Convert(std::string_view utf8, std::size_t& failedAt, std::string* readsBackAs = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Length of the UTF-8 sequence a lead byte starts, for text already known to
// be well-formed (a stray byte counts as the longest sequence).
inline std::size_t Utf8LeadLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

}  // namespace orba
