// Writes the sample quest files into the folder given as the argument
// (samples/ through the target update_samples).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "util/StarterQuest.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a write that fails only at this point also shows in
  // the stream state tested next.
  out.close();
  if (!out) std::fprintf(stderr, "orba_make_samples: cannot write %s\n", path.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orba_make_samples DIR\n");
    return 2;
  }
  // The folder must already exist, since opening a file in it does not create it.
  const std::filesystem::path dir = argv[1];
  bool ok = WriteFile(dir / orba::test::kStarterQueName, orba::test::StarterQueFile());
  // The call stands before `&& ok` so that the second file is still written when the first one
  // failed.
  ok = WriteFile(dir / orba::test::kStarterSaveDataName, orba::test::StarterSaveDataFile()) && ok;
  return ok ? 0 : 1;
}
