// How many files (and other handles of the system) the test process holds
// open, to show that something closed what it opened.
#pragma once

#include <cstddef>

namespace ombrelia::test {

size_t OpenFileHandles();

}  // namespace ombrelia::test
