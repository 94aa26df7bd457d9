#include "cli/PasswordPrompt.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include "core/platform/System.h"

namespace ombrelia::cli {
namespace {

// An interrupt at the prompt gives the terminal back as it was.
void RestoreAndRaise(int signal) {
  platform::ShowTyping();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

bool CanPrompt() { return platform::IsTerminal(platform::TStandardStream::Input); }

std::optional<std::string> PromptPassword(const std::string& prompt) {
  // Echo goes off before the prompt shows, so that nothing typed after the
  // prompt can appear on the screen; what was typed before it is discarded.
  auto oldInt = SIG_DFL, oldTerm = SIG_DFL;
  const bool terminal = CanPrompt();
  if (terminal) {
    oldInt = std::signal(SIGINT, RestoreAndRaise);
    oldTerm = std::signal(SIGTERM, RestoreAndRaise);
    platform::HideTyping();
  }
  std::fprintf(stderr, "%s", prompt.c_str());
  std::fflush(stderr);
  std::string line;
  const bool got = bool(std::getline(std::cin, line));
  if (terminal) {
    platform::ShowTyping();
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
