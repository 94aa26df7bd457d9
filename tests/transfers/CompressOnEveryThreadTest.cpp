// Compressing conversions and imports run their per-image work on several
// threads; the files they write must be those a single thread writes, byte
// for byte, for WZL and package targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/FileStream.h"
#include "formats/PakHeader.h"
#include "formats/Settings.h"
#include "pictures/ImageFormat.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"
#include "transfers/BatchImport.h"
#include "transfers/ConvertLibrary.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::TempDir;
namespace fs = std::filesystem;

// More threads than this machine may have processors, so that the images
// are really handed over between threads wherever the test runs.
constexpr unsigned kManyThreads = 3;

// Every file of a library (the data file, and the index file of a WZL):
// each file's extension and bytes, in name order. A package header holds its
// creation time to the second, which two conversions need not share: it is
// set to 0 here (the header area is written anew without it).
Bytes LibraryBytes(const std::string& path) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
    if (e.path().stem() == fs::path(path).stem()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  Bytes all;
  for (const fs::path& f : files) {
    const std::string ext = f.extension().string();
    Bytes bytes = test::ReadFile(f.string());
    if (ext == ".Pak" || ext == ".pak") {
      const TPackageSecrets secrets = TOmbreliaSettings{}.Secrets;
      TPakHeaderArea area = ReadPakHeaderArea(TFileStream(f, TOpenMode::Read), secrets);
      area.header.CreateDate = 0;
      const std::vector<uint8_t> header = PakHeaderAreaBytes(area.header, area.version, secrets);
      const size_t at = size_t(PakHeaderPosition(area.version));
      if (bytes.size() >= at + header.size()) std::copy(header.begin(), header.end(), bytes.begin() + ptrdiff_t(at));
    }
    all.insert(all.end(), ext.begin(), ext.end());
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  return all;
}

// Images of many sizes whose pixels compress (a gradient with a little
// noise), some with alpha planes where the target keeps them.
std::vector<test::TestImage> CompressibleImages(int count) {
  std::vector<test::TestImage> images = test::SampleImages(count, 16);
  for (size_t i = 0; i < images.size(); ++i) {
    images[i].width = int16_t(20 + (i * 37) % 150);
    images[i].height = int16_t(10 + (i * 53) % 120);
    images[i].pixel = [i](int x, int y) { return uint32_t(1 + (x * 3 + y * 7 + int(i) + ((x * y) % 5)) % 0xFFFE); };
  }
  images[5].empty = true;
  return images;
}

TEST(CompressOnEveryThread, ConversionWritesTheFilesOfOneThread) {
  TempDir dir;
  const std::string wil = test::WriteTestLibrary(dir, "Hum", t_Wil, 16, CompressibleImages(60));
  const std::string wis = test::WriteTestLibrary(dir, "Mon", t_Wis, 8, test::SampleImages(40, 8));
  const struct {
    TConvertKind kind;
    const std::string& source;
    const char* extension;
  } cases[] = {{ckWilToWzl, wil, ".Wzl"}, {ckWilToPak, wil, ".Pak"}, {ckWisToPak, wis, ".Pak"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.kind)));
    const std::string one = dir.File(std::string("one") + c.extension);
    const std::string many = dir.File(std::string("many") + c.extension);
    ASSERT_TRUE(ConvertFile(c.source, one, "pw", c.kind, 1, {}, nullptr, 1));
    ASSERT_TRUE(ConvertFile(c.source, many, "pw", c.kind, 1, {}, nullptr, kManyThreads));
    const Bytes a = LibraryBytes(one), b = LibraryBytes(many);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << "the conversion on " << kManyThreads << " threads wrote other bytes";
  }
}

// Pictures of several formats and depths with offset files.
fs::path PictureFolder(const TempDir& dir, int count) {
  const fs::path in = dir.Path() / "in";
  fs::create_directories(in / "Placements");
  const TImageFormat formats[] = {ifPNG, ifBMP, ifTGA};
  const char* extensions[] = {".png", ".bmp", ".tga"};
  for (int i = 0; i < count; ++i) {
    const int bitCount = i % 4 == 0 ? 32 : 24;
    TDIB p(30 + i * 7 % 90, 20 + i * 11 % 70, bitCount);
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) p.SetPixel(x, y, uint32_t(x * 0x030201 + y * 0x010305 + i) | (bitCount == 32 ? 0xFF000000u : 0));
    char name[16];
    std::snprintf(name, sizeof name, "%05d", i);
    EXPECT_TRUE(SaveImageFile(in / (name + std::string(extensions[i % 3])), p, formats[i % 3]));
    WriteOffsetFile(in / "Placements" / (name + std::string(".txt")), {i - 7, 2 * i});
  }
  return in;
}

// Appended into an empty library, then laid over a range, then inserted.
TEST(CompressOnEveryThread, ImportWritesTheLibraryOfOneThread) {
  TempDir dir;
  const fs::path in = PictureFolder(dir, 30);
  for (TImageType type : {t_Wzl, t_Quilbrent}) {
    SCOPED_TRACE(int(type));
    std::string paths[2];
    for (unsigned threads : {1u, kManyThreads}) {
      const std::string name = std::string(threads == 1 ? "one" : "many") + (type == t_Wzl ? "wzl" : "pak");
      const std::string path = test::WriteTestLibrary(dir, name, type, 16, {});
      auto library = test::OpenTestLibrary(path);
      TBatchImportOptions o;
      o.folder = in.string();
      o.btEncr0 = 1;
      o.threads = threads;
      ASSERT_TRUE(BatchImport(*library, o).ok);
      o.mode = bmOverwrite;
      o.first = 10;
      o.last = 19;
      ASSERT_TRUE(BatchImport(*library, o).ok);
      o.mode = bmInsert;
      o.first = 3;
      const TTransferResult r = BatchImport(*library, o);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_EQ(library->ImageCount(), 60);
      paths[threads == 1 ? 0 : 1] = path;
    }
    const Bytes a = LibraryBytes(paths[0]), b = LibraryBytes(paths[1]);
    EXPECT_GT(a.size(), 10000u);
    EXPECT_TRUE(a == b) << "the import on " << kManyThreads << " threads wrote other bytes";
  }
}

}  // namespace
}  // namespace ombrelia
