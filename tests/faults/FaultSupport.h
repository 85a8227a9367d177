#pragma once
// Helpers shared by the fault tests: a scratch directory, whole-file reads
// and writes, save-data files made of builder quests, and child processes
// (the command-line tool, or a piece of code run in a fork) with their exit
// status and output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quest/QuestImage.h"
#include "storage/QuestFile.h"
#include "util/ByteFiles.h"
#include "util/QuestBuilder.h"

namespace orba::faults {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Path of orba2_questtool, empty when the build has no such target.
inline std::string ToolPath() {
#ifdef ORBA_QUESTTOOL
  return ORBA_QUESTTOOL;
#else
  return {};
#endif
}

#define ORBA_REQUIRE_TOOL()                                                            \
  do {                                                                                 \
    if (::orba::faults::ToolPath().empty() || !fs::exists(::orba::faults::ToolPath())) \
      GTEST_SKIP() << "orba2_questtool is not built";                                  \
  } while (0)

using test::kSaveDataSize;
using test::Pattern;

using test::ReadAll;
using test::WriteAll;

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

inline QuestImage SampleBlock(std::uint32_t seed) { return test::BuildQuest(test::SampleQuest(), seed).image; }

inline void PutBlock(Bytes& file, std::size_t offset, const QuestImage& image) {
  if (file.size() < offset + kQuestImageSize) file.resize(offset + kQuestImageSize, 0);
  std::copy(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A save-data file of `size` bytes (at least the three slots): random bytes
// with a builder quest in each slot.
inline Bytes SaveDataFile(std::size_t size, std::uint32_t seed) {
  Bytes file = Pattern(std::max(size, kSaveDataSize), seed);
  for (int slot = 1; slot <= 3; ++slot) PutBlock(file, kSlotOffsets[slot], SampleBlock(seed * 10 + slot));
  return file;
}

// Names in `dir` that contain the temporary-file marker of a save.
inline std::vector<std::string> TempFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.find(".orba-tmp-") != std::string::npos) names.push_back(name);
  }
  return names;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "orba-fault-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ChildResult {
  int exitCode = -1;  // -1 when the child ended by a signal
  int signal = 0;
  std::string output;  // stdout and stderr together
};

struct ChildLimits {
  std::optional<rlim_t> fileSize;   // RLIMIT_FSIZE in bytes
  std::optional<rlim_t> openFiles;  // RLIMIT_NOFILE, soft and hard
};

inline ChildResult Collect(pid_t pid, int outputFd) {
  ChildResult result;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(outputFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(outputFd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

inline void ApplyLimits(const ChildLimits& limits) {
  if (limits.fileSize) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = *limits.fileSize;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (limits.openFiles) {
    const rlimit limit{*limits.openFiles, *limits.openFiles};
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Runs `body` in a forked child whose stdout and stderr are collected; the
// child ends with body's return value. A crash or hang (alarm after
// `seconds`) shows as a signal instead of ending the test program.
inline ChildResult RunInChild(const std::function<int()>& body, const ChildLimits& limits = {}, unsigned seconds = 15) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[1]);
    alarm(seconds);
    ApplyLimits(limits);
    _exit(body());
  }
  close(pipeFds[1]);
  return Collect(pid, pipeFds[0]);
}

// A home of its own for every tool run of this test program (backups and
// settings go there, never to the real home), removed when the program ends.
inline const std::string& ToolHome() {
  static const std::string home = [] {
    std::string pattern = (fs::temp_directory_path() / "orba-fault-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::string();
    static const std::string removeAtExit = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(removeAtExit, ignored);
    });
    return pattern;
  }();
  return home;
}

inline void ExecTool(const std::vector<std::string>& args, const std::string& program = ToolPath()) {
  const std::string& home = ToolHome();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Runs orba2_questtool with `args` to its end. SIGXFSZ is left at its
// default: the tool itself must turn a size limit into an error.
inline ChildResult RunTool(const std::vector<std::string>& args, const ChildLimits& limits = {}) {
  ToolHome();  // made once, by this process, not by each child
  return RunInChild(
      [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        ExecTool(args);
        return 127;
      },
      limits, 60);
}

// Starts orba2_questtool without waiting for it; output is discarded.
inline pid_t SpawnTool(const std::vector<std::string>& args) {
  ToolHome();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    ExecTool(args);
  }
  return pid;
}

inline std::string Describe(const ChildResult& r) {
  return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) + ", output: " + r.output;
}

// `orba2_questtool apply` of one contract fee; `slot` 0 is a QUE file.
inline std::vector<std::string> ApplyFeeArgs(const std::string& file, const std::string& editsPath, int slot) {
  std::vector<std::string> args = {"apply", file, editsPath};
  if (slot > 0) {
    args.push_back("--slot");
    args.push_back(std::to_string(slot));
  }
  return args;
}

inline std::string FeeEdits(int fee) { return "{\"contractFee\": " + std::to_string(fee) + "}\n"; }

}  // namespace orba::faults
