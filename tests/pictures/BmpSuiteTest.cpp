// Conformance of the BMP reader on BMP Suite: every g/ file decodes with its
// size, stored depth and palette size and shows the same picture as
// g/rgb24.bmp; the b/ files are refused except the pinned few damaged only in
// fields a reader may ignore; q/ and x/ are pinned file by file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "PictureTestUtil.h"
#include "core/FileStream.h"
#include "pictures/BmpCodec.h"
#include "pictures/ImageFormat.h"

namespace ombrelia::test {
namespace {

namespace fs = std::filesystem;

fs::path Suite(const std::string& folder) { return CorpusDir("bmpsuite") / folder; }

// Luminance averaged over a 16 x 8 grid of blocks laid over the picture, so
// that pictures of other sizes, fewer colours or dithering can be compared.
std::vector<double> BlockLuminance(const TDIB& p) {
  constexpr int kBX = 16, kBY = 8;
  std::vector<double> sum(kBX * kBY, 0), count(kBX * kBY, 0);
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      const TRGB c = p.Color(x, y);
      const size_t b = size_t(y * kBY / p.Height() * kBX + x * kBX / p.Width());
      sum[b] += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
      count[b] += 1;
    }
  }
  for (size_t i = 0; i < sum.size(); ++i) sum[i] /= count[i];
  return sum;
}

// Pearson correlation of the block luminances: 1 for the same picture (also in
// other colours), far lower for a picture turned or mirrored.
double Resemblance(const TDIB& a, const TDIB& b) {
  const std::vector<double> u = BlockLuminance(a), v = BlockLuminance(b);
  double mu = 0, mv = 0;
  for (size_t i = 0; i < u.size(); ++i) mu += u[i], mv += v[i];
  mu /= double(u.size());
  mv /= double(v.size());
  double uv = 0, uu = 0, vv = 0;
  for (size_t i = 0; i < u.size(); ++i) {
    uv += (u[i] - mu) * (v[i] - mv);
    uu += (u[i] - mu) * (u[i] - mu);
    vv += (v[i] - mv) * (v[i] - mv);
  }
  return uv / std::sqrt(uu * vv);
}

// The largest channel difference between two pictures of one size.
int MaxDifference(const TDIB& a, const TDIB& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const TRGB p = a.Color(x, y), q = b.Color(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  }
  return worst;
}

struct Decoded {
  bool Ok = false;
  TDIB Picture;
  TBmpInfo Info;
};

Decoded Decode(const fs::path& file) {
  Decoded d;
  d.Ok = DecodeBmp(ReadWholeFile(file), d.Picture, &d.Info);
  return d;
}

struct GoodCase {
  const char* Name;
  int Width, Height, StoredBits, PaletteSize;
  const char* SameAs;  // a g/ file whose colours it has pixel for pixel (within Tolerance)
  int Tolerance;
};

const GoodCase kGood[] = {
    {"pal1", 127, 64, 1, 2, nullptr, 0},
    {"pal1bg", 127, 64, 1, 2, nullptr, 0},
    {"pal1wb", 127, 64, 1, 2, "pal1", 0},
    {"pal4", 127, 64, 4, 12, nullptr, 0},
    {"pal4gs", 127, 64, 4, 12, nullptr, 0},
    {"pal4rle", 127, 64, 4, 12, "pal4", 0},
    {"pal8", 127, 64, 8, 252, nullptr, 0},
    {"pal8-0", 127, 64, 8, 256, "pal8", 0},
    {"pal8gs", 127, 64, 8, 252, nullptr, 0},
    {"pal8nonsquare", 127, 32, 8, 252, nullptr, 0},
    {"pal8os2", 127, 64, 8, 256, "pal8", 0},
    {"pal8rle", 127, 64, 8, 252, "pal8", 0},
    {"pal8topdown", 127, 64, 8, 252, "pal8", 0},
    {"pal8v4", 127, 64, 8, 252, "pal8", 0},
    {"pal8v5", 127, 64, 8, 252, "pal8", 0},
    {"pal8w124", 124, 61, 8, 252, nullptr, 0},
    {"pal8w125", 125, 62, 8, 252, nullptr, 0},
    {"pal8w126", 126, 63, 8, 252, nullptr, 0},
    // 16 bits hold 5 (or 6) bits per channel: within one 5-bit step.
    {"rgb16", 127, 64, 16, 0, "rgb24", 8},
    {"rgb16bfdef", 127, 64, 16, 0, "rgb24", 8},
    {"rgb16-565", 127, 64, 16, 0, "rgb24", 8},
    {"rgb16-565pal", 127, 64, 16, 0, "rgb24", 8},
    {"rgb24", 127, 64, 24, 0, nullptr, 0},
    {"rgb24pal", 127, 64, 24, 0, "rgb24", 0},
    {"rgb32", 127, 64, 32, 0, "rgb24", 0},
    {"rgb32bf", 127, 64, 32, 0, "rgb24", 0},
    {"rgb32bfdef", 127, 64, 32, 0, "rgb24", 0},
};

TEST(BmpSuite, GoodFilesDecodeToTheSamePicture) {
  EXPECT_EQ(FilesIn(Suite("g"), ".bmp").size(), std::size(kGood));
  const Decoded rgb24 = Decode(Suite("g") / "rgb24.bmp");
  ASSERT_TRUE(rgb24.Ok);
  for (const GoodCase& c : kGood) {
    SCOPED_TRACE(c.Name);
    const Decoded d = Decode(Suite("g") / (std::string(c.Name) + ".bmp"));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Picture.Width(), c.Width);
    EXPECT_EQ(d.Picture.Height(), c.Height);
    EXPECT_EQ(d.Info.StoredBitCount, c.StoredBits);
    EXPECT_EQ(d.Picture.BitCount(), std::max(c.StoredBits, 8));
    EXPECT_EQ(d.Info.PaletteSize, c.PaletteSize);
    EXPECT_GT(Resemblance(d.Picture, rgb24.Picture), 0.85);
    if (c.SameAs) {
      const Decoded other = Decode(Suite("g") / (std::string(c.SameAs) + ".bmp"));
      EXPECT_LE(MaxDifference(d.Picture, other.Picture), c.Tolerance);
    }
  }
  // The resemblance measure tells a turned picture apart.
  TDIB turned = rgb24.Picture;
  for (int y = 0; y < turned.Height(); ++y) {
    std::copy(rgb24.Picture.ScanLine(y), rgb24.Picture.ScanLine(y) + turned.RowBytes(),
              turned.ScanLine(turned.Height() - 1 - y));
  }
  EXPECT_LT(Resemblance(turned, rgb24.Picture), 0.6);
}

TEST(BmpSuite, GoodFilesLoadThroughThePublicCall) {
  for (const fs::path& file : FilesIn(Suite("g"), ".bmp")) {
    TDIB picture;
    EXPECT_TRUE(LoadImageFile(file, picture, ifAuto)) << file.filename();
  }
}

// Damaged only in fields this reader does not use (densities, the file size
// field) or with indices past the palette, which show as black.
const std::set<std::string> kDecodedBadFiles = {"baddens1", "baddens2", "badfilesize", "pal8badindex"};

TEST(BmpSuite, BadFilesAreRefusedExceptThePinnedOnes) {
  const auto files = FilesIn(Suite("b"), ".bmp");
  EXPECT_EQ(files.size(), 20u);
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    SCOPED_TRACE(name);
    TDIB picture;
    EXPECT_EQ(LoadImageFile(file, picture, ifBMP), kDecodedBadFiles.contains(name));
  }
}

// q/: the decision per file. Refused: Huffman 1D, OS/2 RLE24, embedded JPEG
// and PNG, 64 bits per pixel. Decoded files that show the picture exactly
// (or within the precision of their masks) name their counterpart.
struct QuestionableCase {
  const char* Name;
  bool Decodes;
  const char* SameAs;  // in g/
  int Tolerance;
};

const QuestionableCase kQuestionable[] = {
    {"pal1huffmsb", false, nullptr, 0},   {"pal1p1", true, nullptr, 0},
    {"pal2", true, nullptr, 0},           {"pal2color", true, nullptr, 0},
    {"pal4rlecut", true, nullptr, 0},     {"pal4rletrns", true, nullptr, 0},
    {"pal8offs", true, "pal8", 0},        {"pal8os2-hs", true, "pal8", 0},
    {"pal8os2-sz", true, "pal8", 0},      {"pal8os2sp", true, "pal8", 0},
    {"pal8os2v2", true, "pal8", 0},       {"pal8os2v2-16", true, "pal8", 0},
    {"pal8os2v2-40sz", true, "pal8", 0},  {"pal8os2v2-sz", true, "pal8", 0},
    {"pal8oversizepal", true, "pal8", 0}, {"pal8rlecut", true, nullptr, 0},
    {"pal8rletrns", true, nullptr, 0},    {"rgb16-231", true, nullptr, 0},
    {"rgb16-3103", true, nullptr, 0},     {"rgb16faketrns", true, "rgb24", 8},
    {"rgb24jpeg", false, nullptr, 0},     {"rgb24largepal", true, "rgb24", 0},
    {"rgb24lprof", true, "rgb24", 0},     {"rgb24png", false, nullptr, 0},
    {"rgb24prof", true, "rgb24", 0},      {"rgb24prof2", true, nullptr, 0},
    {"rgb24rle24", false, nullptr, 0},    {"rgb32-111110", true, "rgb24", 2},
    {"rgb32-7187", true, "rgb24", 2},     {"rgb32-xbgr", true, "rgb24", 0},
    {"rgb32fakealpha", true, "rgb24", 0}, {"rgb32h52", true, "rgb24", 0},
    {"rgba16-1924", true, nullptr, 0},    {"rgba16-4444", true, nullptr, 0},
    {"rgba16-5551", true, "rgb24", 8},    {"rgba32-1", true, nullptr, 0},
    {"rgba32-1010102", true, nullptr, 0}, {"rgba32-2", true, nullptr, 0},
    {"rgba32-61754", true, nullptr, 0},   {"rgba32-81284", true, nullptr, 0},
    {"rgba32abf", true, nullptr, 0},      {"rgba32h56", true, nullptr, 0},
    {"rgba64", false, nullptr, 0},
};

TEST(BmpSuite, QuestionableFilesArePinned) {
  EXPECT_EQ(FilesIn(Suite("q"), ".bmp").size(), std::size(kQuestionable));
  for (const QuestionableCase& c : kQuestionable) {
    SCOPED_TRACE(c.Name);
    const Decoded d = Decode(Suite("q") / (std::string(c.Name) + ".bmp"));
    ASSERT_EQ(d.Ok, c.Decodes);
    if (d.Ok) {
      EXPECT_EQ(d.Picture.Width(), 127);
      EXPECT_EQ(d.Picture.Height(), 64);
    }
    if (c.SameAs) {
      const Decoded other = Decode(Suite("g") / (std::string(c.SameAs) + ".bmp"));
      EXPECT_LE(MaxDifference(d.Picture, other.Picture), c.Tolerance);
    }
  }
}

TEST(BmpSuite, BitmapArrayContainerIsRefused) {
  TDIB picture;
  EXPECT_FALSE(LoadImageFile(Suite("x") / "ba-bm.bmp", picture, ifBMP));
}

}  // namespace
}  // namespace ombrelia::test
