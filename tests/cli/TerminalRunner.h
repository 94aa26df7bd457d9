// Running the built ombrelia-cli on a pseudo-terminal, as a person at a
// terminal would: standard input, output and error are the terminal, and each
// answer is typed once its prompt has appeared. Only POSIX systems hand
// out pseudo-terminals (TerminalRunnerPosix.cpp); on Windows none is
// available, and the tests that need one say so as they stop.
#pragma once

#include <string>
#include <vector>

namespace ombrelia::test {

struct TerminalExchange {
  std::string prompt;  // a part of the prompt to wait for
  std::string answer;  // typed after it, followed by Enter
};

struct TerminalResult {
  int exitCode = -1;
  std::string screen;  // everything the terminal showed
  size_t answered = 0; // the exchanges whose prompt appeared
};

// Whether this system hands out pseudo-terminals (a container may not).
bool TerminalAvailable();

// Runs the tool with the arguments (not shell-quoted). A run that shows
// nothing for a long time (a prompt that never came) is killed.
TerminalResult RunCliOnTerminal(const std::vector<std::string>& arguments,
                                const std::vector<TerminalExchange>& exchanges);

}  // namespace ombrelia::test
