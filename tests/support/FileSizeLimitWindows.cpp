#include <gtest/gtest.h>

#include "support/TestLibraries.h"

namespace ombrelia::test {

// Windows limits no file's size for a process: the tests of a full disk are
// left out of the Windows suite by name (tests/CMakeLists.txt), and one that
// is not fails here rather than passing without its full disk.
void WithFileSizeLimit(uint64_t, const std::function<void()>&) {
  FAIL() << "no file size limit on Windows: add the test to the tests left out there";
}

}  // namespace ombrelia::test
