// StrictCp932 through the C library's iconv.

#include <iconv.h>

#include <stdexcept>

#include "catalogue/StrictCp932.h"

namespace orba {

struct StrictCp932::State {
  iconv_t handle;
  iconv_t back;  // cp932 to UTF-8, to see what a code reads back as
};

StrictCp932::StrictCp932() : state_(new State{iconv_open("CP932", "UTF-8"), iconv_open("UTF-8", "CP932")}) {
  const iconv_t none = reinterpret_cast<iconv_t>(-1);
  if (state_->handle == none || state_->back == none) {
    throw std::runtime_error("the C library has no UTF-8 to CP932 converter");
  }
}

StrictCp932::~StrictCp932() {
  iconv_close(state_->handle);
  iconv_close(state_->back);
}

namespace {

// `text` converted by `handle`; nullopt with `failedAt` where it stopped.
std::optional<std::string> Run(iconv_t handle, std::string_view text, std::size_t& failedAt) {
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  std::string out(text.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      iconv(handle, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    failedAt = text.size() - inLeft;
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::optional<std::string> StrictCp932::Convert(std::string_view utf8, std::size_t& failedAt,
                                                std::string* readsBackAs) {
  if (readsBackAs) readsBackAs->clear();
  auto out = Run(state_->handle, utf8, failedAt);
  if (!out) return out;
  // iconv maps some characters to the code of a look-alike (U+301C and
  // U+FF5E share 0x8160): read the codes back, character by character.
  std::size_t ignored = 0;
  const std::string back = Run(state_->back, *out, ignored).value_or(std::string());
  for (std::size_t at = 0, atBack = 0; at < utf8.size();) {
    const std::size_t length = Utf8LeadLength(static_cast<unsigned char>(utf8[at]));
    const std::size_t lengthBack = atBack < back.size() ? Utf8LeadLength(static_cast<unsigned char>(back[atBack])) : 0;
    if (utf8.substr(at, length) != std::string_view(back).substr(atBack, lengthBack)) {
      failedAt = at;
      if (readsBackAs) *readsBackAs = back.substr(atBack, lengthBack);
      return std::nullopt;
    }
    at += length;
    atBack += lengthBack;
  }
  return out;
}

}  // namespace orba
