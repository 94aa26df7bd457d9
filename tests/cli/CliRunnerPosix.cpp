// RunCli through the shell: popen runs the command line as it stands.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "cli/CliRunner.h"

namespace ombrelia::test {

// popen hands the command line to the shell, so the arguments must already be quoted with Quote.
// Stdin is /dev/null when no input is given, so the tool never sees a terminal.
RunResult RunCli(const std::string& arguments, const TempDir& dir, const std::optional<std::string>& input) {
  const std::string errFile = dir.File("stderr.txt");
  std::string inFile = "/dev/null";
  if (input) {
    inFile = dir.File("stdin.txt");
    WriteFile(inFile, Bytes(input->begin(), input->end()));
  }
  const std::string command =
      std::string(OMBRELIA_CLI_PATH) + " " + arguments + " 2>" + Quote(errFile) + " <" + Quote(inFile);
  RunResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  // If the shell cannot be started, the result keeps exitCode -1 and empty outputs.
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // A tool ended by a signal, not by exit, reports -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Stderr is read only after pclose, once the tool has finished writing the file.
  const auto err = ReadFile(errFile);
  result.err.assign(err.begin(), err.end());
  return result;
}

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
  if (value) ::setenv(name.c_str(), value->c_str(), 1);
  else ::unsetenv(name.c_str());
}

}  // namespace ombrelia::test
