// Converting whole libraries: every image keeps its number, pixels and
// offset; a failed conversion leaves no target behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/BitmapOps.h"
#include "core/StringUtil.h"
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wis.h"
#include "formats/Wzl.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"
#include "transfers/ConvertLibrary.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::TempDir;
namespace fs = std::filesystem;

// Opens a converted file by its extension, compared without regard to case: ".Pak" opens as a
// password-checked package and any other extension as a WZL. A package whose password check fails
// is returned without Initialize, so its Initialized() reports false.
std::unique_ptr<TGameImages> OpenTarget(const std::string& path, const std::string& password = "torvelink") {
  if (SameText(ExtractFileExt(path), ".Pak")) {
    auto pak = std::make_unique<TQuilbrent>(path);
    pak->InputPassWord(password);
    if (pak->CheckPassword()) pak->Initialize();
    return pak;
  }
  auto wzl = std::make_unique<TWzl>(path);
  wzl->Initialize();
  return wzl;
}

// Compares only the first count images, so the target may hold more records. The ASSERTs return
// from this helper alone, and the calling test goes on.
void ExpectSameImages(TGameImages& source, TGameImages& target, int count) {
  ASSERT_GE(target.RecordCount(), count);
  for (int i = 0; i < count; ++i) {
    int sx = 0, sy = 0, tx = 0, ty = 0;
    auto a = source.Get(i, sx, sy);
    auto b = target.Get(i, tx, ty);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A 1 x 1 source picture marks an empty slot. Only the width and the first pixel are checked,
    // because depths differ between libraries.
    if (a->Width() == 1 && a->Height() == 1) {
      // A blank image: each library's blank bitmap has its own depth.
      EXPECT_EQ(b->Width(), 1);
      EXPECT_EQ(b->Pixel(0, 0), 0u);
      continue;
    }
    EXPECT_EQ(a->Width(), b->Width()) << i;
    EXPECT_EQ(a->BitCount(), b->BitCount()) << i;
    EXPECT_EQ(Bytes(a->Bits(), a->Bits() + a->BitsSize()), Bytes(b->Bits(), b->Bits() + b->BitsSize())) << i;
    // The offsets come through GetPoint, not through the x and y that Get fills.
    EXPECT_EQ(source.GetPoint(i), target.GetPoint(i)) << i;
  }
}

// Sets the colour count from the depth: 8 gives 256, 16 gives 65536, 24 gives 16777216, and any
// other depth (32 here) gives 0xFFFFFFFF. The first image is 7 x 5 with offset (-3, 4). The third
// is 40 x 30 and holds 1 in its left 20 columns.
void WriteWil(const std::string& path, int bitCount) {
  test::WilFixture f;
  f.colorCount = bitCount == 8 ? 256 : bitCount == 16 ? 65536 : bitCount == 24 ? 16777216 : 0xFFFFFFFF;
  f.images = {test::WilImage{7, 5, -3, 4, test::PaddedRows(7, 5, bitCount, [](int x, int y) { return uint32_t(x * y + 1); })},
              test::WilImage{2, 2, 0, 0, {}},  // blank: stays an empty slot
              test::WilImage{40, 30, 100, -100, test::PaddedRows(40, 30, bitCount, [](int x, int) { return uint32_t(x < 20); })}};
  WriteWilFixture(path, f);
}

TEST(Convert, WilIntoPackagesAndWzlKeepsEveryImage) {
  // 4 depths, 2 kinds and 2 compression settings make 16 conversions, each in its own folder.
  for (int bits : {8, 16, 24, 32}) {
    for (TConvertKind kind : {ckWilToPak, ckWilToWzl}) {
      for (uint8_t compress : {0, 1}) {
        TempDir dir;
        WriteWil(dir.File("Hum.wil"), bits);
        const std::string target = ConvertTargetName(dir.Path().string(), dir.File("Hum.wil"), kind);
        // With 3 images, one Begin plus one Step per image gives the 4 calls checked below, and
        // every call must report a total of 3.
        struct : IProgress {
          int calls = 0;
          void Begin(int64_t total) override {
            EXPECT_EQ(total, 3);
            ++calls;
          }
          void Step(int64_t, int64_t total) override {
            EXPECT_EQ(total, 3);
            ++calls;
          }
        } progress;
        ASSERT_TRUE(ConvertFile(dir.File("Hum.wil"), target, "", kind, compress, {}, &progress));
        EXPECT_EQ(progress.calls, 4);
        TWil source(dir.File("Hum.wil"));
        source.Initialize();
        auto out = OpenTarget(target);
        ASSERT_TRUE(out->Initialized()) << target;
        ExpectSameImages(source, *out, 3);
        // Nothing but the source pair and the target is left in the folder.
        const size_t files = std::distance(fs::directory_iterator(dir.Path()), {});
        // A WZL target is a data file and an index file, which adds one file to the source pair; a
        // package is a single file.
        EXPECT_EQ(files, kind == ckWilToWzl ? 4u : 3u);
      }
    }
  }
}

TEST(Convert, WzlWithAlphaAndWisIntoPackages) {
  TempDir dir;
  // Puts 16 alpha bytes after the 8 x 2 rows, one per pixel, so the converted image carries an
  // alpha bitmap.
  Bytes content = test::PaddedRows(8, 2, 16, [](int x, int) { return uint32_t(0x1000 + x); });
  for (int i = 0; i < 16; ++i) content.push_back(uint8_t(i * 10));
  test::WzlBlock alpha = test::ZlibBlock(5, 8, 2, content);
  alpha.x = 9;
  test::WzlBlock empty;
  empty.empty = true;
  test::WriteWzlFixture(dir.File("a.wzl"), {alpha, empty});
  ASSERT_TRUE(ConvertFile(dir.File("a.wzl"), dir.File("a.Pak"), "pw", ckWzlToPak, 1));
  TWzl wzl(dir.File("a.wzl"));
  wzl.Initialize();
  auto pak = OpenTarget(dir.File("a.Pak"), "pw");
  ASSERT_EQ(pak->RecordCount(), 2);
  int x, y;
  auto g = pak->Get(0, x, y);
  ASSERT_NE(AlphaBitmapOf(*g), nullptr);
  EXPECT_EQ(pak->GetPoint(0), (TPoint{9, 0}));
  // The empty WZL block becomes a record with no image info in the package.
  EXPECT_FALSE(dynamic_cast<TQuilbrent&>(*pak).GetImageInfo(1));

  test::WriteWisFixture(dir.File("m.wis"), {{true, 8, 2, 5, 6, {16, 7}}, {false, 2, 2, 0, 0, {1, 2, 3, 4}},
                                             {false, 4, 3, -1, -2, Bytes(12, 9)}});
  ASSERT_TRUE(ConvertFile(dir.File("m.wis"), dir.File("m.Pak"), "", ckWisToPak, 0));
  TWis wis(dir.File("m.wis"));
  wis.Initialize();
  auto fromWis = OpenTarget(dir.File("m.Pak"));
  ASSERT_EQ(fromWis->RecordCount(), 3);  // the tiny image keeps its number as an empty slot
  ExpectSameImages(wis, *fromWis, 1);
  EXPECT_EQ(fromWis->GetPoint(2), (TPoint{-1, -2}));
}

TEST(Convert, FindsTheSourceFilesOfAKind) {
  TempDir dir;
  // The expected lists show that the extension match ignores case, that names come back sorted,
  // and that the directory "folder.wzl" is skipped.
  for (const std::string name : {"x.wzl", "y.WZL", "z.wil", "w.Wil", "n.wis"}) test::WriteFile(dir.File(name), {});
  fs::create_directory(dir.File("folder.wzl"));
  const auto names = [](const std::vector<std::string>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(fs::path(f).filename().string());
    return out;
  };
  EXPECT_EQ(names(FindSourceFiles(dir.Path().string(), ckWzlToPak)), (std::vector<std::string>{"x.wzl", "y.WZL"}));
  EXPECT_EQ(names(FindSourceFiles(dir.Path().string(), ckWilToWzl)), (std::vector<std::string>{"w.Wil", "z.wil"}));
  EXPECT_EQ(names(FindSourceFiles(dir.Path().string(), ckWisToPak)), (std::vector<std::string>{"n.wis"}));
  // The target keeps the source's stem, goes into the target folder and takes the extension of the
  // kind.
  EXPECT_EQ(fs::path(ConvertTargetName("/t", "/s/y.WZL", ckWzlToPak)), fs::path("/t/y.Pak"));
  EXPECT_EQ(fs::path(ConvertTargetName("/t", "/s/Hum.wil", ckWilToWzl)), fs::path("/t/Hum.Wzl"));
}

TEST(Convert, FailuresLeaveNoTarget) {
  TempDir dir;
  // A missing source makes ConvertFile return false, while the damaged sources below make it
  // throw.
  EXPECT_FALSE(ConvertFile(dir.File("missing.wil"), dir.File("out.Pak"), "", ckWilToPak, 0));
  EXPECT_FALSE(fs::exists(dir.File("out.Pak")));

  // A WIL without its index, and a file that is no WIL at all.
  WriteWil(dir.File("a.wil"), 16);
  fs::remove(dir.File("a.WIX"));
  test::WriteFile(dir.File("b.wil"), Bytes(100, 0xFF));
  // A WZL whose image blocks are damaged zlib streams: the conversion fails half-way.
  test::WzlBlock bad = test::ZlibBlock(5, 8, 8, Bytes(128, 1));
  // Flipping byte 2 and the middle byte damages the second stream, so the first block converts
  // before the failure.
  bad.block[bad.block.size() / 2] ^= 0xFF;
  bad.block[2] ^= 0xFF;
  test::WriteWzlFixture(dir.File("c.wzl"), {test::ZlibBlock(5, 8, 8, Bytes(128, 2)), bad});
  // The target already exists, and a failed conversion must leave it as it was.
  test::WriteFile(dir.File("c.Pak"), {'o', 'l', 'd'});  // an existing target stays as it was

  EXPECT_ANY_THROW(ConvertFile(dir.File("a.wil"), dir.File("a.Pak"), "", ckWilToPak, 0));
  EXPECT_ANY_THROW(ConvertFile(dir.File("b.wil"), dir.File("b.Wzl"), "", ckWilToWzl, 0));
  EXPECT_ANY_THROW(ConvertFile(dir.File("c.wzl"), dir.File("c.Pak"), "", ckWzlToPak, 0));
  EXPECT_FALSE(fs::exists(dir.File("a.Pak")));
  EXPECT_FALSE(fs::exists(dir.File("b.Wzl")));
  EXPECT_EQ(test::ReadFile(dir.File("c.Pak")), (Bytes{'o', 'l', 'd'}));
  // No leftover file may carry "partial" in its name once the conversions have failed.
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace ombrelia
