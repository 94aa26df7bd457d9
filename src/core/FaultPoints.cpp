/*
 * Counts each fault point passed and kills the process when the count reaches the test's chosen
 * number; since counting starts at 1, zero never matches.
 */
#include "core/FaultPoints.h"

#include <atomic>

#include "core/platform/System.h"

namespace ombrelia {
namespace {

std::atomic<int64_t> g_nPassed{0};
std::atomic<int64_t> g_nKillAt{0};

}  // namespace

void SetKillAtFaultPoint(int64_t n) {
  // Resetting first makes n count from the next point passed.
  g_nPassed = 0;
  g_nKillAt = n;
}

int64_t FaultPointsPassed() { return g_nPassed; }

void PassFaultPoint() {
  const int64_t reached = ++g_nPassed;
  if (reached == g_nKillAt.load()) platform::KillThisProcess();
}

}  // namespace ombrelia
