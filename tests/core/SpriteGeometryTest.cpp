// The geometry shared by the animation preview, the animated pictures and
// the sprite sheets: frames placed about the standing point on one canvas,
// frames packed onto a sheet, and an image's pixels with their transparency.
#include <gtest/gtest.h>

#include "core/FramePlacement.h"
#include "core/RgbaImage.h"
#include "core/SheetPacking.h"

namespace ombrelia {
namespace {

TEST(FramePlacement, CanvasCoversEveryFrameWithTheStandingPointFixed) {
  // A figure 10 x 20 standing on its feet (offset -5,-20), a shadow to the
  // right and below, an empty frame, and one far up and left.
  const std::vector<TFrameBox> boxes = {{10, 20, -5, -20}, {6, 2, 3, 1}, {0, 0, 100, 100}, {4, 4, -30, -40}};
  const TFrameCanvas canvas = LayOutFrames(boxes, 100);
  EXPECT_EQ(canvas.width, 39);   // from x -30 to 9
  EXPECT_EQ(canvas.height, 43);  // from y -40 to 3
  EXPECT_EQ(canvas.originX, 30);
  EXPECT_EQ(canvas.originY, 40);
  EXPECT_EQ(canvas.frames[0], (TFrameRect{25, 20, 10, 20}));
  EXPECT_EQ(canvas.frames[1], (TFrameRect{33, 41, 6, 2}));
  EXPECT_TRUE(canvas.frames[2].Empty());  // an empty frame takes no room
  EXPECT_EQ(canvas.frames[3], (TFrameRect{0, 0, 4, 4}));
  // Each frame's corner lies at its offset from the standing point.
  for (size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(canvas.frames[i].x - canvas.originX, boxes[i].offsetX);
    EXPECT_EQ(canvas.frames[i].y - canvas.originY, boxes[i].offsetY);
  }
}

TEST(FramePlacement, ScalingKeepsOffsetsAboutTheStandingPoint) {
  const std::vector<TFrameBox> boxes = {{10, 20, -5, -20}, {3, 3, 1, -1}};
  const TFrameCanvas twice = LayOutFrames(boxes, 200);
  EXPECT_EQ(twice.frames[0], (TFrameRect{0, 0, 20, 40}));
  EXPECT_EQ(twice.frames[1], (TFrameRect{12, 38, 6, 6}));
  EXPECT_EQ(twice.width, 20);
  EXPECT_EQ(twice.height, 44);
  // A half rounds away from the standing point on both sides, and a
  // length never rounds to nothing.
  EXPECT_EQ(PlaceFrame(0, 0, {3, 1, -3, 3}, 50), (TFrameRect{-2, 2, 2, 1}));
}

TEST(FramePlacement, NothingToDrawGivesOnePixel) {
  const std::vector<TFrameBox> boxes = {{0, 0, 5, 5}};
  const TFrameCanvas canvas = LayOutFrames(boxes, 100);
  EXPECT_EQ(canvas.width, 1);
  EXPECT_EQ(canvas.height, 1);
  EXPECT_EQ(LayOutFrames({}, 100).frames.size(), 0u);
}

bool Overlap(const std::pair<int64_t, int64_t>& a, TSheetSize sa, const std::pair<int64_t, int64_t>& b,
             TSheetSize sb, int pad) {
  return a.first < b.first + sb.width + pad && b.first < a.first + sa.width + pad &&
         a.second < b.second + sb.height + pad && b.second < a.second + sa.height + pad;
}

TEST(SheetPacking, FramesLieInsideApartAndWithinTheWidth) {
  struct Case {
    std::vector<TSheetSize> sizes;
    int padding, maxWidth;
  };
  const std::vector<Case> cases = {
      {{{10, 20}, {12, 18}, {10, 20}, {8, 25}, {30, 5}, {0, 0}, {9, 9}}, 0, 0},
      {{{10, 20}, {12, 18}, {10, 20}, {8, 25}, {30, 5}, {0, 0}, {9, 9}}, 3, 32},
      {{{64, 4}, {1, 1}, {70, 2}}, 1, 50},  // wider than the limit: a shelf of its own
  };
  for (const Case& c : cases) {
    const TSheetLayout layout = PackShelves(c.sizes, c.padding, c.maxWidth);
    int64_t widest = 0;
    for (const TSheetSize& s : c.sizes) widest = std::max<int64_t>(widest, s.width);
    if (c.maxWidth > 0) {
      EXPECT_LE(layout.width, std::max<int64_t>(c.maxWidth, widest));
    }
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      if (c.sizes[i].width == 0) continue;
      EXPECT_LE(layout.places[i].first + c.sizes[i].width, layout.width);
      EXPECT_LE(layout.places[i].second + c.sizes[i].height, layout.height);
      for (size_t j = i + 1; j < c.sizes.size(); ++j) {
        if (c.sizes[j].width > 0) {
          EXPECT_FALSE(Overlap(layout.places[i], c.sizes[i], layout.places[j], c.sizes[j], c.padding))
              << i << " and " << j;
        }
      }
    }
  }
  const TSheetLayout none = PackShelves(std::vector<TSheetSize>{{0, 0}}, 2, 0);
  EXPECT_EQ(none.width, 1);
  EXPECT_EQ(none.height, 1);
}

TEST(RgbaImage, TransparencyFollowsTheLibraryRules) {
  // 8 bits: index 0 is the transparent colour, whatever colour it shows.
  TDIB indexed(2, 1, 8);
  indexed.ColorTable()[0] = {10, 20, 30, 0};
  indexed.ColorTable()[7] = {1, 2, 3, 0};
  indexed.SetPixel(1, 0, 7);
  const TRgbaImage a = GraphicToRgba(indexed);
  EXPECT_EQ(std::vector<uint8_t>(a.pixels), (std::vector<uint8_t>{30, 20, 10, 0, 3, 2, 1, 255}));

  // 32 bits with alpha in the fourth bytes: taken, but a coloured pixel with
  // a fourth byte of 0 stays visible.
  TDIB fourth(3, 1, 32);
  fourth.SetPixel(0, 0, 0x80102030);
  fourth.SetPixel(1, 0, 0x00102030);
  const TRgbaImage b = GraphicToRgba(fourth);
  EXPECT_EQ(b.pixels[3], 0x80);
  EXPECT_EQ(b.pixels[7], 0xFF);
  EXPECT_EQ(b.pixels[11], 0);

  // An alpha plane wins over everything, raw 0 included.
  TPNGObject plane(TDIB(2, 1, 16));
  plane.SetPixel(1, 0, 0xFFFF);
  plane.SetAlpha(0, 0, 77);
  plane.SetAlpha(1, 0, 0);
  const TRgbaImage c = GraphicToRgba(plane);
  EXPECT_EQ(c.pixels[3], 77);
  EXPECT_EQ(c.pixels[7], 0);
  EXPECT_EQ(c.pixels[4], 0xFF);

  // Back to a bitmap: blue, green, red, alpha.
  const TDIB back = RgbaToDib(b);
  EXPECT_EQ(back.Pixel(0, 0), 0x80102030u);
}

TEST(RgbaImage, DrawScaledRepeatsPixelsAndClips) {
  TRgbaImage source(2, 1);
  source.pixels = {1, 1, 1, 255, 2, 2, 2, 255};
  TRgbaImage target(5, 3);
  DrawScaled(target, source, {1, 1, 6, 2});  // three times as wide, twice as high, cut at the right edge
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint8_t expected = y == 0 || x == 0 ? 0 : x <= 3 ? 1 : 2;
      EXPECT_EQ(target.At(x, y)[0], expected) << x << "," << y;
    }
}

}  // namespace
}  // namespace ombrelia
