/*
 * Copies a byte range by first trying a kernel copy, then falling back to a buffered loop of
 * positional reads and writes when the system cannot copy between the two handles; one fault point
 * is passed before either path.
 */
#include "core/BlockCopy.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/FaultPoints.h"
#include "core/platform/Files.h"

namespace ombrelia {
namespace {

constexpr int64_t kBufferBytes = int64_t(1) << 20;

int64_t CopyThroughBuffer(const TFileStream& from, int64_t fromPos, TFileStream& to, int64_t toPos, int64_t n) {
  // The buffer is at most 1 MiB and never larger than the copy, so a small copy allocates little.
  std::vector<uint8_t> buffer(size_t(std::min(n, kBufferBytes)));
  int64_t done = 0;
  while (done < n) {
    const size_t want = size_t(std::min<int64_t>(n - done, int64_t(buffer.size())));
    const size_t got = from.ReadAt(fromPos + done, buffer.data(), want);
    if (got == 0) break;
    to.WriteAt(toPos + done, buffer.data(), got);
    done += int64_t(got);
    // A short read means the source has ended, so the copy stops with what has been done.
    if (got < want) break;
  }
  return done;
}

// Copies in the kernel; returns the bytes copied, or -1 when the system
// cannot copy between these two files at all (nothing was copied then).
int64_t CopyInKernel(const TFileStream& from, int64_t fromPos, TFileStream& to, int64_t toPos, int64_t n) {
  if (from.Handle() == platform::kNoFile || to.Handle() == platform::kNoFile) return -1;
  std::error_code ec;
  const int64_t done = platform::CopyRange(from.Handle(), fromPos, to.Handle(), toPos, n, ec);
  if (ec) throw EFileError("cannot write \"" + to.Path().string() + "\": " + ec.message());
  return done;
}

}  // namespace

int64_t CopyFileBytes(const TFileStream& from, int64_t fromPos, TFileStream& to, int64_t toPos, int64_t n) {
  // An empty range or a negative source position copies nothing and passes no fault point.
  if (n <= 0 || fromPos < 0) return 0;
  PassFaultPoint();
  const int64_t copied = CopyInKernel(from, fromPos, to, toPos, n);
  if (copied >= 0) return copied;
  return CopyThroughBuffer(from, fromPos, to, toPos, n);
}

void StartWriteBack(const TFileStream& file, int64_t position, int64_t n) {
  if (file.Handle() != platform::kNoFile && position >= 0 && n > 0)
    platform::StartWriteBack(file.Handle(), position, n);
}

}  // namespace ombrelia
