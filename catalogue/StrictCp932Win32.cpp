// StrictCp932 through Windows's code page 932, one character at a time, so
// that the first one without a code is found. No best-fit mapping: a
// character cp932 lacks is refused, never replaced by a look-alike.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "catalogue/StrictCp932.h"

namespace orba {

struct StrictCp932::State {};

StrictCp932::StrictCp932() = default;
StrictCp932::~StrictCp932() = default;

namespace {

constexpr UINT kCp932 = 932;

}  // namespace

// Without best-fit mapping a character comes back as itself or is refused,
// so `readsBackAs` stays empty.
std::optional<std::string> StrictCp932::Convert(std::string_view utf8, std::size_t& failedAt,
                                                std::string* readsBackAs) {
  if (readsBackAs) readsBackAs->clear();
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = std::min(Utf8LeadLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    wchar_t wide[2];
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data() + at, static_cast<int>(length), wide, 2);
    char bytes[4];
    BOOL replaced = FALSE;
    const int n = units <= 0 ? 0
                             : WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes,
                                                   nullptr, &replaced);
    if (n <= 0 || replaced) {
      failedAt = at;
      return std::nullopt;
    }
    out.append(bytes, static_cast<std::size_t>(n));
    at += length;
  }
  return out;
}

}  // namespace orba
