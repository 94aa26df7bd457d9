#include "cli/PasswordPrompt.h"

#include <cstdio>
#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace ombrelia::cli {

bool CanPrompt() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<std::string> PromptPassword(const std::string& prompt) {
  std::fprintf(stderr, "%s", prompt.c_str());
  std::fflush(stderr);
  termios old{};
  const bool terminal = ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (terminal) {
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool got = bool(std::getline(std::cin, line));
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  std::fputc('\n', stderr);
  if (!got) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> PromptNewPassword(const std::string& prompt, bool& mismatch) {
  mismatch = false;
  const auto first = PromptPassword(prompt);
  if (!first) return std::nullopt;
  const auto second = PromptPassword("Type it again: ");
  if (!second) return std::nullopt;
  if (*first != *second) {
    mismatch = true;
    return std::nullopt;
  }
  return first;
}

}  // namespace ombrelia::cli
