// Running a piece of work in a child process that kills itself at a chosen
// fault point (core/FaultPoints.h), as a power cut or a killed editor would
// stop it, and choosing the points to try.
//
// On POSIX systems the child is a fork of the test. On Windows it is a new
// process of the test program, which shares no memory with the test: there
// the work is looked up by name in the child and given its arguments as text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombrelia::test {

enum class TChildEnd { Killed, Finished, Failed };

// Work a child can be asked to run by name; an exception ends the child as
// Failed. Registered at start-up:
//   const bool registered = RegisterChildWork("Name", [](const auto& args) {...});
using TChildWork = std::function<void(const std::vector<std::string>& args)>;
bool RegisterChildWork(const std::string& name, TChildWork work);

// Runs the work registered as `name` with `args` in a child process that has
// the fault point killAt set (0: none), and tells how the child ended.
TChildEnd RunInChild(int64_t killAt, const std::string& name, const std::vector<std::string>& args);

// The same for work given as a function: only where the child is a fork
// (the tests that use it are left out of the Windows suite).
TChildEnd RunInChild(int64_t killAt, const std::function<void()>& work);

// The fault points to try out of 1..total: all of them when there are at
// most `count`, otherwise `count` of them spread by a fixed seed, always
// with the first and the last. The environment variable
// OMBRELIA_KILL_POINTS, when set, replaces count (a longer run).
std::vector<int64_t> KillPointsToTry(int64_t total, int64_t count, uint32_t seed);

// The child's side: the work registered as `name` (a test failure when there
// is none).
const TChildWork& ChildWork(const std::string& name);

}  // namespace ombrelia::test
