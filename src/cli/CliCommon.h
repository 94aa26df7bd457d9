// Shared pieces of the command-line tool: exit codes, errors, output helpers.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace ombrelia::cli {

enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// A usage error: wrong options or arguments (exit code 2).
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
// A failed operation: the file and the cause (exit code 1).
class CommandError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A text as a JSON string literal.
std::string JsonString(const std::string& text);

using Args = std::vector<std::string>;

}  // namespace ombrelia::cli
