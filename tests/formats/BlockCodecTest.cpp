/*
 * These tests check the pixel block codec. EncodeBlock turns w by h pixels of p bytes into a block
 * of a given kind. DecodeBlock writes exactly w*h*p bytes into a destination and returns whether
 * the block filled it. The Decode helper surrounds that destination with guard bytes, so any write
 * outside it shows up. Deflate and Inflate wrap DeflateBlock and InflateBlock: the first must
 * match zlib's compress2 byte for byte, the second must honour an output limit. Damaged zlib
 * streams must raise EZDecompressionError carrying zlib's own message text.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "formats/BlockCodec.h"

namespace ombrelia {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(size_t n, uint8_t value) { return Bytes(n, value); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Pixel bytes with runs and literal stretches of several lengths, the same at
// every depth, so that every packet kind occurs.
Bytes Pixels(int32_t w, int32_t h, int32_t p) {
  Bytes out;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Within each group of 11 columns, the first five share one value (x / 11 + y) and form
      // runs. The other six step by 7 and form literals. Each byte of a pixel is offset by b * 31,
      // so the bytes of one pixel differ from each other.
      const int32_t v = (x % 11 < 5) ? x / 11 + y : x * 7 + y;
      for (int32_t b = 0; b < p; ++b) out.push_back(uint8_t(v + b * 31));
    }
  return out;
}

Bytes Deflate(const Bytes& data) { return DeflateBlock(data.data(), data.size()); }
Bytes Inflate(const Bytes& data, size_t max = kNoOutputLimit) {
  return InflateBlock(data.data(), data.size(), max);
}

// Decodes into a destination between guard bytes and checks that the guards
// survive; the block is copied to a buffer of its exact size.
struct Decoded {
  Bytes pixels;
  bool complete;
};
Decoded Decode(uint8_t type, const Bytes& block, int32_t w, int32_t h, int32_t p) {
  // The product is taken in size_t so that large geometries cannot overflow int32_t.
  const size_t n = size_t(w) * size_t(h) * size_t(p);
  // The block is copied to a buffer of its exact size, so AddressSanitizer flags any read past its
  // last byte.
  Bytes exact(block);
  // Eight 0xEE guard bytes lie on each side of the n destination bytes, which start at offset 8.
  Bytes area(n + 16, 0xEE);
  const bool complete = DecodeBlock(type, exact.data(), exact.size(), area.data() + 8, w, h, p);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(area[i], 0xEE) << "written before the destination";
    EXPECT_EQ(area[n + 8 + i], 0xEE) << "written past the destination";
  }
  return {Bytes(area.begin() + 8, area.begin() + 8 + ptrdiff_t(n)), complete};
}

// ---------------------------------------------------------------- run-length

struct RunLengthCase {
  const char* name;
  int32_t w, h, p;
  Bytes pixels;
  Bytes encoded;
};

class BlockCodecPackets : public testing::TestWithParam<RunLengthCase> {};

TEST_P(BlockCodecPackets, EncodesPacketsAndDecodesBack) {
  const RunLengthCase& c = GetParam();
  EXPECT_EQ(EncodeBlock(bkRunLength, c.pixels.data(), c.w, c.h, c.p), c.encoded);
  const Decoded back = Decode(bkRunLength, c.encoded, c.w, c.h, c.p);
  EXPECT_EQ(back.pixels, c.pixels);
  EXPECT_TRUE(back.complete);
}

const uint8_t A = 0x41, B = 0x42;

// A header byte with the high bit set starts a run of (header & 0x7F) + 1 copies of one pixel;
// otherwise it starts a literal of header + 1 pixels. So 0x81 is a run of 2, and 0xFF is a run of
// 128, which is why 129 pixels need 0xFF then 0x00 for the last one. Two equal pixels are already
// written as a run.
INSTANTIATE_TEST_SUITE_P(
    Packets, BlockCodecPackets,
    testing::Values(RunLengthCase{"OnePixelRow", 1, 1, 1, {A}, {0x00, A}},
                    RunLengthCase{"RunThenLiteral", 3, 1, 1, {A, A, B}, {0x81, A, 0x00, B}},
                    RunLengthCase{"LiteralThenRun", 3, 1, 1, {A, B, B}, {0x00, A, 0x81, B}},
                    RunLengthCase{"Run129", 129, 1, 1, Repeat(129, A), {0xFF, A, 0x00, A}},
                    RunLengthCase{"Run130", 130, 1, 1, Repeat(130, A), {0xFF, A, 0x81, A}},
                    RunLengthCase{"RunsStopAtRowEnds", 3, 2, 1, Repeat(6, A), {0x82, A, 0x82, A}},
                    // 16-bit pixels 0x0102 0x0102 0x0103: equal only when both bytes are.
                    RunLengthCase{
                        "WholePixelsCompared", 3, 1, 2, {1, 2, 1, 2, 1, 3}, {0x81, 1, 2, 0x00, 1, 3}},
                    RunLengthCase{"ColumnOfPixels",
                                  1,
                                  3,
                                  3,
                                  {1, 2, 3, 1, 2, 3, 4, 5, 6},
                                  {0x00, 1, 2, 3, 0x00, 1, 2, 3, 0x00, 4, 5, 6}}),
    [](const testing::TestParamInfo<RunLengthCase>& info) { return std::string(info.param.name); });

TEST(BlockCodecRunLength, LongLiteralStretchIsSplitAt128) {
  Bytes row(200);
  for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i);
  Bytes expected =
      Concat({{0x7F}, Bytes(row.begin(), row.begin() + 128), {0x47}, Bytes(row.begin() + 128, row.end())});
  // 200 distinct bytes make one literal: 0x7F covers 128 pixels, and 0x47 (71 + 1) covers the
  // remaining 72.
  EXPECT_EQ(EncodeBlock(bkRunLength, row.data(), 200, 1, 1), expected);
}

TEST(BlockCodecRunLength, RunOverARowEndDecodes) {
  // Another writer's packets: one run of 5 over two rows of 3, then a literal.
  const Decoded d = Decode(bkRunLength, {0x84, A, 0x00, B}, 3, 2, 1);
  EXPECT_EQ(d.pixels, (Bytes{A, A, A, A, A, B}));
  EXPECT_TRUE(d.complete);
}

// Damaged blocks decode what they hold, never touch bytes outside the block or
// the destination (guards above; AddressSanitizer for the reads), and leave
// the rest of the destination zero.
struct DamagedCase {
  const char* name;
  int32_t w, h, p;
  Bytes block;
  Bytes expected;
  bool complete;
};

class BlockCodecDamagedRunLength : public testing::TestWithParam<DamagedCase> {};

TEST_P(BlockCodecDamagedRunLength, StaysInsideAndZeroFills) {
  const DamagedCase& c = GetParam();
  const Decoded d = Decode(bkRunLength, c.block, c.w, c.h, c.p);
  EXPECT_EQ(d.pixels, c.expected);
  EXPECT_EQ(d.complete, c.complete);
}

// A run is written only once its whole pixel is present: in RunPixelCutShort one of two bytes is
// missing, so nothing is written. A literal writes each complete pixel it holds, and stops inside
// a pixel that is cut short. A packet longer than the rest of the destination stops at its end,
// and the block still counts as complete. Packets after the last pixel are ignored.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockCodecDamagedRunLength,
    testing::Values(DamagedCase{"Empty", 2, 2, 1, {}, {0, 0, 0, 0}, false},
                    DamagedCase{"HeaderOnly", 2, 2, 1, {0x83}, {0, 0, 0, 0}, false},
                    DamagedCase{"RunPixelCutShort", 2, 1, 2, {0x81, 7}, {0, 0, 0, 0}, false},
                    DamagedCase{"LiteralCutShort", 4, 1, 1, {0x03, 1, 2}, {1, 2, 0, 0}, false},
                    DamagedCase{
                        "LiteralCutInsideAPixel", 3, 1, 2, {0x02, 1, 2, 3}, {1, 2, 0, 0, 0, 0}, false},
                    DamagedCase{"OverlongRun", 2, 2, 1, {0xFF, 9}, {9, 9, 9, 9}, true},
                    DamagedCase{"OverlongLiteral", 2, 1, 2, {0x7F, 1, 2, 3, 4}, {1, 2, 3, 4}, true},
                    DamagedCase{"PacketsAfterTheLastPixel", 1, 1, 1, {0x00, 5, 0xFF, 6}, {5}, true}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// The stored kind copies what it has, so two bytes out of three leave a zero and report the block
// incomplete.
TEST(BlockCodecStored, ShortBlockCopiesWhatItHas) {
  const Decoded d = Decode(bkStored, {8, 9}, 3, 1, 1);
  EXPECT_EQ(d.pixels, (Bytes{8, 9, 0}));
  EXPECT_FALSE(d.complete);
}

// ------------------------------------------------------- every kind, every depth

struct Geometry {
  int32_t w, h, p;
};

class BlockCodecRoundTrip : public testing::TestWithParam<std::tuple<uint8_t, Geometry>> {};

TEST_P(BlockCodecRoundTrip, DecodeGivesBackTheEncodedPixels) {
  const auto [type, g] = GetParam();
  const Bytes pixels = Pixels(g.w, g.h, g.p);
  const Bytes block = EncodeBlock(type, pixels.data(), g.w, g.h, g.p);
  // For 1-byte pixels that are all literals, each 128 pixels cost one extra header byte, so the
  // run-length block stays within twice the pixel bytes. Every kind other than run-length and zlib
  // among those listed below, 5 included, must return the pixel bytes unchanged.
  if (type == bkRunLength) {
    EXPECT_LE(block.size(), 2 * pixels.size());
  } else if (type != bkZlib) {
    EXPECT_EQ(block, pixels);
  }
  const Decoded d = Decode(type, block, g.w, g.h, g.p);
  EXPECT_EQ(d.pixels, pixels);
  EXPECT_TRUE(d.complete);
}

// The widths 129 and 300 go past the 128-pixel packet limit, and the depths cover pixels of 1 to 4
// bytes.
INSTANTIATE_TEST_SUITE_P(KindsDepthsWidths, BlockCodecRoundTrip,
                         testing::Combine(testing::Values(uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(5)),
                                          testing::Values(Geometry{1, 5, 1}, Geometry{7, 3, 2},
                                                          Geometry{9, 4, 3}, Geometry{33, 2, 4},
                                                          Geometry{300, 3, 1}, Geometry{129, 2, 2})));

TEST(BlockCodecTest, EmptyGeometryWritesNothing) {
  const Bytes pixels = {1, 2, 3};
  EXPECT_TRUE(EncodeBlock(bkRunLength, pixels.data(), 0, 3, 1).empty());
  EXPECT_TRUE(EncodeBlock(bkStored, pixels.data(), 3, -1, 1).empty());
  uint8_t guard = 0xEE;
  // With no pixels to write, decoding succeeds and writes nothing, even though these three bytes
  // are not a zlib stream.
  EXPECT_TRUE(DecodeBlock(bkZlib, pixels.data(), pixels.size(), &guard, 0, 0, 4));
  EXPECT_EQ(guard, 0xEE);
}

// ---------------------------------------------------------------------- zlib

TEST(BlockCodecDeflate, IsOneZlibStreamAtTheDefaultLevel) {
  // Covers an empty input, mixed pixels and 70000 zeros.
  for (const Bytes& data : {Bytes{}, Pixels(300, 40, 3), Bytes(70000, 0)}) {
    Bytes reference(compressBound(uLong(data.size())));
    uLongf size = uLongf(reference.size());
    ASSERT_EQ(compress2(reference.data(), &size, data.data(), uLong(data.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    reference.resize(size);
    EXPECT_EQ(Deflate(data), reference) << data.size() << " bytes";
  }
}

TEST(BlockCodecDeflate, IncompressibleDataFits) {
  Bytes noise(5000);
  uint32_t state = 12345;
  // This step gives the same pseudo-random bytes on every run. Such data does not shrink, so the
  // deflated block is larger than its input and must still round-trip.
  for (uint8_t& b : noise) b = uint8_t((state = state * 1103515245u + 12345u) >> 24);
  EXPECT_EQ(Inflate(Deflate(noise)), noise);
}

TEST(BlockCodecInflate, EmptyStreamGivesNoBytes) { EXPECT_TRUE(Inflate(Deflate({})).empty()); }

TEST(BlockCodecInflate, GrowsForBlocksThatInflateFarBeyondTheirSize) {
  // One MiB of a single value deflates to under one percent of its size. Inflate therefore has to
  // grow its output buffer well beyond any guess based on the input size.
  const Bytes data = Concat({Bytes(1 << 20, 7), Pixels(50, 50, 4)});
  const Bytes block = Deflate(data);
  ASSERT_LT(block.size(), data.size() / 100);
  EXPECT_EQ(Inflate(block), data);
}

TEST(BlockCodecInflate, StopsAtTheMaximumOutput) {
  const Bytes bomb = Deflate(Bytes(8 << 20, 0));  // 8 MB of zeros in a few kB
  EXPECT_EQ(Inflate(bomb, 1000), Bytes(1000, 0));
  // A limit of 0 gives no bytes at all.
  EXPECT_TRUE(Inflate(bomb, 0).empty());
  // A limit above the content changes nothing.
  const Bytes data = Pixels(20, 20, 1);
  EXPECT_EQ(Inflate(Deflate(data), data.size() + 1), data);
}

// A zlib stream with the preset-dictionary flag, made with zlib's own calls.
Bytes StreamWithDictionary() {
  const std::string dictionary = "ombrelia ombrelia ombrelia";
  const std::string text = "ombrelia ombrelia";
  // The text is compressed against the dictionary, so inflating it without that dictionary makes
  // zlib stop with Z_NEED_DICT.
  z_stream zs{};
  EXPECT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
  deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size()));
  Bytes out(256);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = uInt(text.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  // total_out is the stream's length; the rest of the 256-byte buffer is dropped.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

struct BadStreamCase {
  const char* name;
  Bytes (*make)();
  const char* text;
};

class BlockCodecDamagedZlib : public testing::TestWithParam<BadStreamCase> {};

TEST_P(BlockCodecDamagedZlib, RaisesDecompressionErrorWithZlibsText) {
  const BadStreamCase& c = GetParam();
  const Bytes block = c.make();
  try {
    Inflate(block);
    FAIL() << "no error";
  } catch (const EZDecompressionError& e) {
    // what() must be exactly zlib's message for the error code.
    EXPECT_STREQ(e.what(), c.text);
  }
  // DecodeBlock passes the error on when it comes before the block's bytes
  // are complete (every stream here holds fewer than 64 x 64 bytes).
  Bytes destination(64 * 64);
  // Each stream here would fill the 4096-byte destination only partway, so the error is raised
  // before the pixels are complete.
  EXPECT_THROW(DecodeBlock(bkZlib, block.data(), block.size(), destination.data(), 64, 64, 1),
               EZDecompressionError);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, BlockCodecDamagedZlib,
    testing::Values(BadStreamCase{"LastBytesMissing",
                                  [] {
                                    Bytes b = Deflate(Pixels(40, 40, 1));
                                    // Dropping the last 8 bytes removes the trailer, and zlib runs
                                    // out of input.
                                    b.resize(b.size() - 8);
                                    return b;
                                  },
                                  "buffer error"},
                    BadStreamCase{"OnlyTheHeader",
                                  [] {
                                    return Bytes{0x78, 0x9C};
                                  },
                                  "buffer error"},
                    BadStreamCase{"Empty", [] { return Bytes{}; }, "buffer error"},
                    BadStreamCase{"CorruptBlockType",
                                  [] {
                                    Bytes b = Deflate(Pixels(40, 40, 1));
                                    b[2] |= 0x06;  // deflate block type 3 does not exist
                                    return b;
                                  },
                                  "data error"},
                    BadStreamCase{"WrongChecksum",
                                  [] {
                                    Bytes b = Deflate(Bytes{1, 2, 3});
                                    // The last byte is part of the stream's Adler-32 trailer, so
                                    // flipping one bit fails the checksum at the end.
                                    b.back() ^= 1;
                                    return b;
                                  },
                                  "data error"},
                    BadStreamCase{"NotZlib", [] { return Bytes{'P', 'N', 'G', 0, 0, 0, 0, 0}; },
                                  "data error"},
                    BadStreamCase{"PresetDictionary", StreamWithDictionary, "need dictionary"}),
    [](const testing::TestParamInfo<BadStreamCase>& info) { return std::string(info.param.name); });

TEST(BlockCodecZlibGeometry, ZlibBlockIsCutOrPaddedToTheGeometry) {
  const Bytes data = Pixels(10, 10, 1);
  const Bytes block = Deflate(data);
  const Decoded exact = Decode(bkZlib, block, 10, 10, 1);
  EXPECT_EQ(exact.pixels, data);
  EXPECT_TRUE(exact.complete);

  // Only 50 of the 100 inflated bytes fit, so the rest is dropped, and the block still counts as
  // complete.
  const Decoded cut = Decode(bkZlib, block, 10, 5, 1);
  EXPECT_EQ(cut.pixels, Bytes(data.begin(), data.begin() + 50));
  EXPECT_TRUE(cut.complete);

  // One row more than the stream holds: the 10 missing bytes stay zero, and the block is reported
  // incomplete.
  const Decoded padded = Decode(bkZlib, block, 10, 11, 1);
  EXPECT_EQ(padded.pixels, Concat({data, Bytes(10, 0)}));
  EXPECT_FALSE(padded.complete);

  // A bomb costs only the destination: 16 bytes out of 8 MB.
  const Decoded bomb = Decode(bkZlib, Deflate(Bytes(8 << 20, 3)), 4, 2, 2);
  // A destination of 4 by 2 pixels at 2 bytes each holds 16 bytes, and only these are inflated.
  EXPECT_EQ(bomb.pixels, Bytes(16, 3));
}

TEST(BlockCodecErrors, CarriesZlibsTextAndCode) {
  const std::pair<int, const char*> texts[] = {
      {Z_ERRNO, "file error"},         {Z_STREAM_ERROR, "stream error"},
      {Z_DATA_ERROR, "data error"},    {Z_MEM_ERROR, "insufficient memory"},
      {Z_BUF_ERROR, "buffer error"},   {Z_VERSION_ERROR, "incompatible version"},
      {Z_NEED_DICT, "need dictionary"}};
  for (const auto& [code, text] : texts) {
    // Each zlib result code maps to zlib's text, and Result() gives the code back.
    const EZCompressionError e(code);
    EXPECT_STREQ(e.what(), text);
    EXPECT_EQ(e.Result(), code);
  }
  // Both kinds are zlib errors and runtime errors to a caller.
  EXPECT_THROW(throw EZDecompressionError(Z_DATA_ERROR), EZLibError);
  EXPECT_THROW(throw EZCompressionError(Z_DATA_ERROR), std::runtime_error);
}

}  // namespace
}  // namespace ombrelia
