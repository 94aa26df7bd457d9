/*
 * Writes test libraries of each format through the fixture writers of tests/support, opens them
 * through the library factory, and makes new empty target libraries with CreateNewLibrary. It also
 * builds sample images and turns everything a library reports for one index into a byte string, so
 * two libraries can be compared byte for byte. The format code and colour count follow from the
 * bit depth, and the pixel rows are laid out by PaddedRows.
 */
#include "support/TestLibraries.h"

#include <gtest/gtest.h>

#include "formats/LibraryFactory.h"
#include "formats/Quilbrent.h"
#include "formats/Wzl.h"
#include "support/Bytes.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"
#include "transfers/NewLibrary.h"

namespace ombrelia::test {
namespace {

// Depths other than 8, 16 and 24, 32 among them, all take the last code.
uint8_t CodeFor(int bitCount) {
  switch (bitCount) {
    case 8: return 3;
    case 16: return 5;
    case 24: return 6;
    default: return 7;
  }
}

// 2^8, 2^16 and 2^24 colours; any other depth gets 0xFFFFFFFF, the largest value a uint32_t holds.
uint32_t ColorCountFor(int bitCount) {
  switch (bitCount) {
    case 8: return 256;
    case 16: return 65536;
    case 24: return 16777216;
    default: return 0xFFFFFFFF;
  }
}

Bytes Colour(const TestImage& image, int bitCount) {
  return PaddedRows(image.width, image.height, bitCount, image.pixel);
}

// A full-resolution alpha plane: one byte per pixel, the bottom row first.
Bytes FullAlphaPlane(const TestImage& image) {
  Bytes plane;
  // Rows run from the bottom of the picture up, one alpha byte per pixel with no padding.
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x) plane.push_back(image.alpha(x, y));
  return plane;
}

}  // namespace

std::string WriteTestLibrary(const TempDir& dir, const std::string& name, TImageType type, int bitCount,
                             const std::vector<TestImage>& images) {
  switch (type) {
    case t_Wil: {
      const std::string path = dir.File(name + ".wil");
      WilFixture f;
      f.colorCount = ColorCountFor(bitCount);
      for (const TestImage& image : images) {
        // An empty slot in WIL is a 1 x 1 picture holding one zeroed row of the width RowBytesFor
        // gives at this depth.
        if (image.empty)
          f.images.push_back(WilImage{1, 1, 0, 0, Bytes(size_t(TDIB::RowBytesFor(1, bitCount)), 0)});
        else
          f.images.push_back(WilImage{image.width, image.height, image.x, image.y, Colour(image, bitCount)});
      }
      WriteWilFixture(path, f);
      return path;
    }
    case t_Wis: {
      const std::string path = dir.File(name + ".wis");
      std::vector<WisImage> wis;
      for (const TestImage& image : images) {
        Bytes rows;
        // WIS rows run from the top, one byte per pixel with no padding; each raw value is cut to
        // its low byte.
        for (int y = 0; y < image.height; ++y)
          for (int x = 0; x < image.width; ++x) rows.push_back(uint8_t(image.pixel(x, y)));
        wis.push_back(WisImage{false, image.width, image.height, image.x, image.y, rows});
      }
      WriteWisFixture(path, wis);
      return path;
    }
    case t_Wzl: {
      const std::string path = dir.File(name + ".wzl");
      std::vector<WzlBlock> blocks;
      for (const TestImage& image : images) {
        WzlBlock block;
        if (image.empty) {
          block.empty = true;
        } else if (image.alpha) {
          // With alpha, the colour rows and the full alpha plane are deflated together into one
          // block by ZlibBlock.
          Bytes content = Colour(image, bitCount);
          Append(content, FullAlphaPlane(image));
          block = ZlibBlock(CodeFor(bitCount), image.width, image.height, content);
        } else {
          // Without alpha, the colour rows go in as they are.
          block.code = CodeFor(bitCount);
          block.width = image.width;
          block.height = image.height;
          block.block = Colour(image, bitCount);
        }
        // Set after the branches because ZlibBlock returns a whole new block.
        block.x = image.x;
        block.y = image.y;
        blocks.push_back(block);
      }
      WriteWzlFixture(path, blocks);
      return path;
    }
    case t_Quilbrent: {
      const std::string path = dir.File(name + ".Pak");
      PakFixture f;
      f.bitCount = uint16_t(bitCount);
      f.password = kPakPassword;
      for (const TestImage& image : images) {
        PakImage p;
        p.empty = image.empty;
        p.code = CodeFor(bitCount);
        p.width = image.width;
        p.height = image.height;
        p.x = image.x;
        p.y = image.y;
        if (!image.empty) {
          p.block = Colour(image, bitCount);
          // The alpha goes after the colour as 8-bit padded rows, and the flag marks it.
          if (image.alpha) {
            p.alphaFlag = 1;
            Append(p.block, PaddedRows(image.width, image.height, 8,
                                       [&](int x, int y) { return uint32_t(image.alpha(x, y)); }));
          }
        }
        f.images.push_back(p);
      }
      WritePakFixture(path, f);
      return path;
    }
  }
  // A type that no case handles gives an empty path.
  return {};
}

std::unique_ptr<TGameImages> OpenTestLibrary(const std::string& path) {
  auto library = CreateLibrary(DetectImageType(path), path);
  // A package whose password does not check out is returned without Initialize, so callers can see
  // it was not opened.
  if (auto* pak = dynamic_cast<TQuilbrent*>(library.get())) {
    pak->InputPassWord(kPakPassword);
    if (!pak->CheckPassword()) return library;
  }
  library->Initialize();
  return library;
}

std::unique_ptr<TGameImages> NewTargetLibrary(const TempDir& dir, TImageType type, int bitCount) {
  std::string file;
  TTransferResult made;
  switch (type) {
    case t_Wzl:
      file = dir.File("t.Wzl");
      // WZL is always made at 8 bits, whatever bitCount is.
      made = CreateNewLibrary(nkWzl, file, 8, "");
      break;
    case t_Quilbrent:
      file = dir.File("t.Pak");
      made = CreateNewLibrary(nkPak, file, bitCount, kPakPassword);
      break;
    // WIL and WIS, as well as any other type, get a WIL target.
    default:
      file = dir.File("t.Wil");
      made = CreateNewLibrary(nkWil, file, bitCount, "");
      break;
  }
  // EXPECT, not ASSERT, so a failed creation still goes on to open whatever file is there.
  EXPECT_TRUE(made.ok) << made.error;
  return OpenTestLibrary(file);
}

std::vector<TestImage> SampleImages(int count, int bitCount) {
  std::vector<TestImage> images;
  // Keeps pixel values within the depth, with nothing in the fourth byte at 32 bits.
  const uint32_t mask = bitCount == 8 ? 0xFF : bitCount == 16 ? 0xFFFF : 0xFFFFFF;
  for (int i = 0; i < count; ++i) {
    TestImage image;
    // Widths are multiples of 4, as every 8-bit library picture has.
    image.width = int16_t(4 * (1 + i % 3));
    // Sizes cycle with the index (widths 4, 8, 12; heights 3 to 6) and offsets step by 3 and -5
    // from (-7, 20), so neighbouring images differ in size and offset.
    image.height = int16_t(3 + i % 4);
    image.x = int16_t(i * 3 - 7);
    image.y = int16_t(20 - i * 5);
    image.pixel = [i, mask](int x, int y) -> uint32_t {
      if (x == 0) return 0;  // a transparent column
      // Index, column and row are mixed and cut to the depth by mask; a result of 0 becomes 1, so
      // only column 0 is ever 0.
      const uint32_t v = (uint32_t(i) * 2654435761u + uint32_t(x) * 40503u + uint32_t(y) * 9973u) & mask;
      return v == 0 ? 1 : v;
    };
    images.push_back(image);
  }
  return images;
}

std::vector<uint8_t> RawBits(const TDIB& bitmap) { return {bitmap.Bits(), bitmap.Bits() + bitmap.BitsSize()}; }

std::vector<uint8_t> ReadingOf(const TGameImages& library, int32_t index) {
  Bytes out;
  // Starts at -1 so the reading also shows what Get leaves in x and y when it gives no picture.
  int32_t x = -1, y = -1;
  if (const auto picture = library.Get(index, x, y)) {
    AppendI32(out, picture->Width());
    AppendI32(out, picture->Height());
    Append(out, RawBits(*picture));
  }
  AppendI32(out, x);
  AppendI32(out, y);
  // GetPoint is read as well as Get's offset, so the two must agree for equal readings.
  const TPoint point = library.GetPoint(index);
  AppendI32(out, point.X);
  AppendI32(out, point.Y);
  AppendI32(out, int32_t(library.StoredSize(index)));
  for (const char c : library.StorageOf(index)) out.push_back(uint8_t(c));
  // A library with no record for the index adds nothing here, which makes its reading shorter.
  if (const TImageData* record = library.Record(index)) {
    AppendI32(out, record->OffSet);
    AppendI32(out, record->FileBytes);
  }
  // The box is passed by reference, so StretchBlt may change it; only the thumbnail's pixels go
  // in.
  int32_t width = 16, height = 16;
  if (const auto thumb = library.StretchBlt(index, width, height)) Append(out, RawBits(*thumb));
  if (const auto* wzl = dynamic_cast<const TWzl*>(&library)) {
    // WZL gives 16 bytes of image information through a raw pointer.
    if (const uint8_t* info = wzl->GetImageInfo(index)) Append(out, Bytes(info, info + 16));
  }
  if (const auto* pak = dynamic_cast<const TQuilbrent*>(&library)) {
    if (const auto info = pak->GetImageInfo(index)) Append(out, *info);
  }
  return out;
}

}  // namespace ombrelia::test
