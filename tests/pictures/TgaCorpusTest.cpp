// Conformance of the TGA reader and writer on the public TGA files: the
// truecolour files decode to their reference pictures, every other kind and
// every malformed file is refused, and what the writer makes of each decoded
// file reads back unchanged.
#include <gtest/gtest.h>

#include <set>

#include "PictureTestUtil.h"
#include "core/FileStream.h"
#include "pictures/ImageFormat.h"
#include "pictures/PngCodec.h"
#include "support/TempDir.h"

namespace ombrelia::test {
namespace {

namespace fs = std::filesystem;

struct DecodeCase {
  const char* File;       // below tga/
  const char* Reference;  // PNG below tga/, or nullptr
  int Width, Height;
  int BitCount;    // as read: 32 whenever the picture had to be turned or mirrored
  bool HasAlpha;   // 32 bits in the file: the fourth byte is the alpha of the reference
};

const DecodeCase kDecoded[] = {
    {"pillow/200x32_rgb_bl_raw.tga", "pillow/200x32_rgb.png", 200, 32, 32, false},
    {"pillow/200x32_rgb_bl_rle.tga", "pillow/200x32_rgb.png", 200, 32, 32, false},
    {"pillow/200x32_rgb_tl_raw.tga", "pillow/200x32_rgb.png", 200, 32, 24, false},
    {"pillow/200x32_rgb_tl_rle.tga", "pillow/200x32_rgb.png", 200, 32, 24, false},
    {"pillow/200x32_rgba_bl_raw.tga", "pillow/200x32_rgba.png", 200, 32, 32, true},
    {"pillow/200x32_rgba_bl_rle.tga", "pillow/200x32_rgba.png", 200, 32, 32, true},
    {"pillow/200x32_rgba_tl_raw.tga", "pillow/200x32_rgba.png", 200, 32, 32, true},
    {"pillow/200x32_rgba_tl_rle.tga", "pillow/200x32_rgba.png", 200, 32, 32, true},
    {"pillow/tga_id_field.tga", nullptr, 100, 100, 32, false},
    {"image-rs/top_left.tga", "image-rs/reference/top_left.tga.png", 75, 70, 32, true},
    {"image-rs/bottom_left.tga", "image-rs/reference/bottom_left.tga.png", 75, 70, 32, true},
    // Right-hand origins are mirrored.
    {"image-rs/top_right.tga", "image-rs/reference/top_right.tga.png", 75, 70, 32, true},
    {"image-rs/bottom_right.tga", "image-rs/reference/bottom_right.tga.png", 75, 70, 32, true},
};

// Kinds outside truecolour at 24 and 32 bits: greyscale, colour-mapped,
// 16-bit truecolour.
const char* const kUnsupported[] = {
    "pillow/1x1_l_bl_raw.tga",   "pillow/1x1_l_bl_rle.tga",          "pillow/1x1_l_tl_raw.tga",
    "pillow/1x1_l_tl_rle.tga",   "pillow/200x32_l_bl_raw.tga",       "pillow/200x32_l_bl_rle.tga",
    "pillow/200x32_l_tl_raw.tga", "pillow/200x32_l_tl_rle.tga",      "pillow/200x32_la_bl_raw.tga",
    "pillow/200x32_la_bl_rle.tga", "pillow/200x32_la_tl_raw.tga",    "pillow/200x32_la_tl_rle.tga",
    "pillow/la.tga",             "pillow/cross_scan_line.tga",       "pillow/200x32_p_bl_raw.tga",
    "pillow/200x32_p_bl_rle.tga", "pillow/200x32_p_tl_raw.tga",      "pillow/200x32_p_tl_rle.tga",
    "pillow/200x32_p_bl_raw_origin.tga", "pillow/rgba16.tga",        "image-rs/b5-attrib.tga",
    "image-rs/b5-noattrib.tga",  "image-rs/b5-unused-cmap.tga",      "image-rs/b5-cmap.tga",
    "image-rs/cmap_offset.tga",
};

const char* const kMalformed[] = {
    "pillow/p_8.tga",
    "pillow/cross_scan_line_truncated.tga",
    "image-rs/regression/bad-color-map.tga",
    "image-rs/regression/flip-zero-height.tga",
    "image-rs/regression/flip-zero-height2.tga",
    "image-rs/regression/orientation-zero-width.tga",
    "image-rs/regression/overfull-image.tga",
    "image-rs/regression/sixteen-bit-gray-colormap.tga",
    "image-rs/regression/sixteen-bit-gray-colormap2.tga",
    "image-rs/regression/slice-copy-length.tga",
};

fs::path Tga(const std::string& file) { return CorpusDir("tga") / file; }

// Colours equal, and the alpha too when the file carries it.
void ExpectSamePicture(const TDIB& a, const TDIB& b, bool compareAlpha) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      ASSERT_EQ(a.Color(x, y), b.Color(x, y)) << "pixel " << x << ", " << y;
      if (compareAlpha) {
        ASSERT_EQ(a.Pixel(x, y) >> 24, b.Pixel(x, y) >> 24) << "alpha " << x << ", " << y;
      }
    }
  }
}

TEST(TgaCorpus, TruecolourFilesMatchTheirReferences) {
  for (const DecodeCase& c : kDecoded) {
    SCOPED_TRACE(c.File);
    TDIB picture;
    ASSERT_TRUE(LoadImageFile(Tga(c.File), picture, ifTGA));
    EXPECT_EQ(picture.Width(), c.Width);
    EXPECT_EQ(picture.Height(), c.Height);
    EXPECT_EQ(picture.BitCount(), c.BitCount);
    if (!c.Reference) continue;
    TDIB reference;
    ASSERT_TRUE(DecodePng(ReadWholeFile(Tga(c.Reference)), reference));
    ASSERT_EQ(reference.BitCount() == 32, c.HasAlpha);
    ExpectSamePicture(picture, reference, c.HasAlpha);
  }
}

TEST(TgaCorpus, EveryOtherFileIsRefused) {
  std::set<fs::path> listed;
  for (const DecodeCase& c : kDecoded) listed.insert(Tga(c.File));
  auto refuse = [&](const char* file) {
    SCOPED_TRACE(file);
    TDIB picture(2, 2, 24);
    EXPECT_FALSE(LoadImageFile(Tga(file), picture, ifAuto));
    EXPECT_EQ(picture.Width(), 2);  // left as it was
    listed.insert(Tga(file));
  };
  for (const char* file : kUnsupported) refuse(file);
  for (const char* file : kMalformed) refuse(file);
  // The lists cover the whole corpus.
  size_t total = 0;
  for (const char* folder : {"pillow", "image-rs", "image-rs/regression"}) {
    for (const fs::path& file : FilesIn(Tga(folder), ".tga")) {
      EXPECT_TRUE(listed.contains(file)) << file;
      ++total;
    }
  }
  EXPECT_EQ(total, listed.size());
}

// Our writer's files (run-length, rows from the bottom, descriptor 0) read
// back to the same pixels; reading turns them, so they come back at 32 bits,
// the fourth bytes 0 for a 24-bit picture.
TEST(TgaCorpus, WrittenFilesReadBackUnchanged) {
  TempDir dir;
  for (const DecodeCase& c : kDecoded) {
    SCOPED_TRACE(c.File);
    TDIB picture, again;
    ASSERT_TRUE(LoadImageFile(Tga(c.File), picture, ifTGA));
    const std::string out = dir.File("out.tga");
    ASSERT_TRUE(SaveImageFile(out, picture, ifAuto));
    const std::vector<uint8_t> bytes = ReadWholeFile(out);
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(bytes[2], 10);  // run-length truecolour
    EXPECT_EQ(bytes[16], picture.BitCount());
    EXPECT_EQ(bytes[17], 0);  // first row is the bottom row
    ASSERT_TRUE(LoadImageFile(out, again, ifTGA));
    EXPECT_EQ(again.BitCount(), 32);
    ExpectSamePicture(again, picture, picture.BitCount() == 32);
  }
}

}  // namespace
}  // namespace ombrelia::test
