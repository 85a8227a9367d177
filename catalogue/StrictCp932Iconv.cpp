// StrictCp932 through the C library's iconv.

#include <iconv.h>

#include <stdexcept>

#include "catalogue/StrictCp932.h"

namespace orba {

struct StrictCp932::State {
  iconv_t handle;
};

StrictCp932::StrictCp932() : state_(new State{iconv_open("CP932", "UTF-8")}) {
  if (state_->handle == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("the C library has no UTF-8 to CP932 converter");
  }
}

StrictCp932::~StrictCp932() { iconv_close(state_->handle); }

std::optional<std::string> StrictCp932::Convert(std::string_view utf8, std::size_t& failedAt) {
  iconv_t handle = state_->handle;
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  std::string out(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      iconv(handle, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    failedAt = utf8.size() - inLeft;
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace orba
