// Running the built ombrelia-cli in end-to-end tests: its exit code, standard
// output and standard error. The runner is the system's own
// (CliRunnerPosix.cpp, CliRunnerWindows.cpp).
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia::test {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The word quoted as a POSIX shell takes it (the arguments of RunCli).
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the tool with the arguments, words as a POSIX shell splits them
// (Quote makes one word of any text); standard error goes through a file in
// dir. Standard input is the text input through a file in dir, or empty, never
// a terminal, so that no password is ever asked for. On Windows the lines of
// both outputs end in "\n" as on POSIX (a program there writes "\r\n").
RunResult RunCli(const std::string& arguments, const TempDir& dir, const std::optional<std::string>& input = {});

// Sets an environment variable of this process, which the tool inherits;
// nothing unsets it.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace ombrelia::test
