// Runs programs repeatedly and prints, for each, the median wall time from
// exec to exit and the median peak resident memory of the child:
//   orba_process_bench RUNS PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...
// prints one line "<ms> <MB>" per program, in the order given. The programs
// run in turn, round after round, so that the figures compared with each
// other share the same machine load. The time includes fork and exec, which
// are the same for every program. What the programs print on standard output
// goes to /dev/null.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchMedian.h"

namespace {

struct Sample {
  double ms = 0;
  double mb = 0;
};

// nullptr-terminated argument vectors, split at each "--".
std::vector<std::vector<char*>> Commands(int argc, char* argv[]) {
  std::vector<std::vector<char*>> commands(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
    } else {
      commands.back().push_back(argv[i]);
    }
  }
  for (auto& command : commands) command.push_back(nullptr);
  return commands;
}

bool Run(const std::vector<char*>& command, Sample& sample) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(127);
    execvp(command[0], command.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return false;
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", command[0], status);
    return false;
  }
  sample.ms = std::chrono::duration<double, std::milli>(end - start).count();
  sample.mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  const auto commands = Commands(argc, argv);
  if (argc < 3 || commands.front().size() < 2 || commands.back().size() < 2) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<std::vector<double>> times(commands.size()), rss(commands.size());
  for (int round = 0; round < runs; ++round) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      Sample sample;
      if (!Run(commands[c], sample)) return 1;
      times[c].push_back(sample.ms);
      rss[c].push_back(sample.mb);
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c) std::printf("%.2f %.2f\n", Median(times[c]), Median(rss[c]));
  return 0;
}
