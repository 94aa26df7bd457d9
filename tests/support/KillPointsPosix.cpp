#include "support/KillPoints.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <set>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "core/FaultPoints.h"

namespace ombrelia::test {

TChildEnd RunInChild(int64_t killAt, const std::function<void()>& work) {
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
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return TChildEnd::Failed;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return TChildEnd::Killed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return TChildEnd::Finished;
  return TChildEnd::Failed;
}

std::vector<int64_t> KillPointsToTry(int64_t total, int64_t count, uint32_t seed) {
  if (const char* wanted = std::getenv("OMBRELIA_KILL_POINTS")) count = std::max<int64_t>(2, std::atoll(wanted));
  std::set<int64_t> points;
  if (total <= count) {
    for (int64_t p = 1; p <= total; ++p) points.insert(p);
  } else {
    points = {1, total};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> pick(1, total);
    while (int64_t(points.size()) < count) points.insert(pick(random));
  }
  return {points.begin(), points.end()};
}

}  // namespace ombrelia::test
