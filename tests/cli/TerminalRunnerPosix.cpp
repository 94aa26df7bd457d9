// The pseudo-terminal of TerminalRunner.h on POSIX systems.
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/TerminalRunner.h"

namespace ombrelia::test {

// A terminal master is opened only to test that it can be opened, then closed at once.
bool TerminalAvailable() {
  const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TerminalResult RunCliOnTerminal(const std::vector<std::string>& arguments,
                                const std::vector<TerminalExchange>& exchanges) {
  // argv[0] is the tool's path, and execv uses it as given, with no PATH search. The char pointers
  // point into argv's strings, which stay alive until execv.
  std::vector<std::string> argv{OMBRELIA_CLI_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  TerminalResult result;
  int terminal = -1;
  // forkpty connects the child's stdin, stdout and stderr to the new terminal and gives the parent
  // its master side.
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return result;
  if (pid == 0) {
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  size_t searchFrom = 0;
  for (;;) {
    pollfd p{terminal, POLLIN, 0};
    // Thirty seconds with nothing to read, such as a prompt that never came, kills the tool. The
    // loop then ends and waitpid reaps it.
    if (::poll(&p, 1, 30000) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    // Once the tool exits and the terminal's other side closes, read returns 0 or an error, which
    // ends the loop.
    if (got <= 0) break;  // the tool has ended and closed the terminal
    result.screen.append(buffer, size_t(got));
    // One read may show several prompts, so as many exchanges are answered as their prompts have
    // appeared. searchFrom starts after the last matched prompt, so when two exchanges share
    // prompt text, the second answer waits for a second showing.
    while (result.answered < exchanges.size()) {
      const TerminalExchange& e = exchanges[result.answered];
      const size_t at = result.screen.find(e.prompt, searchFrom);
      if (at == std::string::npos) break;
      searchFrom = at + e.prompt.size();
      const std::string typed = e.answer + "\n";
      if (::write(terminal, typed.data(), typed.size()) != ssize_t(typed.size())) break;
      ++result.answered;
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Killed by SIGKILL or any other signal, the exit code is -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace ombrelia::test
