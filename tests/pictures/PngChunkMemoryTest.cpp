// PNG files whose ancillary chunks claim gigabytes: libpng allocates a chunk's
// whole length before reading it, so the reader must bound that memory. Each
// case decodes in a child process whose peak memory is measured.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "core/Dib.h"
#include "pictures/PngCodec.h"
#include "support/Bytes.h"

namespace ombrelia {
namespace {

using test::Bytes;

constexpr size_t kAfterHeader = 8 + 25;  // signature, then the IHDR chunk

Bytes SmallPng() {
  TDIB picture(4, 3, 24);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, uint32_t(0x102030 * (x + 1) + y));
  std::vector<uint8_t> file;
  EXPECT_TRUE(EncodePng(picture, file));
  return Bytes(file.begin(), file.end());
}

void PutU32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// A chunk of the given type whose length field says `claimed` while `data`
// follows; the CRC is right when the two agree.
Bytes Chunk(const char* type, uint32_t claimed, const Bytes& data) {
  Bytes c;
  PutU32(c, claimed);
  c.insert(c.end(), type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, data.data(), uInt(data.size()));
  PutU32(c, uint32_t(crc));
  return c;
}

struct TChildResult {
  bool decoded = false;
  long peakGrowthKb = 0;
};

// Decodes in a forked child and reports whether it succeeded and how far the
// child's peak resident memory rose.
TChildResult DecodeInChild(const Bytes& file) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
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
  TChildResult r;
  r.peakGrowthKb = -1;
  if (pid > 0) {
    if (::read(pipeEnds[0], &r, sizeof r) != sizeof r) r.peakGrowthKb = -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  ::close(pipeEnds[0]);
  return r;
}

TEST(PngChunkMemory, ChunkClaimingGigabytesIsNotAllocated) {
  for (const char* type : {"iTXt", "tEXt", "zTXt", "iCCP", "sPLT", "pCAL", "sCAL", "eXIf", "abCd"}) {
    SCOPED_TRACE(type);
    Bytes file = SmallPng();
    const Bytes hostile = Chunk(type, 0x7FFFFFF0u, Bytes(40, 'a'));
    file.insert(file.begin() + kAfterHeader, hostile.begin(), hostile.end());
    const TChildResult r = DecodeInChild(file);
    ASSERT_GE(r.peakGrowthKb, 0) << "the child did not report";
    EXPECT_FALSE(r.decoded);  // the chunk runs past the end of the file
    EXPECT_LT(r.peakGrowthKb, 64 * 1024);
  }
}

TEST(PngChunkMemory, LargeTextChunkIsSkipped) {
  Bytes file = SmallPng();
  Bytes text(9 << 20, 'x');
  std::memcpy(text.data(), "Comment\0", 8);
  const Bytes chunk = Chunk("tEXt", uint32_t(text.size()), text);
  file.insert(file.begin() + kAfterHeader, chunk.begin(), chunk.end());
  TDIB withText, plain;
  ASSERT_TRUE(DecodePng(file, withText, nullptr));
  ASSERT_TRUE(DecodePng(SmallPng(), plain, nullptr));
  ASSERT_EQ(withText.BitsSize(), plain.BitsSize());
  EXPECT_EQ(0, std::memcmp(withText.Bits(), plain.Bits(), plain.BitsSize()));
}

}  // namespace
}  // namespace ombrelia
