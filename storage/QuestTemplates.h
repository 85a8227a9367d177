#pragma once
// The quests a new quest starts from: the QUE files of the templates
// folders, the user's ($XDG_DATA_HOME/orba2_quest/templates, on Windows
// %LOCALAPPDATA%\orba2_quest\templates) before the installed ones
// (orba2_quest/templates in each folder of $XDG_DATA_DIRS), and the sample
// quest built into the program. A template is named by its file name
// without ".que"; of templates of one name the first found is used, so a
// "sample.que" of the user's or an installed one stands in for the built-in
// sample.

#include <optional>
#include <string>
#include <vector>

#include "quest/QuestImage.h"

namespace orba {

inline constexpr const char* kSampleTemplate = "sample";

struct QuestTemplate {
  std::string name;  // "sample", "hunt-two"
  std::string path;  // the QUE file; empty for the built-in sample
  friend bool operator==(const QuestTemplate&, const QuestTemplate&) = default;
};

// The templates folders in the order they are searched.
std::vector<std::string> TemplateFolders();

// Every template, the sample first and the others by name.
std::vector<QuestTemplate> ListQuestTemplates();

// The template `nameOrPath` names: a template's name, or else a file's path
// (a QUE file of one's own, anywhere). Nothing when it is neither a
// template's name nor a path with a folder or a ".que" ending.
std::optional<QuestTemplate> FindQuestTemplate(const std::string& nameOrPath);

// The sample quest as built in: the block of samples/sample.que.
const QuestImage& BuiltInSampleQuest();

}  // namespace orba
