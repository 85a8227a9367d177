#pragma once
// Shell completion for the tool, made from its command definitions: the
// commands, each command's options (those taking a value complete the value:
// slot numbers, a folder, a file) and its file arguments. `completion SHELL`
// prints the script; the package installs one for each shell.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

namespace orba::tool {

// The shells a script can be made for.
inline const std::vector<std::string> kCompletionShells = {"bash", "zsh", "fish"};

// The one line that tells what a command does.
using CommandSummary = std::function<std::string(const CLI::App&)>;

// The completion script of `program` for `shell` (one of kCompletionShells),
// each command shown with its `summary`.
std::string CompletionScript(const CLI::App& program, const std::string& shell, const CommandSummary& summary);

}  // namespace orba::tool
