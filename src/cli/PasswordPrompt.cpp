#include "cli/PasswordPrompt.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace ombrelia::cli {
namespace {

// The terminal's settings while echo is off, so that an interrupt at the
// prompt gives the terminal back as it was.
termios g_Saved{};
volatile std::sig_atomic_t g_boQuiet = 0;

void RestoreAndRaise(int signal) {
  if (g_boQuiet) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_Saved);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

bool CanPrompt() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<std::string> PromptPassword(const std::string& prompt) {
  // Echo goes off before the prompt shows, so that nothing typed after the
  // prompt can appear on the screen; what was typed before it is discarded.
  termios old{};
  const bool terminal = ::tcgetattr(STDIN_FILENO, &old) == 0;
  auto oldInt = SIG_DFL, oldTerm = SIG_DFL;
  if (terminal) {
    g_Saved = old;
    g_boQuiet = 1;
    oldInt = std::signal(SIGINT, RestoreAndRaise);
    oldTerm = std::signal(SIGTERM, RestoreAndRaise);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::fprintf(stderr, "%s", prompt.c_str());
  std::fflush(stderr);
  std::string line;
  const bool got = bool(std::getline(std::cin, line));
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    g_boQuiet = 0;
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
  }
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
