/*
 * Gathers quest templates from disk and resolves the name or path a caller gives to one of them.
 * ListQuestTemplates goes through the folders of TemplateFolders in order, keeps the first file
 * seen under a name and adds the built-in sample if no file took its name. FindQuestTemplate looks
 * in that list first and only then takes its argument for a path. Nothing is kept between calls,
 * so each one reads the folders again.
 */
#include "storage/QuestTemplates.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "storage/FilePlatform.h"

namespace orba {

namespace p = platform;

namespace {

constexpr const char* kQueSuffix = ".que";

// "Hunt.QUE" -> "Hunt"; empty for a name that does not end in ".que" (in
// any case) or is nothing else.
std::string TemplateName(const std::string& fileName) {
  const std::string suffix = kQueSuffix;
  // `<=` refuses a bare ".que" and keeps the subtraction below from wrapping on a shorter name.
  if (fileName.size() <= suffix.size()) return {};
  const std::string end = fileName.substr(fileName.size() - suffix.size());
  // Only the file's side is lowered, so kQueSuffix must stay in lower case.
  if (!std::equal(end.begin(), end.end(), suffix.begin(),
                  [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
    return {};
  return fileName.substr(0, fileName.size() - suffix.size());
}

// The regular files of `folder` named *.que, by name.
std::vector<QuestTemplate> TemplatesInFolder(const std::string& folder) {
  std::vector<QuestTemplate> found;
  int err = 0;
  const p::Fd opened = p::OpenFolder(folder, err);
  std::vector<std::string> names;
  // A folder that is absent or cannot be listed gives no templates, not an error.
  if (!opened.valid() || !p::NamesIn(opened, names, err)) return found;
  // "Hunt.QUE" and "Hunt.que" are both named "Hunt"; sorting makes the same one come first, and so
  // win, on each run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string templateName = TemplateName(name);
    p::Status status;
    if (templateName.empty() || templateName.front() == '.') continue;
    // A link is followed, as to any quest file the user names.
    if (!p::StatusOfPath(folder + p::kPathSeparator + name, status, err) || status.kind != p::Kind::Regular) continue;
    found.push_back({templateName, folder + p::kPathSeparator + name});
  }
  return found;
}

}  // namespace

std::vector<std::string> TemplateFolders() {
  std::vector<std::string> folders;
  if (const std::string own = p::LocalDataFolder(); !own.empty())
    folders.push_back(p::ProgramFolderIn(own, "templates"));
  for (const std::string& shared : p::SharedDataFolders()) folders.push_back(p::ProgramFolderIn(shared, "templates"));
  return folders;
}

std::vector<QuestTemplate> ListQuestTemplates() {
  std::vector<QuestTemplate> templates;
  std::set<std::string> named;
  for (const std::string& folder : TemplateFolders()) {
    for (QuestTemplate& found : TemplatesInFolder(folder)) {
      if (named.insert(found.name).second) templates.push_back(std::move(found));
    }
  }
  if (named.insert(kSampleTemplate).second) templates.push_back({kSampleTemplate, {}});
  // `named` has left no two equal names, so this order is fully determined.
  std::stable_sort(templates.begin(), templates.end(), [](const QuestTemplate& a, const QuestTemplate& b) {
    const bool aSample = a.name == kSampleTemplate, bSample = b.name == kSampleTemplate;
    return aSample != bSample ? aSample : a.name < b.name;
  });
  return templates;
}

std::optional<QuestTemplate> FindQuestTemplate(const std::string& nameOrPath) {
  for (QuestTemplate& found : ListQuestTemplates()) {
    if (found.name == nameOrPath) return std::move(found);
  }
  // "hunt" without a matching template gives nothing, while "hunt.que" is taken as a path. Whether
  // the file exists is not checked here.
  const bool looksLikePath =
      nameOrPath.find_first_of(p::kPathSeparators) != std::string::npos || !TemplateName(nameOrPath).empty();
  if (!looksLikePath) return std::nullopt;
  const std::string fileName = p::NameOfPath(nameOrPath);
  const std::string name = TemplateName(fileName);
  return QuestTemplate{name.empty() ? fileName : name, nameOrPath};
}

}  // namespace orba
