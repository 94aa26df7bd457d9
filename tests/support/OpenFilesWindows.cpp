#include <windows.h>

#include "support/OpenFiles.h"

namespace ombrelia::test {

size_t OpenFileHandles() {
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return count;
}

}  // namespace ombrelia::test
