#pragma once
// The name lists of the source tree as lines, for tests to alter and write.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orba_test {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// One string per line of catalogue/NAME.
inline std::vector<std::string> SourceList(const char* name) {
  std::vector<std::string> lines;
  std::istringstream text(ReadFile(std::filesystem::path(ORBA_CATALOGUE_SOURCE_DIR) / name));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The three lists as the source tree holds them.
inline const std::vector<std::string> kItems = SourceList("items.txt");
inline const std::vector<std::string> kAreas = SourceList("areas.txt");
inline const std::vector<std::string> kMonsters = SourceList("monsters.txt");
// The English ones.
inline const std::vector<std::string> kItemsEn = SourceList("items.en.txt");
inline const std::vector<std::string> kAreasEn = SourceList("areas.en.txt");
inline const std::vector<std::string> kMonstersEn = SourceList("monsters.en.txt");

inline std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string out;
  for (const auto& line : lines) out += line + end;
  return out;
}

inline std::vector<std::string> With(std::vector<std::string> lines, std::size_t position, const std::string& entry) {
  lines.at(position) = entry;
  return lines;
}

}  // namespace orba_test
