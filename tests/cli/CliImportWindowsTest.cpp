// The import overtaken by another program's change takes its pictures
// through named pipes kept as files in a folder (CliImportPosixTest.cpp);
// Windows keeps its pipes apart from the folders, so there is no
// counterpart to run here. (The refusal itself is the core's, tested on
// every system in the formats' tests.)
#include <gtest/gtest.h>

namespace ombrelia {
namespace {

TEST(CliImport, AChangeByAnotherProgramWhileItRunsIsNotSavedOver) {
  GTEST_SKIP() << "the pictures come through named pipes in a folder, which Windows does not have";
}

}  // namespace
}  // namespace ombrelia
