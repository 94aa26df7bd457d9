// A range of images as an animated picture: the frames on one canvas, each
// where the animation preview puts it about the standing point, and the
// file written in the format of its extension.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/FramePlacement.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"
#include "transfers/AnimationExport.h"
#include "transfers/RangeFrames.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Composes images 1 to 5 at scales 1 and 3 and checks every canvas pixel against the same frames
// read by ReadRangeFrames and placed by PlaceFrame, so the export and the preview must agree pixel
// for pixel.
TEST(AnimationExport, FramesStandWhereThePreviewPutsThem) {
  TempDir dir;
  std::vector<test::TestImage> images = test::SampleImages(6, 16);
  // Alpha is 0 only where x + y == 2, which is (2,0), (1,1) and (0,2), and 90 elsewhere, so the
  // copy must keep the alpha of each pixel, not just the colour.
  images[3].alpha = [](int x, int y) { return uint8_t(x + y == 2 ? 0 : 90); };  // an alpha plane
  // An empty image must give a frame that is transparent over the whole canvas.
  images[4].empty = true;
  auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "walk", t_Wzl, 16, images));
  for (int scale : {1, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    // Starting at -1 shows that ComposeAnimation writes the count itself rather than leaving it
    // unchanged.
    int32_t unreadable = -1;
    const TAnimation a = ComposeAnimation(*library, 1, 5, {TAnimationFormat::WebP, 10, true, scale}, nullptr,
                                          unreadable);
    EXPECT_EQ(unreadable, 0);
    ASSERT_EQ(a.frames.size(), 5u);
    const std::vector<TRangeFrame> frames = ReadRangeFrames(*library, 1, 5, nullptr, unreadable);
    // The canvas is laid out with the same 100 * scale that PlaceFrame gets below, so both use one
    // frame geometry.
    const TFrameCanvas canvas = LayOutFrames(FrameBoxes(frames), 100 * scale);
    EXPECT_EQ(a.width, canvas.width);
    EXPECT_EQ(a.height, canvas.height);
    for (size_t f = 0; f < 5; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      // Every canvas pixel is the image's pixel at the preview's place of
      // the frame, scaled, or transparent outside it.
      const TRgbaImage& image = frames[f].image;
      const TFrameRect place = PlaceFrame(canvas.originX, canvas.originY,
                                          {image.width, image.height, frames[f].offset.X, frames[f].offset.Y},
                                          100 * scale);
      for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x) {
          // An empty image covers no pixel, even inside its place.
          const bool inside = !image.Empty() && x >= place.x && x < place.x + place.width && y >= place.y &&
                              y < place.y + place.height;
          const uint8_t* got = a.frames[f].At(x, y);
          if (!inside) {
            ASSERT_EQ(got[3], 0) << x << "," << y;
            continue;
          }
          // Integer division maps each scale x scale block back to one source pixel. At scale 3
          // with place.x 6, canvas x 13 reads source x (13 - 6) / 3 = 2.
          const uint8_t* want = image.At(int32_t((x - place.x) / scale), int32_t((y - place.y) / scale));
          ASSERT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(want, want + 4)) << x << "," << y;
        }
    }
  }
}

TEST(AnimationExport, WritesEachFormatByItsSignature) {
  TempDir dir;
  auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "w", t_Wil, 8, test::SampleImages(4, 8)));
  const struct {
    TAnimationFormat format;
    const char* name;
    std::string signature;
    size_t at;
  } cases[] = {
      {TAnimationFormat::WebP, "a.webp", "WEBP", 8},
      {TAnimationFormat::Gif, "a.gif", "GIF89a", 0},
      {TAnimationFormat::Apng, "a.png", "acTL", 37},  // right after the header chunk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The range 0..3 is inclusive, which is why done is 4.
    const TTransferResult r = ExportAnimation(*library, 0, 3, dir.File(c.name), {c.format, 12, false, 2});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.done, 4);
    const test::Bytes bytes = test::ReadFile(dir.File(c.name));
    ASSERT_GE(bytes.size(), c.at + c.signature.size());
    EXPECT_EQ(std::string(bytes.begin() + c.at, bytes.begin() + c.at + c.signature.size()), c.signature);
  }
  // A canvas too wide for WebP fails, naming the file, and writes nothing.
  std::vector<test::TestImage> far = test::SampleImages(2, 8);
  // An offset of 30000 moves image 1 so far from image 0 that the shared canvas is wider than WebP
  // allows.
  far[1].x = 30000;
  auto wide = test::OpenTestLibrary(test::WriteTestLibrary(dir, "far", t_Wil, 8, far));
  const TTransferResult r = ExportAnimation(*wide, 0, 1, dir.File("far.webp"), {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("far.webp"), std::string::npos) << r.error;
  // A failed export must not leave a partial file behind.
  EXPECT_FALSE(fs::exists(dir.File("far.webp")));
}

TEST(AnimationExport, CancelWritesNothing) {
  struct TCancelAtOnce : IProgress {
    // Cancelling at the first check means the export stops before any file is created.
    bool Cancelled() override { return true; }
  } cancel;
  TempDir dir;
  auto library = test::OpenTestLibrary(test::WriteTestLibrary(dir, "w", t_Wil, 8, test::SampleImages(3, 8)));
  const TTransferResult r = ExportAnimation(*library, 0, 2, dir.File("a.gif"), {TAnimationFormat::Gif}, &cancel);
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(fs::exists(dir.File("a.gif")));
}

}  // namespace
}  // namespace ombrelia
