// Asking for a password on the terminal without showing what is typed.
#pragma once

#include <optional>
#include <string>

namespace ombrelia::cli {

// Whether standard input is a terminal one can ask on.
bool CanPrompt();
// Shows the prompt on standard error and reads one line from the terminal
// with echo off. Nothing at the end of input.
std::optional<std::string> PromptPassword(const std::string& prompt);

}  // namespace ombrelia::cli
