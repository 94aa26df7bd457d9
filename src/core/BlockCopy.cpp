#include "core/BlockCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/FaultPoints.h"

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ombrelia {
namespace {

constexpr int64_t kBufferBytes = int64_t(1) << 20;

int64_t CopyThroughBuffer(const TFileStream& from, int64_t fromPos, TFileStream& to, int64_t toPos, int64_t n) {
  std::vector<uint8_t> buffer(size_t(std::min(n, kBufferBytes)));
  int64_t done = 0;
  while (done < n) {
    const size_t want = size_t(std::min<int64_t>(n - done, int64_t(buffer.size())));
    const size_t got = from.ReadAt(fromPos + done, buffer.data(), want);
    if (got == 0) break;
    to.WriteAt(toPos + done, buffer.data(), got);
    done += int64_t(got);
    if (got < want) break;
  }
  return done;
}

#if defined(__linux__)
// Copies in the kernel; returns the bytes copied, or -1 when the system
// cannot copy between these two files at all (nothing was copied then).
int64_t CopyInKernel(const TFileStream& from, int64_t fromPos, TFileStream& to, int64_t toPos, int64_t n) {
  if (from.Handle() < 0 || to.Handle() < 0) return -1;
  __off64_t in = fromPos, out = toPos;
  int64_t done = 0;
  while (done < n) {
    const ssize_t put = ::copy_file_range(from.Handle(), &in, to.Handle(), &out, size_t(n - done), 0);
    if (put < 0) {
      if (errno == EINTR) continue;
      // Not supported between these files: the buffer does it.
      if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                        errno == EBADF || errno == ETXTBSY || errno == EPERM))
        return -1;
      throw EFileError("cannot write \"" + to.Path().string() + "\": " + std::strerror(errno));
    }
    if (put == 0) break;  // the source ends here
    done += put;
  }
  return done;
}
#endif

}  // namespace

int64_t CopyFileBytes(const TFileStream& from, int64_t fromPos, TFileStream& to, int64_t toPos, int64_t n) {
  if (n <= 0 || fromPos < 0) return 0;
  PassFaultPoint();
#if defined(__linux__)
  const int64_t copied = CopyInKernel(from, fromPos, to, toPos, n);
  if (copied >= 0) return copied;
#endif
  return CopyThroughBuffer(from, fromPos, to, toPos, n);
}

void StartWriteBack(const TFileStream& file, int64_t position, int64_t n) {
#if defined(__linux__)
  if (file.Handle() >= 0 && position >= 0 && n > 0)
    ::sync_file_range(file.Handle(), position, n, SYNC_FILE_RANGE_WRITE);
#else
  (void)file, (void)position, (void)n;
#endif
}

}  // namespace ombrelia
