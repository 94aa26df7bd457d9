// Images exported to picture files and imported again come back with the
// same pixels and offsets, at every depth and in every picture format, with
// and without alpha. Libraries that keep the depth of imported pictures may
// store the picture's depth (a TGA is read at 32 bits, a 16-bit image comes
// back from PNG at 24); the colours are then the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestLibraries.h"
#include "transfers/BatchExport.h"
#include "transfers/BatchImport.h"
#include "transfers/SingleTransfer.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

enum class Alpha { None, Plane, FourthBytes };

struct Case {
  TImageType type;
  int bits;
  Alpha alpha;
};

std::vector<test::TestImage> Images(const Case& c) {
  std::vector<test::TestImage> images = test::SampleImages(5, c.bits);
  if (c.type != t_Wis) images[2].empty = true;
  for (test::TestImage& image : images) {
    const auto colour = image.pixel;
    if (c.alpha == Alpha::Plane) {
      // WZL keeps half the alpha resolution of even widths: one value
      // survives it exactly. The package keeps every value.
      if (c.type == t_Wzl)
        image.alpha = [](int, int) { return uint8_t(200); };
      else
        image.alpha = [](int x, int y) { return uint8_t(x == 0 ? 0 : 60 + 20 * y); };
      // A 32-bit picture imported with alpha carries it in its fourth bytes
      // too, as the pictures this program stores do.
      if (c.bits == 32) {
        const auto alpha = image.alpha;
        image.pixel = [colour, alpha](int x, int y) { return colour(x, y) | uint32_t(alpha(x, y)) << 24; };
      }
    } else if (c.alpha == Alpha::FourthBytes) {
      // Fourth bytes that hold alpha: 0 only where there is no colour.
      image.pixel = [colour](int x, int y) { return colour(x, y) | (x == 0 ? 0u : uint32_t(0x10 + 0x20 * y) << 24); };
    }
  }
  return images;
}

void ExpectSameImage(TGameImages& source, TGameImages& target, int32_t i, bool alphaKept) {
  SCOPED_TRACE("image " + std::to_string(i));
  int32_t sx = 0, sy = 0, tx = 0, ty = 0;
  const auto a = source.Get(i, sx, sy);
  const auto b = target.Get(i, tx, ty);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(source.GetPoint(i), target.GetPoint(i));
  ASSERT_EQ(a->Width(), b->Width());
  ASSERT_EQ(a->Height(), b->Height());
  if (a->BitCount() == b->BitCount()) {
    EXPECT_EQ(test::RawBits(*a), test::RawBits(*b));
  } else {
    for (int y = 0; y < a->Height(); ++y)
      for (int x = 0; x < a->Width(); ++x) ASSERT_EQ(a->Color(x, y), b->Color(x, y)) << x << "," << y;
  }
  const TPNGObject* alpha = AsAlphaGraphic(a.get());
  if (alpha && alphaKept) {
    const TPNGObject* back = AsAlphaGraphic(b.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(alpha->AlphaPlane(), back->AlphaPlane());
  }
}

TEST(ExportImportRoundTrip, EveryDepthAndFormat) {
  std::vector<Case> cases;
  for (TImageType type : {t_Wil, t_Wzl, t_Quilbrent})
    for (int bits : {8, 16, 24, 32}) cases.push_back({type, bits, Alpha::None});
  cases.push_back({t_Wis, 8, Alpha::None});
  cases.push_back({t_Wil, 32, Alpha::FourthBytes});
  cases.push_back({t_Wzl, 16, Alpha::Plane});
  cases.push_back({t_Quilbrent, 32, Alpha::Plane});
  cases.push_back({t_Quilbrent, 8, Alpha::Plane});

  for (const Case& c : cases) {
    for (TImageFormat format : {ifPNG, ifBMP, ifTGA}) {
      SCOPED_TRACE("type " + std::to_string(int(c.type)) + " bits " + std::to_string(c.bits) + " alpha " +
                   std::to_string(int(c.alpha)) + " format " + std::to_string(int(format)));
      TempDir dir;
      auto source = test::OpenTestLibrary(test::WriteTestLibrary(dir, "s", c.type, c.bits, Images(c)));
      const fs::path folder = dir.Path() / "pictures";
      TBatchExport exporter(*source, folder, format);
      ASSERT_TRUE(exporter.Start(0, source->ImageCount() - 1));
      ASSERT_TRUE(exporter.Finish().ok);

      auto target = test::NewTargetLibrary(dir, c.type, c.bits);
      TBatchImportOptions o;
      o.folder = folder.string();
      const TTransferResult imported = BatchImport(*target, o);
      ASSERT_TRUE(imported.ok) << imported.error;
      auto reread = test::OpenTestLibrary(target->FileName());
      ASSERT_EQ(reread->ImageCount(), source->ImageCount());
      for (int32_t i = 0; i < source->ImageCount(); ++i) ExpectSameImage(*source, *reread, i, format == ifPNG);
    }
  }
}

TEST(ExportImportRoundTrip, SingleExportAndImport) {
  for (const Case& c : {Case{t_Wil, 16, Alpha::None}, Case{t_Quilbrent, 24, Alpha::Plane}}) {
    TempDir dir;
    auto source = test::OpenTestLibrary(test::WriteTestLibrary(dir, "s", c.type, c.bits, Images(c)));
    auto target = test::NewTargetLibrary(dir, c.type, c.bits);
    for (int32_t i = 0; i < source->ImageCount(); ++i) {
      const TTransferResult exported = ExportOneImage(*source, i, dir.Path(), ifPNG);
      ASSERT_TRUE(exported.ok) << exported.error;
      auto picture = LoadSinglePicture(exported.path, *target);
      ASSERT_TRUE(picture);
      const TPoint offset = *GetImageOffset(*source, i);
      ASSERT_TRUE(ImportOnePicture(*target, *picture, i, imAppend, offset.X, offset.Y, 0).ok);
    }
    auto reread = test::OpenTestLibrary(target->FileName());
    for (int32_t i = 0; i < source->ImageCount(); ++i) ExpectSameImage(*source, *reread, i, true);
  }
}

}  // namespace
}  // namespace ombrelia
