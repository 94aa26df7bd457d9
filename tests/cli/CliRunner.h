// Running the built ombrelia-cli in end-to-end tests: its exit code, standard
// output and standard error.
#pragma once

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia::test {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the tool with the (shell-quoted) arguments; standard error goes
// through a file in dir. Standard input is empty, never a terminal, so that
// no password is ever asked for.
inline RunResult RunCli(const std::string& arguments, const TempDir& dir) {
  const std::string errFile = dir.File("stderr.txt");
  const std::string command =
      std::string(OMBRELIA_CLI_PATH) + " " + arguments + " 2>" + Quote(errFile) + " </dev/null";
  RunResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto err = test::ReadFile(errFile);
  result.err.assign(err.begin(), err.end());
  return result;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace ombrelia::test
