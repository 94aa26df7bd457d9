// PNG files whose ancillary chunks claim gigabytes: libpng allocates a chunk's
// whole length before reading it, so the reader must bound that memory. Each
// case decodes in a child process whose peak memory is measured.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Dib.h"
#include "pictures/PngCodec.h"
#include "support/Bytes.h"
#include "support/PictureFixtures.h"

namespace ombrelia {
namespace {

using test::Bytes;

// A 4 x 3 truecolour picture with the given chunks after its header.
Bytes SmallPng(std::vector<test::PngChunk> extra = {}) {
  test::PngFixture f;
  f.Width = 4;
  f.Height = 3;
  f.ColorType = 2;
  for (int i = 0; i < 4 * 3 * 3; ++i) f.Rows.push_back(uint8_t(i * 7 + 1));
  f.Extra = std::move(extra);
  return test::MakePng(f);
}

struct TChildResult {
  bool decoded = false;
  long peakGrowthKb = 0;
};

// Decodes in a forked child and reports whether it succeeded and how far the
// child's peak resident memory rose; nothing when the child did not report.
std::optional<TChildResult> DecodeInChild(const Bytes& file) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    struct rusage before {}, after {};
    ::getrusage(RUSAGE_SELF, &before);
    TDIB picture;
    TChildResult r;
    r.decoded = DecodePng(file, picture, nullptr);
    ::getrusage(RUSAGE_SELF, &after);
    r.peakGrowthKb = after.ru_maxrss - before.ru_maxrss;
    const ssize_t written = ::write(pipeEnds[1], &r, sizeof r);
    ::_exit(written == sizeof r ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::optional<TChildResult> result;
  if (pid > 0) {
    TChildResult r;
    if (::read(pipeEnds[0], &r, sizeof r) == sizeof r) result = r;
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  ::close(pipeEnds[0]);
  return result;
}

TEST(PngChunkMemory, ChunkClaimingGigabytesIsNotAllocated) {
  for (const char* type : {"iTXt", "tEXt", "zTXt", "iCCP", "sPLT", "pCAL", "sCAL", "eXIf", "abCd"}) {
    SCOPED_TRACE(type);
    const auto r = DecodeInChild(SmallPng({{type, Bytes(40, 'a'), 0x7FFFFFF0u}}));
    ASSERT_TRUE(r) << "the child did not report";
    EXPECT_FALSE(r->decoded);  // the chunk runs past the end of the file
    EXPECT_LT(r->peakGrowthKb, 64 * 1024);
  }
}

TEST(PngChunkMemory, LargeTextChunkIsSkipped) {
  Bytes text(9 << 20, 'x');
  std::memcpy(text.data(), "Comment\0", 8);
  TDIB withText, plain;
  ASSERT_TRUE(DecodePng(SmallPng({{"tEXt", text, {}}}), withText, nullptr));
  ASSERT_TRUE(DecodePng(SmallPng(), plain, nullptr));
  ASSERT_EQ(withText.BitsSize(), plain.BitsSize());
  EXPECT_EQ(0, std::memcmp(withText.Bits(), plain.Bits(), plain.BitsSize()));
}

}  // namespace
}  // namespace ombrelia
