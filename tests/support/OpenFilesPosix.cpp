#include <filesystem>
#include <iterator>

#include "support/OpenFiles.h"

namespace ombrelia::test {

// Counts the entries of /proc/self/fd, one for each descriptor the process holds open.
size_t OpenFileHandles() {
  return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                              std::filesystem::directory_iterator()));
}

}  // namespace ombrelia::test
