/*
 * Writes bash and zsh completion scripts as text from the command help rows and the library file
 * extensions. Each option name splits into a flag and a placeholder: a flag with a placeholder
 * takes a value, completed from the option's listed values, as a file name for FILE or F, or not
 * at all. A command's arguments string gives one kind per position: library, folder, file, none,
 * or alternatives joined by "|". The bash script counts positions at completion time and skips the
 * values of valued options; the zsh script hands the same rows to _arguments.
 */
#include "docs/Completion.h"

#include <sstream>
#include <vector>

#include "cli/CommandHelp.h"

namespace ombrelia::docs {
namespace {

using cli::CommandHelps;
using cli::TCommandHelp;
using cli::TOptionHelp;

struct TOptionParts {
  std::string flag;         // "--kind"
  std::string placeholder;  // "KIND", or empty for an option without a value
};

// "--kind KIND" -> {"--kind", "KIND"}; nothing for a positional argument
// explained among the options ("RANGE").
bool SplitOption(const TOptionHelp& option, TOptionParts& parts) {
  // Only names starting with '-' are options. The first space ends the flag, so "--quiet" gives
  // {"--quiet", ""}.
  const std::string name = option.name;
  if (name.empty() || name[0] != '-') return false;
  const size_t space = name.find(' ');
  parts.flag = name.substr(0, space);
  parts.placeholder = space == std::string::npos ? std::string() : name.substr(space + 1);
  return true;
}

// Only these two placeholders complete as file names; any other placeholder without listed values
// gets no candidates.
bool TakesFileName(const TOptionParts& parts) { return parts.placeholder == "FILE" || parts.placeholder == "F"; }

// Names in help order, joined by spaces: commands x and y give "x y".
std::string CommandNames() {
  std::string names;
  for (const TCommandHelp& command : CommandHelps()) names += std::string(names.empty() ? "" : " ") + command.name;
  return names;
}

// A text in single quotes for either shell.
std::string ShellQuote(const std::string& text) {
  // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes 'it'\''s'.
  // Bash and zsh both read this form.
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Joins the extensions as case alternatives: a and b give "*.a|*.b". The script lower-cases only
// the file name, so matching in any case needs extensions listed in lower case.
std::string LibraryCasePattern() {
  std::string pattern;
  for (const std::string& extension : cli::LibraryExtensions())
    pattern += std::string(pattern.empty() ? "" : "|") + "*." + extension;
  return pattern;
}

}  // namespace

std::string BashCompletion() {
  std::ostringstream out;
  out << "# bash completion of ombrelia-cli and ombrelia, written at build time from the\n"
         "# help of ombrelia-cli.\n"
         "\n"
         "# Library files (by extension, in any case) and folders.\n"
         "_ombrelia_cli_libraries() {\n"
         "  local IFS=$'\\n' name\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  for name in $(compgen -f -- \"$1\"); do\n"
         "    if [[ -d $name ]]; then\n"
         "      COMPREPLY+=(\"$name\")\n"
         "    else\n"
         "      case ${name,,} in " << LibraryCasePattern() << ") COMPREPLY+=(\"$name\") ;; esac\n"
         "    fi\n"
         "  done\n"
         "}\n"
         "\n"
         "_ombrelia_cli_files() {\n"
         "  local IFS=$'\\n'\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  COMPREPLY+=($(compgen -f -- \"$1\"))\n"
         "}\n"
         "\n"
         "_ombrelia_cli_folders() {\n"
         "  local IFS=$'\\n'\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  COMPREPLY+=($(compgen -d -- \"$1\"))\n"
         "}\n"
         "\n"
         "_ombrelia_cli() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  COMPREPLY=()\n"
         "  if ((COMP_CWORD == 1)); then\n"
         "    COMPREPLY=($(compgen -W '" << CommandNames() << " help --help --version' -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  local command=${COMP_WORDS[1]} options='' valued='' arguments=''\n"
         "  case $command in\n"
         "    help)\n"
         "      ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W '" << CommandNames() << "' -- \"$cur\"))\n"
         "      return ;;\n";
  // Each command gets a branch that sets its options, valued flags and argument kinds. Its inner
  // case on the previous word completes an option's value and returns.
  for (const TCommandHelp& command : CommandHelps()) {
    // Every command offers --help, listed or not.
    std::string options = "--help", valued;
    std::ostringstream values;
    for (const TOptionHelp& option : command.options) {
      TOptionParts parts;
      // Positional arguments described among the options are skipped; the arguments string covers
      // them.
      if (!SplitOption(option, parts)) continue;
      options += " " + parts.flag;
      if (parts.placeholder.empty()) continue;
      valued += " " + parts.flag;
      if (option.values)
        values << "        " << parts.flag << ") COMPREPLY=($(compgen -W '" << option.values
               << "' -- \"$cur\")) ;;\n";
      else if (TakesFileName(parts))
        values << "        " << parts.flag << ") _ombrelia_cli_files \"$cur\" ;;\n";
    }
    out << "    " << command.name << ")\n"
        << "      options='" << options << "' valued='" << valued.substr(valued.empty() ? 0 : 1)
        << "' arguments='" << command.arguments << "'\n"
        << "      case $prev in\n"
        << values.str();
    // Valued flags without their own branch still match this joined pattern ("--a|--b) ;;"), so a
    // value after them gets no candidates. The specific branches come first, and case takes the
    // first that matches.
    if (!valued.empty()) {
      std::string alternatives = valued.substr(1);
      for (char& c : alternatives)
        if (c == ' ') c = '|';
      out << "        " << alternatives << ") ;;\n";
    }
    // false keeps "esac && return" from returning, so a previous word that is no valued flag moves
    // on to option and argument completion.
    out << "        *) false ;;\n"
        << "      esac && return ;;\n";
  }
  // For words cmd --kind K a with the cursor after them, the loop sees --kind as valued and skips
  // K, and a makes position 1. The cursor word then takes the second kind in arguments.
  out << "    *) return ;;\n"
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  # Which argument this is: the words before it that are neither options nor\n"
         "  # the values of options.\n"
         "  local i position=0\n"
         "  for ((i = 2; i < COMP_CWORD; i++)); do\n"
         "    if [[ ${COMP_WORDS[i]} == -* ]]; then\n"
         "      [[ \" $valued \" == *\" ${COMP_WORDS[i]} \"* ]] && ((i++))\n"
         "    else\n"
         "      ((position++))\n"
         "    fi\n"
         "  done\n"
         "  local -a kinds=($arguments)\n"
         "  local kind=${kinds[position]}\n"
         "  case $kind in\n"
         "    library) _ombrelia_cli_libraries \"$cur\" ;;\n"
         "    folder) _ombrelia_cli_folders \"$cur\" ;;\n"
         "    file) _ombrelia_cli_files \"$cur\" ;;\n"
         "    ''|none) ;;\n"
         "    *) COMPREPLY=($(compgen -W \"${kind//|/ }\" -- \"$cur\")) ;;\n"
         "  esac\n"
         "}\n"
         "\n"
         "# The editor takes one library file, or --help or --version.\n"
         "_ombrelia() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
         "  COMPREPLY=()\n"
         "  ((COMP_CWORD == 1)) || return\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W '--help --version' -- \"$cur\"))\n"
         "  else\n"
         "    _ombrelia_cli_libraries \"$cur\"\n"
         "  fi\n"
         "}\n"
         "\n"
         "complete -F _ombrelia_cli ombrelia-cli\n"
         "complete -F _ombrelia ombrelia\n";
  return out.str();
}

namespace {

// An _arguments description: the text on one line, without brackets or a
// trailing colon.
std::string ZshDescription(const char* text) {
  // In an _arguments spec brackets enclose the description and a colon follows it, so "size
  // [bytes]:" becomes "size (bytes)".
  std::string line = text;
  for (char& c : line) {
    if (c == '\n') c = ' ';
    if (c == '[') c = '(';
    if (c == ']') c = ')';
  }
  while (!line.empty() && (line.back() == ':' || line.back() == ' ')) line.pop_back();
  return line;
}

// A lone space as action makes _arguments show the message but offer nothing. Alternatives "a|b"
// become the word list "(a b)".
std::string ZshAction(const std::string& kind) {
  if (kind == "library") return "_ombrelia_libraries";
  if (kind == "folder") return "_files -/";
  if (kind == "file") return "_files";
  if (kind == "none") return " ";
  std::string words = kind;
  for (char& c : words)
    if (c == '|') c = ' ';
  return "(" + words + ")";
}

}  // namespace

std::string ZshCompletion() {
  // Joined for the glob below, where (#i) ignores case and (-.) keeps regular files, links
  // followed.
  std::string extensions;
  for (const std::string& extension : cli::LibraryExtensions())
    extensions += std::string(extensions.empty() ? "" : "|") + extension;
  std::ostringstream out;
  out << "#compdef ombrelia-cli ombrelia\n"
         "# zsh completion of ombrelia-cli and ombrelia, written at build time from the\n"
         "# help of ombrelia-cli.\n"
         "\n"
         "# Library files (by extension, in any case) and folders.\n"
         "_ombrelia_libraries() {\n"
         "  _files -g '*.(#i)(" << extensions << ")(-.)'\n"
         "}\n"
         "\n"
         "_ombrelia_cli_commands() {\n"
         "  local -a commands\n"
         "  commands=(\n";
  // _describe splits name from description at the first unescaped colon, so colons in a summary
  // are escaped.
  for (const TCommandHelp& command : CommandHelps()) {
    std::string summary = command.summary;
    std::string escaped;
    for (char c : summary) escaped += c == ':' ? std::string("\\:") : std::string(1, c);
    out << "    " << ShellQuote(std::string(command.name) + ":" + escaped) << "\n";
  }
  out << "  )\n"
         "  _describe -t commands 'command' commands\n"
         "}\n"
         "\n"
         "_ombrelia-cli() {\n"
         "  if [[ $service == ombrelia ]]; then\n"
         "    _arguments '(- *)'{-h,--help}'[print the help and exit]' \\\n"
         "      '(- *)'{-v,--version}'[print the version and exit]' '1:library:_ombrelia_libraries'\n"
         "    return\n"
         "  fi\n"
         "  if ((CURRENT == 2)); then\n"
         "    _ombrelia_cli_commands\n"
         "    return\n"
         "  fi\n"
         "  local command=$words[2]\n"
         "  shift words\n"
         "  ((CURRENT--))\n"
         "  case $command in\n"
         "    help) ((CURRENT == 2)) && _ombrelia_cli_commands ;;\n";
  // After "shift words" and CURRENT--, the command is the first word, so positions count from it
  // as in bash.
  for (const TCommandHelp& command : CommandHelps()) {
    out << "    " << command.name << ")\n      _arguments -S '--help[print the help of " << command.name
        << "]'";
    for (const TOptionHelp& option : command.options) {
      TOptionParts parts;
      if (!SplitOption(option, parts)) continue;
      std::string spec = parts.flag + "[" + ZshDescription(option.text) + "]";
      if (!parts.placeholder.empty()) {
        // A value with neither listed values nor a file placeholder gets the space action: a
        // message, no candidates.
        std::string action = " ";
        if (option.values)
          action = std::string("(") + option.values + ")";
        else if (TakesFileName(parts))
          action = "_files";
        spec += ":" + parts.placeholder + ":" + action;
      }
      out << " \\\n        " << ShellQuote(spec);
    }
    // Kinds are numbered from 1: "library folder" gives '1:library:_ombrelia_libraries' and
    // '2:folder:_files -/'. Alternatives take "action" as their message.
    std::istringstream kinds(command.arguments);
    int position = 0;
    for (std::string kind; kinds >> kind;)
      out << " \\\n        " << ShellQuote(std::to_string(++position) + ":" + (kind.find('|') == std::string::npos ? kind : "action") + ":" + ZshAction(kind));
    out << " ;;\n";
  }
  out << "  esac\n"
         "}\n"
         "\n"
         "_ombrelia-cli \"$@\"\n";
  return out.str();
}

}  // namespace ombrelia::docs
