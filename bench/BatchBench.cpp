// A batch apply against the floor it is measured by:
//   orba_batch_bench TOOL QUEST FILES ROUNDS
// makes FILES copies of the QUE file QUEST in a folder of their own and, round
// after round, times
//   - the floor: FILES durable atomic saves written here, each a temporary
//     file in the same folder written whole, synced, renamed over the file,
//     and the folder synced;
//   - `TOOL apply --no-backup EDITS` of JSON Lines editing every file;
//   - the same with backups (into a backup folder made fresh each round).
// Each round's edits give every file another fee, so every apply writes every
// file. Prints the medians as `name: value` lines: wall times in ms, the
// apply's peak resident memory in MB, and each apply's ratio to the floors
// run just before and after it.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchMedian.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
  double ms = 0;
  double mb = 0;
};

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Fail(const std::string& what) {
  std::perror(what.c_str());
  return false;
}

// The floor: one durable atomic save of each file.
bool DurableSaves(const fs::path& folder, const std::vector<fs::path>& files, const std::vector<char>& bytes,
                  Sample& sample) {
  const auto start = std::chrono::steady_clock::now();
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0) return Fail(folder);
  for (const fs::path& file : files) {
    const fs::path temp = folder / ".bench-tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return Fail(temp);
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0)
      return Fail(temp);
    close(fd);
    if (rename(temp.c_str(), file.c_str()) != 0 || fsync(dir) != 0) return Fail(file);
  }
  close(dir);
  sample.ms = MsSince(start);
  return true;
}

// The tool as its own process, its output thrown away.
bool RunTool(const std::vector<std::string>& args, const fs::path& home, Sample& sample) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return Fail("fork");
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0) _exit(127);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return Fail("wait4");
  sample.ms = MsSince(start);
  sample.mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s apply failed (status %d)\n", args[0].c_str(), status);
    return false;
  }
  return true;
}

// JSON Lines giving every file the fee `fee`.
void WriteEdits(const fs::path& edits, const std::vector<fs::path>& files, int fee) {
  std::ofstream out(edits, std::ios::trunc);
  for (const fs::path& file : files) out << R"({"file": ")" << file.string() << R"(", "contractFee": )" << fee << "}\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s TOOL QUEST FILES ROUNDS\n", argv[0]);
    return 2;
  }
  const std::string tool = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int count = std::atoi(argv[3]);
  const int rounds = std::atoi(argv[4]);

  std::string pattern = (fs::temp_directory_path() / "orba-batch-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return Fail("mkdtemp"), 1;
  const fs::path work = pattern;
  const fs::path quests = work / "quests";
  fs::create_directory(quests);
  std::vector<fs::path> files;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "quest%05d.que", i);
    files.push_back(quests / name);
    std::ofstream(files.back(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The disk's speed drifts (other programs sync too): each apply is
  // compared with the mean of the floors run just before and just after it.
  std::vector<double> floorMs, plainMs, plainMb, backupMs, backupMb, plainRatio, backupRatio;
  bool ok = true;
  for (int round = 0; ok && round < rounds; ++round) {
    const fs::path home = work / "home";
    fs::remove_all(home);
    fs::create_directories(home / "data");
    Sample before, plain, between, backup, after;
    const fs::path edits = work / "edits.jsonl";
    ok = DurableSaves(quests, files, bytes, before);
    WriteEdits(edits, files, 1000 + 2 * round);
    ok = ok && RunTool({tool, "apply", "--no-backup", edits.string()}, home, plain);
    ok = ok && DurableSaves(quests, files, bytes, between);
    WriteEdits(edits, files, 1001 + 2 * round);
    ok = ok && RunTool({tool, "apply", edits.string()}, home, backup);
    ok = ok && DurableSaves(quests, files, bytes, after);
    floorMs.insert(floorMs.end(), {before.ms, between.ms, after.ms});
    plainMs.push_back(plain.ms);
    plainMb.push_back(plain.mb);
    backupMs.push_back(backup.ms);
    backupMb.push_back(backup.mb);
    plainRatio.push_back(plain.ms * 2 / (before.ms + between.ms));
    backupRatio.push_back(backup.ms * 2 / (between.ms + after.ms));
  }
  fs::remove_all(work);
  if (!ok) return 1;

  const char* n = argv[3];
  std::printf("batch_%s_saves_ms: %.0f\n", n, Median(floorMs));
  std::printf("batch_%s_apply_ms: %.0f\n", n, Median(plainMs));
  std::printf("batch_%s_apply_vs_saves: %.2f\n", n, Median(plainRatio));
  std::printf("batch_%s_apply_rss_mb: %.1f\n", n, Median(plainMb));
  std::printf("batch_%s_backup_apply_ms: %.0f\n", n, Median(backupMs));
  std::printf("batch_%s_backup_apply_vs_saves: %.2f\n", n, Median(backupRatio));
  std::printf("batch_%s_backup_apply_rss_mb: %.1f\n", n, Median(backupMb));
  return 0;
}
