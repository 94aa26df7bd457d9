// Libraries read from files held in memory (as the fuzz targets read them)
// give the same images as read from their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/Dib.h"
#include "core/FileStream.h"
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wzl.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Writes four 8-bit images of 5x3, 6x5, 7x7 and 8x9 pixels in one update, so every library in this
// file holds the same content. Pixel values run from 1 to 250 and are never zero: for image 1 at
// x=2, y=1 the value is (14+3+1)%250+1 = 19.
void Fill(TGameImages& library) {
  library.BeginUpdate(-1);
  for (int i = 0; i < 4; ++i) {
    TDIB picture(5 + i, 3 + 2 * i, 8);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) picture.SetPixel(x, y, uint32_t(1 + (x * 7 + y * 3 + i) % 250));
    // The arguments i and -2*i change with each image, so a reader that mixed up two images would
    // not match.
    library.Add(picture, i, -2 * i, 0, nullptr);
  }
  // A failed save stops the test here, before any reader opens the files.
  ASSERT_TRUE(library.EndUpdate());
}

// Copies the whole file into a stream that carries only the file's name, with no folder, so the
// library reading it can get its bytes from nowhere else.
std::unique_ptr<TFileStream> Held(const fs::path& path) {
  return TFileStream::InMemory(path.filename(), test::ReadFile(path.string()));
}

// Compares the library read from disk with the one read from memory: equal image counts, the four
// images that Fill wrote, the same offsets for each image, and pixel data equal byte for byte.
void ExpectSameImages(TGameImages& fromFiles, TGameImages& fromMemory) {
  ASSERT_TRUE(fromFiles.Initialized());
  ASSERT_TRUE(fromMemory.Initialized());
  ASSERT_EQ(fromMemory.ImageCount(), fromFiles.ImageCount());
  ASSERT_EQ(fromFiles.ImageCount(), 4);
  for (int32_t i = 0; i < fromFiles.ImageCount(); ++i) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const auto a = fromFiles.Get(i, x1, y1);
    const auto b = fromMemory.Get(i, x2, y2);
    ASSERT_TRUE(a && b) << i;
    EXPECT_EQ(std::make_pair(x1, y1), std::make_pair(x2, y2)) << i;
    // The size test comes first, and && skips std::equal when the sizes differ, so it never reads
    // past the end of b.
    EXPECT_TRUE(a->BitsSize() == b->BitsSize() && std::equal(a->Bits(), a->Bits() + a->BitsSize(), b->Bits())) << i;
  }
}

TEST(ReadFromMemory, IndexedLibrariesGiveTheImagesOfTheirFiles) {
  TempDir dir;
  for (const char* name : {"Hum.wil", "Hum.wzl"}) {
    SCOPED_TRACE(name);
    const fs::path path = dir.Path() / name;
    const bool wil = path.extension() == ".wil";
    // Each call builds a new library of the matching type on the same path.
    auto make = [&]() -> std::unique_ptr<TGameImages> {
      if (wil) return std::make_unique<TWil>(path.string());
      return std::make_unique<TWzl>(path.string());
    };
    // A short-lived library creates the empty files, and the writer then opens them.
    ASSERT_TRUE(make()->CreateFile(8, ""));
    auto writer = make();
    writer->Initialize();
    Fill(*writer);

    auto fromFiles = make();
    fromFiles->Initialize();
    // The index file's extension is spelt in a different case for each format.
    const fs::path index = dir.Path() / (wil ? "Hum.WIX" : "Hum.wzx");
    // The files' names only: nothing is read from the folder.
    const fs::path elsewhere = dir.Path() / "elsewhere" / name;
    std::unique_ptr<TGameImages> fromMemory;
    if (wil) {
      // The folder does not exist, so the library can only open if it reads from the streams it is
      // given.
      auto library = std::make_unique<TWil>(elsewhere.string());
      library->UseStreams(Held(path), Held(index));
      fromMemory = std::move(library);
    } else {
      auto library = std::make_unique<TWzl>(elsewhere.string());
      library->UseStreams(Held(path), Held(index));
      fromMemory = std::move(library);
    }
    // Initialize runs after UseStreams, so the library reads from the streams.
    fromMemory->Initialize();
    ExpectSameImages(*fromFiles, *fromMemory);
  }
}

TEST(ReadFromMemory, APackageGivesTheImagesOfItsFile) {
  TempDir dir;
  const fs::path path = dir.Path() / "Hum.Pak";
  ASSERT_TRUE(TQuilbrent(path.string()).CreateFile(8, "secret"));
  // The password is entered and checked before Initialize, the same way for the writer and both
  // readers.
  auto open = [](TQuilbrent& package) {
    package.InputPassWord("secret");
    ASSERT_TRUE(package.CheckPassword());
    package.Initialize();
  };
  {
    // The writer sits in its own block, so it is destroyed before either reader opens the package.
    TQuilbrent writer(path.string());
    open(writer);
    Fill(writer);
  }
  TQuilbrent fromFile(path.string());
  open(fromFile);
  // The path points into a folder that does not exist, so the package can only be read from the
  // stream given to UseStream.
  TQuilbrent fromMemory((dir.Path() / "elsewhere" / "Hum.Pak").string());
  fromMemory.UseStream(Held(path));
  open(fromMemory);
  ExpectSameImages(fromFile, fromMemory);
}

}  // namespace
}  // namespace ombrelia
