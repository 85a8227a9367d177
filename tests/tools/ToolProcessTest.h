#pragma once
// A test that runs the built orba2_questtool as a process: each test's files
// in a temporary folder of their own, the tool's home (backups, name lists,
// templates) in another, never the user's.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace orba {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// `arg` as one word of a POSIX shell's command line.
inline std::string ShellQuoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class ToolProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TemporaryFolder("orba2_questtool_XXXXXX");
    home_ = TemporaryFolder("orba2_questtool_home_XXXXXX");
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (home_ / "system").c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    std::filesystem::remove_all(home_);
  }

  static std::filesystem::path TemporaryFolder(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  std::filesystem::path InFolder(const std::string& name) const { return dir_ / name; }

  // `shellPrefix` runs first in the same shell (a ulimit, say); standard
  // output goes to `stdoutPath`, standard input comes from `stdinPath`.
  ToolResult RunTool(const std::vector<std::string>& args, const std::string& shellPrefix = "",
                     const std::string& stdoutPath = "", const std::string& stdinPath = "/dev/null") const {
    std::string command = shellPrefix + ShellQuoted(ORBA_QUESTTOOL_PATH);
    for (const std::string& arg : args) command.append(" ").append(ShellQuoted(arg));
    command.append(" <").append(ShellQuoted(stdinPath));
    command.append(" >").append(ShellQuoted(stdoutPath.empty() ? InFolder("stdout").string() : stdoutPath));
    command.append(" 2>").append(ShellQuoted(InFolder("stderr").string()));
    const int status = std::system(command.c_str());
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWhole(InFolder("stdout"));
    result.err = ReadWhole(InFolder("stderr"));
    return result;
  }

  std::filesystem::path dir_;
  std::filesystem::path home_;

 private:
  static std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace orba
