// Ctrl+C on Windows reaches the programs of one console window; the test
// program, run by CTest with pipes for its output (and Wine's without a
// window), has none to share with the tool, so the test of the POSIX
// signal (CliInterruptPosixTest.cpp) has no counterpart to run here.
#include <gtest/gtest.h>

namespace ombrelia {
namespace {

TEST(CliInterrupt, CtrlCStopsAConversionOrAnExportWithNothingHalfWritten) {
  GTEST_SKIP() << "Ctrl+C comes from a console window, which this test program has none of";
}

}  // namespace
}  // namespace ombrelia
