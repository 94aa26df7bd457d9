// Sprite sheets: a range packed into a PNG with its JSON atlas, and the
// frames of a sheet imported again with the offsets of their pivots.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/RgbaImage.h"
#include "pictures/PngCodec.h"
#include "support/Bytes.h"
#include "support/PngFileChecks.h"
#include "support/TestLibraries.h"
#include "transfers/BatchImport.h"
#include "transfers/SpriteSheet.h"

namespace ombrelia {
namespace {

using test::TempDir;
using Json = nlohmann::json;

// What an image shows: its pixels with their transparency, the colour of
// invisible pixels left out (an import clears it).
TRgbaImage Shown(const TGameImages& library, int32_t i) {
  int32_t x = 0, y = 0;
  const auto graphic = library.Get(i, x, y);
  // A missing graphic gives an empty image, so two missing slots compare equal.
  if (!graphic) return {};
  TRgbaImage image = GraphicToRgba(*graphic);
  // Pixels are four bytes each with alpha last; clearing the colour of invisible pixels lets a
  // source that keeps colour under them match the import.
  for (size_t p = 0; p < image.pixels.size(); p += 4)
    if (image.pixels[p + 3] == 0) image.pixels[p] = image.pixels[p + 1] = image.pixels[p + 2] = 0;
  return image;
}

std::string Text(const std::string& path) {
  const test::Bytes bytes = test::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

TEST(SpriteSheet, ExportedAndImportedBackGivesTheSameImages) {
  struct Case {
    TImageType type;
    int bits;
    bool alphaPlane;
  };
  // The cases cover palette WIL and WIS, 16-bit WZL and a 32-bit package with alpha planes, and a
  // 24-bit WIL.
  for (const Case& c : {Case{t_Wil, 8, false}, Case{t_Wis, 8, false}, Case{t_Wzl, 16, true},
                        Case{t_Quilbrent, 32, true}, Case{t_Wil, 24, false}}) {
    SCOPED_TRACE("type " + std::to_string(int(c.type)) + " bits " + std::to_string(c.bits));
    TempDir dir;
    std::vector<test::TestImage> images = test::SampleImages(6, c.bits);
    if (c.alphaPlane)
      for (test::TestImage& image : images)  // WZL keeps one alpha value exactly
        image.alpha = [c](int x, int y) { return uint8_t(c.type == t_Wzl ? 200 : x == 0 ? 0 : 60 + 20 * y); };
    auto source = test::OpenTestLibrary(test::WriteTestLibrary(dir, "s", c.type, c.bits, images));
    for (TAtlasForm form : {TAtlasForm::Hash, TAtlasForm::Array}) {
      const std::string png = dir.File(form == TAtlasForm::Hash ? "hash.png" : "array.png");
      // The range 1 to 5 is inclusive, so five frames are exported.
      const TTransferResult exported = ExportSpriteSheet(*source, 1, 5, png, {form, 2, 20});
      ASSERT_TRUE(exported.ok) << exported.error;
      EXPECT_EQ(exported.done, 5);

      TempDir targetDir;
      auto target = test::NewTargetLibrary(targetDir, c.type, c.bits);
      TBatchImportOptions o;
      // The import is given the atlas path that AtlasPathOf derives from the PNG, not the PNG
      // itself.
      o.sheet = AtlasPathOf(png).string();
      const TTransferResult imported = BatchImport(*target, o);
      ASSERT_TRUE(imported.ok) << imported.error;
      auto reread = test::OpenTestLibrary(target->FileName());
      ASSERT_EQ(reread->ImageCount(), 5);
      for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        // Image i of the import matches source image i + 1, because the export started at image 1.
        EXPECT_EQ(reread->GetPoint(i), source->GetPoint(i + 1));
        EXPECT_EQ(Shown(*reread, i), Shown(*source, i + 1));
      }
    }
  }
}

// The hash form as the engines' importers expect it: the keys they read,
// of the types they read, and a sheet of the size the atlas gives.
TEST(SpriteSheet, AtlasFollowsTheHashForm) {
  TempDir dir;
  auto source = test::OpenTestLibrary(test::WriteTestLibrary(dir, "s", t_Wil, 8, test::SampleImages(14, 8)));
  const std::string png = dir.File("walk.png");
  // Default options give the hash form, since frames must be an object below.
  ASSERT_TRUE(ExportSpriteSheet(*source, 10, 13, png, {}).ok);
  const Json atlas = Json::parse(Text(AtlasPathOf(png).string()));

  // An ASSERT inside this lambda only returns from the lambda, so the test continues to the next
  // key.
  auto rect = [](const Json& j, std::initializer_list<const char*> keys) {
    ASSERT_TRUE(j.is_object());
    for (const char* key : keys) EXPECT_TRUE(j.contains(key) && j[key].is_number_integer()) << key;
  };
  ASSERT_TRUE(atlas["frames"].is_object());
  std::vector<std::string> names;
  for (const auto& [name, frame] : atlas["frames"].items()) {
    SCOPED_TRACE(name);
    names.push_back(name);
    rect(frame["frame"], {"x", "y", "w", "h"});
    rect(frame["spriteSourceSize"], {"x", "y", "w", "h"});
    rect(frame["sourceSize"], {"w", "h"});
    EXPECT_TRUE(frame["rotated"].is_boolean());
    EXPECT_TRUE(frame["trimmed"].is_boolean());
    EXPECT_TRUE(frame["pivot"]["x"].is_number() && frame["pivot"]["y"].is_number());
  }
  // Keys are five-digit image numbers for the inclusive range 10 to 13; nlohmann::json keeps
  // object keys sorted, so they come out in this order.
  EXPECT_EQ(names, (std::vector<std::string>{"00010", "00011", "00012", "00013"}));
  // Image 12, 4 x 3, lies at (-7 + 36, 20 - 60) from its standing point.
  const Json& f12 = atlas["frames"]["00012"];
  // The pivot is minus the offset divided by the size: x = -29 / 4 and y = 40 / 3 for the 4 x 3
  // image at (29, -40).
  EXPECT_DOUBLE_EQ(f12["pivot"]["x"].get<double>(), -29.0 / 4);
  EXPECT_DOUBLE_EQ(f12["pivot"]["y"].get<double>(), 40.0 / 3);

  const Json& meta = atlas["meta"];
  for (const char* key : {"app", "image", "format", "library", "range"})
    EXPECT_TRUE(meta[key].is_string()) << key;
  rect(meta["size"], {"w", "h"});
  EXPECT_EQ(meta["image"], "walk.png");
  EXPECT_EQ(meta["range"], "10-13");
  // An empty string means the PNG check found no problem in the file.
  EXPECT_EQ(test::PngFileProblem(png), "");
  TDIB sheet;
  ASSERT_TRUE(DecodePng(test::ReadFile(png), sheet));
  EXPECT_EQ(sheet.Width(), meta["size"]["w"].get<int>());
  EXPECT_EQ(sheet.Height(), meta["size"]["h"].get<int>());
}

// A sheet of another program: the array form, a trimmed frame, one without
// a pivot, and keys this program does not know.
TEST(SpriteSheet, HandWrittenArrayFormImports) {
  TempDir dir;
  TDIB sheet(8, 4, 32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) sheet.SetPixel(x, y, 0xFF000000u | uint32_t(0x10 * x + y + 1));
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(sheet, png));
  test::WriteFile(dir.File("other.png"), png);
  test::WriteFile(dir.File("atlas.json"), [] {
    const std::string text = R"({"frames": [
      {"filename": "run_0.png", "frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "rotated": false, "trimmed": false,
       "spriteSourceSize": {"x": 0, "y": 0, "w": 4, "h": 4}, "sourceSize": {"w": 4, "h": 4},
       "pivot": {"x": 0.5, "y": 1.0}, "duration": 100},
      {"filename": "run_1.png", "frame": {"x": 4, "y": 1, "w": 3, "h": 3}, "rotated": false, "trimmed": true,
       "spriteSourceSize": {"x": 2, "y": 1, "w": 3, "h": 3}, "sourceSize": {"w": 6, "h": 5},
       "pivot": {"x": 0.5, "y": 0.8}},
      {"filename": "run_2.png", "frame": {"x": 0, "y": 0, "w": 4, "h": 3}}
    ], "meta": {"app": "another", "image": "other.png", "size": {"w": 8, "h": 4}}})";
    return test::Bytes(text.begin(), text.end());
  }());
  auto target = test::NewTargetLibrary(dir, t_Quilbrent, 32);
  TBatchImportOptions o;
  o.sheet = dir.File("atlas.json");
  const TTransferResult r = BatchImport(*target, o);
  ASSERT_TRUE(r.ok) << r.error;
  auto reread = test::OpenTestLibrary(target->FileName());
  ASSERT_EQ(reread->ImageCount(), 3);
  // The offset is minus the pivot times the source size: run_0 gives (-0.5 * 4, -1.0 * 4) = (-2,
  // -4) and run_1 gives (-0.5 * 6, -0.8 * 5) = (-3, -4); run_2 has no pivot and gets (0, 0).
  EXPECT_EQ(reread->GetPoint(0), (TPoint{-2, -4}));
  EXPECT_EQ(reread->GetPoint(1), (TPoint{-3, -4}));
  EXPECT_EQ(reread->GetPoint(2), (TPoint{0, 0}));
  // The trimmed frame is back in its 6 x 5 picture, transparent around it.
  const TRgbaImage trimmed = Shown(*reread, 1);
  ASSERT_EQ(trimmed.width, 6);
  ASSERT_EQ(trimmed.height, 5);
  // The frame is placed at spriteSourceSize (2, 1), so picture (2, 1) shows sheet (4, 1), picture
  // (4, 3) shows sheet (6, 3), and (1, 1) lies outside it.
  EXPECT_EQ(trimmed.At(1, 1)[3], 0);
  EXPECT_EQ(trimmed.At(2, 1)[3], 255);
  EXPECT_EQ(trimmed.At(2, 1)[2], 0x42);  // blue of sheet pixel (4, 1)
  EXPECT_EQ(trimmed.At(4, 3)[2], 0x64);  // sheet pixel (6, 3)
}

TEST(SpriteSheet, AtlasThatCannotBeUsedImportsNothing) {
  // A 2 x 2 frame at the origin fits the 4 x 4 sheet, so only each case's own fault can make it
  // fail.
  const std::string good = R"("frame": {"x": 0, "y": 0, "w": 2, "h": 2})";
  const struct {
    const char* what;
    std::string json;
  } cases[] = {
      {"not JSON", "{\"frames\": {"},
      {"no frames", R"({"meta": {}})"},
      {"frames of the wrong type", R"({"frames": 3})"},
      {"a frame without its rectangle", R"({"frames": {"a": {"pivot": {"x": 0, "y": 0}}}})"},
      {"a rectangle of fractions", R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 1.5, "h": 2}}}})"},
      {"a negative size", R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": -2, "h": 2}}}})"},
      {"a frame past the sheet", R"({"frames": {"a": {"frame": {"x": 3, "y": 0, "w": 2, "h": 2}}}})"},
      {"a rotated frame", "{\"frames\": {\"a\": {" + good + R"(, "rotated": true}}})"},
      {"a pivot too far away", "{\"frames\": {\"a\": {" + good + R"(, "pivot": {"x": 1e9, "y": 0}}}})"},
      {"a trimmed frame past its source", "{\"frames\": {\"a\": {" + good +
                                              R"(, "trimmed": true, "sourceSize": {"w": 2, "h": 2},
                                                 "spriteSourceSize": {"x": 1, "y": 0, "w": 2, "h": 2}}}})"},
      {"an array entry without a name", "{\"frames\": [{" + good + "}]}"},
  };
  TempDir dir;
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(TDIB(4, 4, 24), png));
  test::WriteFile(dir.File("atlas.png"), png);
  auto target = test::NewTargetLibrary(dir, t_Wil, 8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile(dir.File("atlas.json"), test::Bytes(c.json.begin(), c.json.end()));
    TBatchImportOptions o;
    o.sheet = dir.File("atlas.json");
    const TTransferResult r = BatchImport(*target, o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("atlas.json"), std::string::npos) << r.error;
    // The same target is reused for every case, so a count of 0 each time shows that no rejected
    // atlas added even part of its frames.
    EXPECT_EQ(target->ImageCount(), 0);
  }
  // A missing sheet picture names the picture.
  std::filesystem::remove(dir.File("atlas.png"));
  // This atlas is valid, so the only failure left is the missing sheet picture, which the error
  // must name.
  const std::string valid = "{\"frames\": {\"a\": {" + good + "}}}";
  test::WriteFile(dir.File("atlas.json"), test::Bytes(valid.begin(), valid.end()));
  TBatchImportOptions o;
  o.sheet = dir.File("atlas.json");
  const TTransferResult r = BatchImport(*target, o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("atlas.png"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace ombrelia
