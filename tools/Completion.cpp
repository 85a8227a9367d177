/*
 * Turns the command definitions held by CLI11 into a completion script for bash, zsh or fish.
 * CompletionScript first has CommandsOf flatten the program and its visible subcommands into
 * CommandInfo records, then hands them to the writer for the shell asked for. The writers see only
 * these records, so an option added to the parser reaches all three scripts without a change here.
 * The program's own record comes first and has an empty name, and the writers rely on that to tell
 * its options from a command's. Option help is shortened while the records are made; quoting is
 * left to the writers, as each shell needs its own.
 */
#include "tools/Completion.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace orba::tool {
namespace {

// What the word after an option is.
enum class Value { None, Slot, Folder, File, Other };

// Names keep their dashes because bash and zsh match them as typed; the fish writer takes them off
// again.
struct OptionInfo {
  std::vector<std::string> names;  // "-q", "--quiet"
  Value value = Value::None;
  std::string help;
};

// A positional argument sets either takesFiles or words, and the bash script looks at words first.
struct CommandInfo {
  std::string name;  // empty for the program's own options
  std::string help;
  std::vector<OptionInfo> options;
  bool takesFiles = false;
  std::vector<std::string> words;  // what its argument is, where it is one of these words
};

// The help of an option or command up to its first pause, for the one line
// a shell shows beside it.
std::string ShortHelp(const std::string& help) {
  std::size_t end = help.size();
  // When a pause is not found, find gives npos, the largest size_t, so min leaves `end` alone.
  // "Write to FILE (or a folder)" is cut to "Write to FILE".
  for (const char* pause : {". ", "; ", ": ", " (", ", one "}) end = std::min(end, help.find(pause));
  std::string shortHelp = help.substr(0, end);
  // A full stop at the very end has no space after it, so the search above does not catch it.
  if (!shortHelp.empty() && shortHelp.back() == '.') shortHelp.pop_back();
  while (!shortHelp.empty() && (shortHelp.back() == ' ' || shortHelp.back() == ',')) shortHelp.pop_back();
  return shortHelp;
}

// The order matters: flags are ruled out first, then slots are known by their long name, and only
// then does the type name decide. Whatever is left completes as a file, so an option with another
// kind of value needs its own case here.
Value ValueOf(const CLI::Option& option) {
  if (option.get_items_expected_max() == 0) return Value::None;  // a flag
  const std::string type = option.get_type_name();
  if (option.check_lname("slot") || option.check_lname("slot-b")) return Value::Slot;
  if (type == "DIR") return Value::Folder;
  if (type == "SECONDS") return Value::Other;
  return Value::File;
}

CommandInfo InfoOf(const CLI::App& command, bool program, const CommandSummary& summary) {
  CommandInfo info;
  if (!program) info.name = command.get_name();
  info.help = summary(command);
  for (const CLI::Option* option : command.get_options()) {
    // An option that also has a positional name is recorded only as an argument, since the loop
    // moves on before its names are collected.
    if (option->get_positional()) {
      // The command is recognised by this literal name; under another name its argument would
      // complete as a file.
      if (info.name == "completion") {
        info.words = kCompletionShells;
      } else {
        info.takesFiles = true;
      }
      continue;
    }
    OptionInfo entry;
    // CLI11 hands out names without their dashes, so they are put back here, short names first.
    for (const std::string& name : option->get_snames()) entry.names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) entry.names.push_back("--" + name);
    entry.value = ValueOf(*option);
    entry.help = ShortHelp(option->get_description());
    info.options.push_back(std::move(entry));
  }
  return info;
}

std::vector<CommandInfo> CommandsOf(const CLI::App& program, const CommandSummary& summary) {
  std::vector<CommandInfo> commands{InfoOf(program, true, summary)};
  // The empty filter asks for all the subcommands defined; the call without an argument would give
  // only those parsed on the current command line. Subcommands of subcommands are not visited.
  for (const CLI::App* command : program.get_subcommands({})) {
    if (command->get_group().empty()) continue;  // hidden
    commands.push_back(InfoOf(*command, false, summary));
  }
  return commands;
}

std::string Joined(const std::vector<std::string>& words, const char* between = " ") {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : between) + word;
  return out;
}

// Single-quoted for a POSIX shell or fish: ' ends the quote, \' is one.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  // The text don't becomes 'don'\''t': close the quote, add an escaped one, open again.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// ---- bash ---------------------------------------------------------------------

std::string BashScript(const std::string& program, const std::vector<CommandInfo>& commands) {
  std::ostringstream out;
  std::vector<std::string> names;
  for (const CommandInfo& command : commands) {
    if (!command.name.empty()) names.push_back(command.name);
  }
  // Gathered over all commands at once, because the script has to skip option values before it
  // knows which command was typed. An option name should therefore take a value in every command
  // or in none.
  std::vector<std::string> valueOptions;  // every option that takes the next word
  for (const CommandInfo& command : commands) {
    for (const OptionInfo& option : command.options) {
      if (option.value == Value::None) continue;
      for (const std::string& name : option.names) {
        if (std::find(valueOptions.begin(), valueOptions.end(), name) == valueOptions.end())
          valueOptions.push_back(name);
      }
    }
  }
  std::string function = "_" + program;
  // The generated loop looks for the command, the first word that is neither an option nor an
  // option's value. With --slot 2 before the command, --slot moves i past the 2, so 2 is not taken
  // for the command.
  out << "# bash completion for " << program << "\n"
      << function << "() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command= i\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    case ${COMP_WORDS[i]} in\n"
      << "      " << Joined(valueOptions, "|") << ") ((i++)) ;;\n"
      << "      -*) ;;\n"
      << "      *) command=${COMP_WORDS[i]}; break ;;\n"
      << "    esac\n"
      << "  done\n"
      << "  case $prev in\n";
  std::vector<std::string> slot, folder, other;
  for (const CommandInfo& command : commands) {
    for (const OptionInfo& option : command.options) {
      // Flags and file options also select `other` here, but the next test keeps them from being
      // added to it.
      auto& into = option.value == Value::Slot ? slot : option.value == Value::Folder ? folder : other;
      if (option.value == Value::Slot || option.value == Value::Folder || option.value == Value::Other) {
        for (const std::string& name : option.names) {
          if (std::find(into.begin(), into.end(), name) == into.end()) into.push_back(name);
        }
      }
    }
  }
  const auto alternatives = [](const std::vector<std::string>& words) { return Joined(words, "|"); };
  // A branch is written only if it has names, as a case branch with an empty pattern is a syntax
  // error in bash. Each branch returns, so a value is completed before options or commands are
  // considered.
  if (!slot.empty())
    out << "    " << alternatives(slot) << ") COMPREPLY=($(compgen -W '1 2 3' -- \"$cur\")); return ;;\n";
  if (!folder.empty()) out << "    " << alternatives(folder) << ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
  if (!other.empty()) out << "    " << alternatives(other) << ") COMPREPLY=(); return ;;\n";
  std::vector<std::string> fileOptions;
  // File options are what remains of valueOptions after the other three lists, so a name that is a
  // file in one command and a slot in another completes slots.
  for (const std::string& name : valueOptions) {
    if (std::find(slot.begin(), slot.end(), name) == slot.end() &&
        std::find(folder.begin(), folder.end(), name) == folder.end() &&
        std::find(other.begin(), other.end(), name) == other.end() &&
        std::find(fileOptions.begin(), fileOptions.end(), name) == fileOptions.end())
      fileOptions.push_back(name);
  }
  if (!fileOptions.empty())
    out << "    " << alternatives(fileOptions) << ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
  out << "  esac\n"
      << "  local options files= words=\n"
      << "  case $command in\n";
  for (const CommandInfo& command : commands) {
    std::vector<std::string> optionNames;
    for (const OptionInfo& option : command.options) {
      for (const std::string& name : option.names) optionNames.push_back(name);
    }
    // The program's record gets the pattern '', which matches while no command has been typed, and
    // so offers the program's own options.
    out << "    " << (command.name.empty() ? "''" : command.name) << ") options=" << Quoted(Joined(optionNames));
    if (command.takesFiles) out << " files=1";
    if (!command.words.empty()) out << " words=" << Quoted(Joined(command.words));
    out << " ;;\n";
  }
  // A word that is no known command ends the completion. After that a leading dash wins over
  // everything else, then the command name, the fixed words and last the files. With -o filenames
  // bash treats the results as paths, escaping special characters and adding a slash to folders.
  out << "    *) return ;;\n"
      << "  esac\n"
      << "  if [[ $cur == -* ]]; then\n"
      << "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      << "  elif [[ -z $command ]]; then\n"
      << "    COMPREPLY=($(compgen -W " << Quoted(Joined(names)) << " -- \"$cur\"))\n"
      << "  elif [[ -n $words ]]; then\n"
      << "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
      << "  elif [[ -n $files ]]; then\n"
      << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "  fi\n"
      << "}\n"
      << "complete -o filenames -F " << function << " " << program << "\n";
  return out.str();
}

// ---- zsh ----------------------------------------------------------------------

// Text inside an _arguments spec: brackets, colons and backslashes escaped,
// then single-quoted.
std::string ZshSpecText(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The backslash goes in front of the character, so [1:3] becomes \[1\:3\]. The single quotes
    // are added by the caller.
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string ZshOptionSpec(const OptionInfo& option) {
  std::string action;
  // Each action has the form :message:action that _arguments expects after the help; -/ limits
  // _files to folders. A flag has none, which tells zsh that no value follows.
  switch (option.value) {
    case Value::None: break;
    case Value::Slot: action = ":slot:(1 2 3)"; break;
    case Value::Folder: action = ":folder:_files -/"; break;
    case Value::File: action = ":file:_files"; break;
    case Value::Other: action = ":value: "; break;
  }
  const std::string help = "[" + ZshSpecText(option.help) + "]" + action;
  if (option.names.size() == 1) return Quoted(option.names[0] + help);
  // Two names give '(-q --quiet)'{-q,--quiet}'[help]'. The braces must stay outside the quotes for
  // zsh to expand them into one spec per name, and the list in parentheses stops zsh offering one
  // name after the other was used.
  std::string exclusive = "(" + Joined(option.names) + ")";
  std::string spec = Quoted(exclusive) + "{";
  for (std::size_t i = 0; i < option.names.size(); ++i) spec += (i ? "," : "") + option.names[i];
  return spec + "}" + Quoted(help);
}

std::string ZshScript(const std::string& program, const std::vector<CommandInfo>& commands) {
  std::ostringstream out;
  // The #compdef tag has to be the first line, where zsh looks for it when it loads completions.
  out << "#compdef " << program << "\n"
      << "# zsh completion for " << program << "\n"
      << "_" << program << "() {\n"
      << "  local -a commands\n"
      << "  local curcontext=$curcontext state line\n"
      << "  commands=(\n";
  for (const CommandInfo& command : commands) {
    // _describe splits the entry at the first colon, so later colons in the help need no escaping.
    if (!command.name.empty()) out << "    " << Quoted(command.name + ":" + command.help) << "\n";
  }
  out << "  )\n"
      << "  _arguments -C \\\n";
  // The front record is the program's own. Each line ends in a continuation because the positional
  // specs always follow.
  for (const OptionInfo& option : commands.front().options) out << "    " << ZshOptionSpec(option) << " \\\n";
  // The first argument selects the command state. The double colon in the second spec narrows
  // $words to the remaining arguments, so $words[1] is the command in the case below.
  out << "    '1: :->command' '*:: :->arguments'\n"
      << "  case $state in\n"
      << "    command) _describe -t commands command commands ;;\n"
      << "    arguments)\n"
      << "      case $words[1] in\n";
  for (const CommandInfo& command : commands) {
    if (command.name.empty()) continue;
    out << "        " << command.name << ") _arguments";
    // Here the continuation is written before each spec, so the last one is not followed by a
    // stray backslash.
    for (const OptionInfo& option : command.options) out << " \\\n            " << ZshOptionSpec(option);
    if (command.takesFiles) out << " \\\n            '*:file:_files'";
    if (!command.words.empty()) out << " \\\n            " << Quoted("1:shell:(" + Joined(command.words) + ")");
    out << " ;;\n";
  }
  // The closing call makes the first use work: zsh loads the file as the function's body, which
  // defines the real function and must then run it.
  out << "      esac ;;\n"
      << "  esac\n"
      << "}\n"
      << "_" << program << " \"$@\"\n";
  return out.str();
}

// ---- fish ---------------------------------------------------------------------

std::string FishScript(const std::string& program, const std::vector<CommandInfo>& commands) {
  std::ostringstream out;
  std::vector<std::string> names;
  for (const CommandInfo& command : commands) {
    if (!command.name.empty()) names.push_back(command.name);
  }
  const std::string base = "complete -c " + program;
  // The -f turns file completion off for the whole program; the rules below turn it on again with
  // -F where a file belongs.
  out << "# fish completion for " << program << "\n" << base << " -f\n";
  for (const CommandInfo& command : commands) {
    // Program options are offered until a subcommand is typed, a command's options only after that
    // command.
    const std::string when =
        command.name.empty() ? "__fish_use_subcommand" : "__fish_seen_subcommand_from " + command.name;
    if (!command.name.empty()) {
      out << base << " -n __fish_use_subcommand -a " << command.name << " -d " << Quoted(command.help) << "\n";
    }
    for (const OptionInfo& option : command.options) {
      out << base << " -n " << Quoted(when);
      for (const std::string& name : option.names) {
        // rfind from position 0 tests for a prefix: --quiet becomes -l quiet and -q becomes -s q.
        out << (name.rfind("--", 0) == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1));
      }
      // In fish -r says a value must follow and -x says the same while ruling out files, so only
      // the File case pairs -r with -F.
      switch (option.value) {
        case Value::None: break;
        case Value::Slot: out << " -x -a '1 2 3'"; break;
        case Value::Folder: out << " -x -a '(__fish_complete_directories)'"; break;
        case Value::File: out << " -r -F"; break;
        case Value::Other: out << " -x"; break;
      }
      out << " -d " << Quoted(option.help) << "\n";
    }
    if (command.takesFiles) out << base << " -n " << Quoted(when) << " -F\n";
    if (!command.words.empty())
      out << base << " -n " << Quoted(when) << " -a " << Quoted(Joined(command.words)) << "\n";
  }
  return out.str();
}

}  // namespace

std::string CompletionScript(const CLI::App& program, const std::string& shell, const CommandSummary& summary) {
  const std::vector<CommandInfo> commands = CommandsOf(program, summary);
  const std::string name = program.get_name();
  // These names have to stay in step with kCompletionShells, which is what the scripts offer as
  // the argument; a shell listed there without a branch here ends in the exception.
  if (shell == "bash") return BashScript(name, commands);
  if (shell == "zsh") return ZshScript(name, commands);
  if (shell == "fish") return FishScript(name, commands);
  throw std::invalid_argument("no completion for the shell '" + shell + "'");
}

}  // namespace orba::tool
