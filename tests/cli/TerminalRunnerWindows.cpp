// Windows hands a program no pseudo-terminal to type at (a console is the
// system's own window), so the tests of what a person types stop there.
#include <gtest/gtest.h>

#include "cli/TerminalRunner.h"

namespace ombrelia::test {

bool TerminalAvailable() { return false; }

TerminalResult RunCliOnTerminal(const std::vector<std::string>&, const std::vector<TerminalExchange>&) {
  ADD_FAILURE() << "no pseudo-terminal on Windows: ask TerminalAvailable() first";
  return {};
}

}  // namespace ombrelia::test
