// Running a piece of work in a child process that kills itself with SIGKILL
// at a chosen fault point (core/FaultPoints.h), as a power cut or a killed
// editor would stop it, and choosing the points to try.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ombrelia::test {

enum class TChildEnd { Killed, Finished, Failed };

// Forks; the child sets the fault point (0: none), runs work and ends. An
// exception in work ends the child as Failed.
TChildEnd RunInChild(int64_t killAt, const std::function<void()>& work);

// The fault points to try out of 1..total: all of them when there are at
// most `count`, otherwise `count` of them spread by a fixed seed, always
// with the first and the last. The environment variable
// OMBRELIA_KILL_POINTS, when set, replaces count (a longer run).
std::vector<int64_t> KillPointsToTry(int64_t total, int64_t count, uint32_t seed);

}  // namespace ombrelia::test
