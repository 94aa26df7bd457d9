/*
 * Keeps the name-to-work registry that child processes look their work up in, and chooses which
 * fault points a test tries. Works is a function-local static, so registrations made from other
 * files' static initializers find it already built.
 */
#include "support/KillPoints.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

namespace ombrelia::test {
namespace {

std::map<std::string, TChildWork>& Works() {
  static std::map<std::string, TChildWork> works;
  return works;
}

}  // namespace

bool RegisterChildWork(const std::string& name, TChildWork work) {
  // emplace keeps the first work registered under a name; a duplicate is not stored and returns
  // false.
  return Works().emplace(name, std::move(work)).second;
}

const TChildWork& ChildWork(const std::string& name) {
  const auto found = Works().find(name);
  if (found == Works().end()) throw std::logic_error("no child work named " + name);
  return found->second;
}

std::vector<int64_t> KillPointsToTry(int64_t total, int64_t count, uint32_t seed) {
  // At least 2, so the first and last points fit; a value atoll cannot read gives 0 and so 2.
  if (const char* wanted = std::getenv("OMBRELIA_KILL_POINTS")) count = std::max<int64_t>(2, std::atoll(wanted));
  std::set<int64_t> points;
  if (total <= count) {
    for (int64_t p = 1; p <= total; ++p) points.insert(p);
  } else {
    // With total 100 and count 5: {1, 100} plus random picks until five distinct points remain,
    // since the set drops repeats.
    points = {1, total};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> pick(1, total);
    while (int64_t(points.size()) < count) points.insert(pick(random));
  }
  return {points.begin(), points.end()};
}

}  // namespace ombrelia::test
