#include <cerrno>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "core/FaultPoints.h"
#include "support/KillPoints.h"

namespace ombrelia::test {

TChildEnd RunInChild(int64_t killAt, const std::function<void()>& work) {
  // Forks the test. The child sets the kill point, runs the work and leaves with 0 when it
  // finished or 3 when it threw. The parent waits for it and maps how it ended.
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 0;
    try {
      SetKillAtFaultPoint(killAt);
      work();
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  if (child < 0) return TChildEnd::Failed;
  int status = 0;
  // Waits again when a signal interrupts waitpid.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return TChildEnd::Failed;
  }
  // Only SIGKILL counts as Killed; any other signal is Failed.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return TChildEnd::Killed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return TChildEnd::Finished;
  return TChildEnd::Failed;
}

TChildEnd RunInChild(int64_t killAt, const std::string& name, const std::vector<std::string>& args) {
  return RunInChild(killAt, [&] { ChildWork(name)(args); });
}

}  // namespace ombrelia::test
