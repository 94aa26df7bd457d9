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
// Asks for a new password twice; nothing at the end of input or when the two
// answers differ (mismatch tells which).
std::optional<std::string> PromptNewPassword(const std::string& prompt, bool& mismatch);

}  // namespace ombrelia::cli
