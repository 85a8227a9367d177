// The parts of the platform seam that are the same everywhere: the error
// numbers the file layer tells apart (errno values on every platform), the
// failures tests inject, the clock and pause of a lock wait, the name a
// path ends in and the program's folders in a data folder.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "storage/FilePlatformInjection.h"

namespace orba::platform {

const int kNoSuchFile = ENOENT;
const int kFileExists = EEXIST;
const int kFileTooLarge = EFBIG;
const int kBadDescriptor = EBADF;
const int kInvalid = EINVAL;
const int kIsFolder = EISDIR;
const int kNameTooLong = ENAMETOOLONG;
const int kNotSupported = ENOSYS;
const int kAccessDenied = EACCES;
const int kNotPermitted = EPERM;

namespace {

struct Injected {
  std::atomic<int> err{0};
  std::atomic<int> skip{0};
};
Injected gInjected[static_cast<int>(Call::kCount)];
std::function<void()> gBefore[static_cast<int>(Call::kCount)];

}  // namespace

bool Injects(Call call, int& err) {
  if (auto& action = gBefore[static_cast<int>(call)]) std::exchange(action, nullptr)();
  Injected& slot = gInjected[static_cast<int>(call)];
  if (slot.err.load() == 0) return false;
  if (slot.skip.load() > 0) {
    slot.skip.fetch_sub(1);
    return false;
  }
  err = slot.err.exchange(0);
  return err != 0;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Directory: return "a directory";
    case Kind::Device: return "a device";
    case Kind::Fifo: return "a FIFO";
    case Kind::Socket: return "a socket";
    default: return "not a regular file";
  }
}

void FailCallForTest(Call call, int err, int skip) {
  Injected& slot = gInjected[static_cast<int>(call)];
  slot.skip.store(skip);
  slot.err.store(err);
}

void RunBeforeCallForTest(Call call, std::function<void()> action) {
  gBefore[static_cast<int>(call)] = std::move(action);
}

void PauseBeforeRetry(double secondsLeft) {
  double pause = std::clamp(secondsLeft, 0.0, 0.02);
  std::this_thread::sleep_for(std::chrono::duration<double>(pause));
}

std::string NameOfPath(const std::string& path) {
  const std::size_t end = path.find_last_of(kPathSeparators);
  return end == std::string::npos ? path : path.substr(end + 1);
}

std::string ProgramFolderIn(const std::string& dataFolder, const char* what) {
  return dataFolder + kPathSeparator + "orba2_quest" + kPathSeparator + what;
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace orba::platform
