// Golden files of typical edits: each tests/golden/NAME.json (edits as
// `orba2_questtool apply` takes them) applied to a sample file must change
// exactly the bytes tests/golden/NAME.golden lists, and no other byte of the
// file. The list names each run of changed bytes by its offset in the file,
// with the bytes before and after, so a review sees what a save writes.
//
// After a deliberate change of what a save writes, rewrite the lists with
// ORBA_UPDATE_GOLDEN=1 ctest -R golden_edits_test, and review their diff.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage/QuestFile.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kGolden = ORBA_GOLDEN_DIR;
const fs::path kSamples = ORBA_SAMPLES_DIR;

struct GoldenEdit {
  std::string name;    // tests/golden/NAME.json and NAME.golden
  std::string sample;  // the file in samples/ it is applied to
  int slot = 0;        // 0: a QUE file
};

const std::vector<GoldenEdit> kEdits = {
    {"fees", "sample.que"},        // header numbers; the new quest number renames the quest file
    {"texts", "sample.que"},       // two texts, shorter than before, one with a line break
    {"items", "sample.que"},       // supply and reward rows, as a JSON Patch
    {"monsters", "sample.que"},    // coordinates, a monster that rewrites the identifier list, an area
    {"fees", "XKQR03318.bin", 1},  // the same edit saved into slot 1 of a save-data file
};

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::string Hex(const Bytes& bytes, std::size_t from, std::size_t to) {
  std::string text;
  char digits[4];
  for (std::size_t i = from; i < to; ++i) {
    std::snprintf(digits, sizeof digits, i == from ? "%02x" : " %02x", bytes[i]);
    text += digits;
  }
  return text;
}

// One line per run of changed bytes: "0x000050: c8 00 -> f4 01".
std::string ChangedRuns(const Bytes& before, const Bytes& after) {
  std::string text;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    std::size_t end = i;
    while (end < before.size() && before[end] != after[end]) ++end;
    char offset[32];
    std::snprintf(offset, sizeof offset, "0x%06zx: ", i);
    text += offset + Hex(before, i, end) + " -> " + Hex(after, i, end) + "\n";
    i = end;
  }
  return text;
}

std::string Header(const GoldenEdit& edit) {
  std::string command = "orba2_questtool apply samples/" + edit.sample + " tests/golden/" + edit.name + ".json";
  if (edit.slot > 0) command += " --slot " + std::to_string(edit.slot);
  return "# " + command + "\n# offset in the file: bytes before -> bytes after, one run of changed bytes a line\n";
}

fs::path GoldenPath(const GoldenEdit& edit) {
  return kGolden / (edit.name + (edit.slot > 0 ? "-slot" + std::to_string(edit.slot) : "") + ".golden");
}

class GoldenEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "golden-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The file after the tool applied the edit to a copy of the sample.
  Bytes Applied(const GoldenEdit& edit) const {
    const fs::path file = dir_ / edit.sample;
    fs::copy_file(kSamples / edit.sample, file, fs::copy_options::overwrite_existing);
    std::string command = std::string("XDG_DATA_HOME='") + dir_.string() + "' '" ORBA_QUESTTOOL_PATH "' apply '" +
                          file.string() + "' '" + (kGolden / (edit.name + ".json")).string() + "' --no-backup";
    if (edit.slot > 0) command += " --slot " + std::to_string(edit.slot);
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return ReadBytes(file);
  }

  fs::path dir_;
};

TEST_F(GoldenEdits, EachEditChangesExactlyTheListedBytes) {
  const bool update = std::getenv("ORBA_UPDATE_GOLDEN") != nullptr;
  for (const GoldenEdit& edit : kEdits) {
    SCOPED_TRACE(GoldenPath(edit).filename().string());
    const Bytes before = ReadBytes(kSamples / edit.sample);
    const Bytes after = Applied(edit);
    ASSERT_EQ(after.size(), before.size());
    const std::string runs = Header(edit) + ChangedRuns(before, after);
    if (update) {
      std::ofstream(GoldenPath(edit), std::ios::binary) << runs;
      continue;
    }
    EXPECT_EQ(runs, ReadText(GoldenPath(edit))) << "rewrite with ORBA_UPDATE_GOLDEN=1 once the change is meant";
  }
}

}  // namespace
}  // namespace orba
