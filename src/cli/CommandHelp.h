// The help of ombrelia-cli: one table with a row per command, the only place
// a command's help text lives. `ombrelia-cli --help`, `COMMAND --help` and
// `help COMMAND` print it on the terminal; at build time the manual page and
// the shell completion scripts are written from the same rows, so that none
// of them can say something else than the others.
//
// Texts are wrapped by hand to 80 columns as they appear on the terminal.
// A description line that starts with two spaces is shown as it stands (an
// example, a small table); the other lines are running text that the manual
// page fills anew. An option's text continues on the lines after its first.
#pragma once

#include <string>
#include <vector>

namespace ombrelia::cli {

struct TOptionHelp {
  // The option as written, with its value's placeholder: "--kind KIND",
  // "--json"; or a positional argument explained among them ("RANGE").
  // A placeholder FILE or F completes file names.
  const char* name;
  const char* text;
  // The values the option takes, separated by spaces, for the shell's
  // completion (nullptr when they cannot be listed).
  const char* values = nullptr;
};

struct TCommandHelp {
  const char* name;
  // The short form and one line for the overview of --help.
  const char* synopsis;
  const char* summary;
  // One or more lines "ombrelia-cli COMMAND ..." (without "usage: ").
  const char* usage;
  const char* description;
  std::vector<TOptionHelp> options;
  // Text after the options (may be empty), then the exit codes.
  const char* notes;
  const char* exitCodes;
  // What the shell completes for each argument that is not an option, by
  // position, separated by spaces: "library" (library files), "folder",
  // "file" (any file), "none" (a value such as a range: nothing), or words
  // separated by '|' ("list|add|remove").
  const char* arguments;
};

// Every command in the order --help lists them.
const std::vector<TCommandHelp>& CommandHelps();
// The command's row, or nullptr when there is no such command.
const TCommandHelp* FindCommandHelp(const std::string& name);

// The paragraphs after the list of commands in --help: output, exit codes,
// passwords (wrapped like the descriptions).
const char* ToolNotes();

// The help of the tool as printed by --help, and the section of one command
// as printed by `COMMAND --help` and `help COMMAND`.
std::string ToolHelpText();
std::string CommandHelpText(const TCommandHelp& command);

// Library file extensions (lower case, without the dot) that the shell
// completes where a command takes a library.
const std::vector<std::string>& LibraryExtensions();

}  // namespace ombrelia::cli
