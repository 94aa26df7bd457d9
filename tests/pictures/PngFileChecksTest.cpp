// The strict checks of whole PNG files that the writer and export tests rely
// on: both pass a sound file built byte by byte, and both refuse each fault a
// writer could make after the pixels, where a reader of the pixels alone
// never looks.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "support/PictureFixtures.h"
#include "support/PngFileChecks.h"

namespace ombrelia::test {
namespace {

uint32_t BE32(const Bytes& b, size_t pos) {
  return (uint32_t(b[pos]) << 24) | (uint32_t(b[pos + 1]) << 16) | (uint32_t(b[pos + 2]) << 8) | b[pos + 3];
}

void PutBE32(Bytes& b, size_t pos, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[pos + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// Writes the right CRC of the chunk at pos after a change of its data.
void FixCrc(Bytes& png, size_t pos) {
  const uint32_t length = BE32(png, pos);
  PutBE32(png, pos + 8 + length, uint32_t(crc32(0, &png[pos + 4], uInt(4 + length))));
}

// A 3 x 2 truecolour picture with a text chunk between the image data and
// IEND, where png_read_end reads it.
Bytes SoundPng() {
  PngFixture f;
  f.Width = 3;
  f.Height = 2;
  f.ColorType = 2;
  f.Rows = Bytes(18, 0x40);
  Bytes png = MakePng(f);
  Bytes text = {0, 0, 0, 3, 't', 'E', 'X', 't', 'k', 0, 'v', 0, 0, 0, 0};
  FixCrc(text, 0);
  png.insert(png.end() - 12, text.begin(), text.end());
  return png;
}

// The position of the first chunk of the type (its length field).
size_t ChunkAt(const Bytes& png, const std::string& type) {
  for (size_t pos = 8; pos + 12 <= png.size(); pos += 12 + BE32(png, pos))
    if (std::string(png.begin() + ptrdiff_t(pos) + 4, png.begin() + ptrdiff_t(pos) + 8) == type) return pos;
  ADD_FAILURE() << "no " << type;
  return 0;
}

TEST(PngFileChecks, PassASoundFile) {
  const Bytes png = SoundPng();
  EXPECT_EQ(PngChunkProblem(png), "");
  EXPECT_EQ(StrictLibpngProblem(png), "");
}

struct DamageCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  std::string walkFinds;  // the start of the chunk walk's answer
};

class PngFileChecksRefuse : public testing::TestWithParam<DamageCase> {};

TEST_P(PngFileChecksRefuse, EachFault) {
  Bytes png = SoundPng();
  GetParam().damage(png);
  EXPECT_EQ(PngChunkProblem(png).substr(0, GetParam().walkFinds.size()), GetParam().walkFinds);
  EXPECT_NE(StrictLibpngProblem(png), "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PngFileChecksRefuse,
    testing::Values(
        DamageCase{"IendCrcZero", [](Bytes& png) { PutBE32(png, png.size() - 4, 0); },
                   "IEND: CRC 00000000, computed AE426082"},
        DamageCase{"AncillaryCrcAfterTheRows", [](Bytes& png) { png[ChunkAt(png, "tEXt") + 8] ^= 1; }, "tEXt: CRC"},
        DamageCase{"IdatCrc", [](Bytes& png) { png[ChunkAt(png, "IDAT") + 8 + BE32(png, ChunkAt(png, "IDAT"))] ^= 1; },
                   "IDAT: CRC"},
        DamageCase{"StreamShorterThanTheRows",
                   [](Bytes& png) {
                     const size_t ihdr = ChunkAt(png, "IHDR");
                     PutBE32(png, ihdr + 12, 3);  // height 3 where the stream holds 2 rows
                     FixCrc(png, ihdr);
                   },
                   "IDAT: the stream inflates to 20 bytes, the rows take 30"},
        DamageCase{"BytesAfterIend", [](Bytes& png) { png.push_back(0); }, "1 bytes after IEND"},
        DamageCase{"NoIend", [](Bytes& png) { png.resize(png.size() - 12); }, "no IEND"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrelia::test
