/*
 * Runs f with the soft file-size limit lowered and SIGXFSZ ignored, so a write past the limit
 * fails with an error instead of killing the process. Both are restored afterwards, also when f
 * throws.
 */
#include <csignal>

#include <sys/resource.h>

#include "support/TestLibraries.h"

namespace ombrelia::test {

void WithFileSizeLimit(uint64_t limit, const std::function<void()>& f) {
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &small);
  try {
    f();
  } catch (...) {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    throw;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
}

}  // namespace ombrelia::test
