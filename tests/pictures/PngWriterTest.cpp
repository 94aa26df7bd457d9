// The PNG files we write are read by other decoders as the pixels we wrote:
// libpng's own reader and the independent reference decoder, over the
// pictures of PngSuite and over sprites of every depth, filtered and
// unfiltered. Every file also passes the strict checks of the whole file
// (every chunk's CRC up to IEND, the order of the chunks, the zlib stream),
// which reading the pixels alone never reaches.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "PictureTestUtil.h"
#include "PngReference.h"
#include "core/Dib.h"
#include "pictures/ImageFormat.h"
#include "pictures/PngCodec.h"
#include "support/PngFileChecks.h"

namespace ombrelia::test {
namespace {

namespace fs = std::filesystem;

// The file decoded by libpng's simplified reader to red, green, blue, alpha.
std::vector<uint8_t> LibpngRgba(const std::vector<uint8_t>& file, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    error = image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return {};
  }
  return rgba;
}

// Encodes the picture and checks that both decoders see its colours (and at
// 32 bits its fourth bytes as alpha).
void ExpectReadBack(const TDIB& picture) {
  std::vector<uint8_t> file;
  ASSERT_TRUE(EncodePng(picture, file));
  EXPECT_EQ(PngChunkProblem(file), "");
  EXPECT_EQ(StrictLibpngProblem(file), "");
  const std::vector<uint8_t> expected = RgbaOf(picture);
  const uint32_t width = uint32_t(picture.Width());

  std::string error;
  const std::vector<uint8_t> byLibpng = LibpngRgba(file, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(FirstDifference(byLibpng, expected, width), "") << "libpng";

  const auto reference = DecodeReferencePng(file);
  ASSERT_TRUE(reference) << "the reference decoder refused the file";
  EXPECT_EQ(reference->ColorType, picture.BitCount() == 8 ? 3 : picture.BitCount() == 32 ? 6 : 2);
  EXPECT_EQ(FirstDifference(reference->Rgba, expected, width), "") << "reference decoder";
}

TEST(PngWriter, PngSuitePicturesReadBackThroughOtherDecoders) {
  int written = 0;
  for (const fs::path& file : FilesIn(CorpusDir("pngsuite"), ".png")) {
    TDIB picture;
    if (!LoadImageFile(file, picture, ifPNG)) continue;  // the corrupt x* files
    SCOPED_TRACE(file.filename().string());
    ExpectReadBack(picture);
    ++written;
  }
  EXPECT_EQ(written, 162);
}

// A sprite as the libraries hold them: a transparent (raw 0) background and
// a body of either a few colours (written unfiltered) or noise over a
// gradient (written with the Paeth filter).
TDIB Sprite(int width, int height, int bitCount, bool fewColours) {
  TDIB p(width, height, bitCount);
  uint32_t seed = uint32_t(width * 977 + height * 131 + bitCount * 7 + (fewColours ? 1 : 0));
  const uint32_t mask = bitCount == 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
  const uint32_t palette[5] = {0x00F81F20u, 0x12345678u, 0xFF00FF00u, 0x80808080u, 0x0000FFFFu};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const bool inside = (x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) <
                          (width * width + height * height) / 8;
      uint32_t value = 0;
      if (inside) value = fewColours ? palette[seed >> 29 & 3] : uint32_t(x * 0x010203 + y * 0x030201) + (seed >> 27);
      p.SetPixel(x, y, value & mask);
    }
  }
  if (bitCount == 8) {
    for (size_t i = 0; i < 256; ++i) p.ColorTable()[i] = {uint8_t(i), uint8_t(i * 5), uint8_t(255 - i), 0};
  }
  return p;
}

TEST(PngWriter, SpritesOfEveryDepthReadBackThroughOtherDecoders) {
  for (int bitCount : {8, 16, 24, 32}) {
    for (bool fewColours : {true, false}) {
      // Up to the widest row a library image can have (its width is a signed 16-bit number).
      for (auto [width, height] : {std::pair{1, 1}, {1, 9}, {7, 1}, {13, 11}, {250, 97}, {300, 200}, {32767, 2}}) {
        SCOPED_TRACE(std::to_string(bitCount) + " bits, " + (fewColours ? "few colours, " : "many colours, ") +
                     std::to_string(width) + "x" + std::to_string(height));
        ExpectReadBack(Sprite(width, height, bitCount, fewColours));
      }
    }
  }
}

}  // namespace
}  // namespace ombrelia::test
