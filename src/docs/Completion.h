// The shell completion of ombrelia-cli (and of the editor's one argument),
// written from the rows of the command help: commands, their options, the
// listed values of options such as --kind, library files by extension.
#pragma once

#include <string>

namespace ombrelia::docs {

// For bash: installed as completions/ombrelia-cli and completions/ombrelia.
std::string BashCompletion();
// For zsh: the function file _ombrelia-cli.
std::string ZshCompletion();

}  // namespace ombrelia::docs
