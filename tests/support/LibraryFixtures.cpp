/*
 * Writes WIL, WIS and WZL library files byte by byte with the Bytes helpers, each in little-endian
 * order. While a data file is built, the offset of each image is recorded. Those offsets then form
 * the index, which is written after the images in a WIS file and as a separate file beside WIL and
 * WZL data files. PaddedRows supplies raw pixel rows. Zlib and ZlibBlock supply compressed WZL
 * blocks.
 */
#include "support/LibraryFixtures.h"

#include <filesystem>

#include <zlib.h>

namespace ombrelia::test {

Bytes PaddedRows(int width, int height, int bitCount, const std::function<uint32_t(int, int)>& value) {
  // Rows are padded to a multiple of 4 bytes: width 5 at 8 bits gives (40 + 31) / 32 * 4 = 8
  // bytes.
  const int rowBytes = ((width * bitCount + 31) / 32) * 4;
  Bytes out;
  // Rows go out bottom-up, starting at y = height - 1.
  for (int y = height - 1; y >= 0; --y) {
    Bytes row;
    for (int x = 0; x < width; ++x) {
      const uint32_t v = value(x, y);
      // bitCount / 8 bytes per pixel, low byte first.
      for (int i = 0; i < bitCount / 8; ++i) row.push_back(uint8_t(v >> (8 * i)));
    }
    row.resize(size_t(rowBytes), 0);
    Append(out, row);
  }
  return out;
}

void WriteWilFixture(const std::string& wilPath, const WilFixture& f, const std::string& indexExt) {
  // The old form uses a 48-byte index header and 8-byte image headers; the newer form uses 52 and
  // 16.
  const int indexHeader = f.oldForm ? 48 : 52;
  const int imageHeader = f.oldForm ? 8 : 16;

  Bytes wil;
  AppendU8(wil, 5);
  for (char c : std::string("title")) AppendU8(wil, uint8_t(c));
  // One length byte plus five title characters make 6 bytes; zeros fill up to byte 44, where the
  // count goes.
  AppendZeros(wil, 44 - 6);
  AppendI32(wil, int32_t(f.images.size()));
  AppendU32(wil, f.colorCount);
  AppendI32(wil, 1080);
  if (!f.oldForm) AppendI32(wil, f.indexOffsetField);
  if (f.palette) {
    Append(wil, *f.palette);
  } else {
    AppendZeros(wil, 1024);
  }
  std::vector<int32_t> positions;
  for (const WilImage& image : f.images) {
    // The offset of each image header, taken before its bytes are appended; these offsets become
    // the index entries.
    positions.push_back(int32_t(wil.size()));
    AppendI16(wil, image.width);
    AppendI16(wil, image.height);
    AppendI16(wil, image.x);
    AppendI16(wil, image.y);
    // The newer form adds 8 zero bytes after the four fields.
    AppendZeros(wil, size_t(imageHeader - 8));
    Append(wil, image.pixels);
  }
  WriteFile(wilPath, wil);

  Bytes wix;
  AppendU8(wix, 5);
  for (char c : std::string("index")) AppendU8(wix, uint8_t(c));
  AppendZeros(wix, 44 - 6);
  // indexCount can differ from the real number of entries, to write an index whose header lies.
  AppendI32(wix, f.indexCount.value_or(int32_t(positions.size())));
  if (indexHeader == 52) AppendI32(wix, 0);
  for (int32_t p : positions) AppendI32(wix, p);
  const std::filesystem::path path(wilPath);
  const std::string stem = path.stem().string();
  // The index goes beside the data file: dir/Hum.wil gives dir/Hum.WIX.
  WriteFile((path.parent_path() / (stem + indexExt)).string(), wix);
}

void WriteWisFixture(const std::string& path, const std::vector<WisImage>& images) {
  Bytes wis;
  // The 512 zero bytes put the first image header at offset 512.
  AppendZeros(wis, 512);
  struct Entry {
    int32_t offset, length;
  };
  std::vector<Entry> entries;
  for (const WisImage& image : images) {
    // The entry's length counts only the data after the 12-byte image header.
    entries.push_back({int32_t(wis.size()), int32_t(image.data.size())});
    AppendU8(wis, image.compressed ? 1 : 0);
    AppendZeros(wis, 3);
    AppendI16(wis, image.width);
    AppendI16(wis, image.height);
    AppendI16(wis, image.x);
    AppendI16(wis, image.y);
    Append(wis, image.data);
  }
  // The index follows the last image: 12 bytes per image, with the third field 0.
  for (const Entry& e : entries) {
    AppendI32(wis, e.offset);
    AppendI32(wis, e.length);
    AppendI32(wis, 0);
  }
  WriteFile(path, wis);
}

Bytes Zlib(const Bytes& content) {
  // compressBound gives the largest size compress2 can need; out is then shrunk to the size
  // actually written.
  uLongf size = compressBound(uLong(content.size()));
  Bytes out(size);
  compress2(out.data(), &size, content.data(), uLong(content.size()), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

WzlBlock ZlibBlock(uint8_t code, int16_t width, int16_t height, const Bytes& content) {
  WzlBlock b;
  b.code = code;
  b.width = width;
  b.height = height;
  b.block = Zlib(content);
  b.storedLength = int32_t(b.block.size());
  return b;
}

void WriteWzlFixture(const std::string& wzlPath, const std::vector<WzlBlock>& blocks, const std::string& indexExt) {
  Bytes wzl;
  for (char c : std::string("test-title")) AppendU8(wzl, uint8_t(c));
  AppendZeros(wzl, 44 - 10);
  AppendI32(wzl, int32_t(blocks.size()));
  AppendI32(wzl, 11);  // ColorCount, PaletteSize, VerFlag, Flag: carried unchanged
  AppendI32(wzl, 22);
  AppendI32(wzl, 33);
  AppendI32(wzl, 44);
  std::vector<int32_t> entries;
  for (const WzlBlock& b : blocks) {
    // An empty block takes an index entry of 0 and no bytes in the data file.
    if (b.empty) {
      entries.push_back(0);
      continue;
    }
    // Entries are absolute offsets of block headers in the data file.
    entries.push_back(int32_t(wzl.size()));
    AppendU8(wzl, b.code);
    AppendZeros(wzl, 3);
    AppendI16(wzl, b.width);
    AppendI16(wzl, b.height);
    AppendI16(wzl, b.x);
    AppendI16(wzl, b.y);
    AppendI32(wzl, b.storedLength);
    Append(wzl, b.block);
  }
  WriteFile(wzlPath, wzl);
  Bytes wzx;
  for (char c : std::string("index-title")) AppendU8(wzx, uint8_t(c));
  AppendZeros(wzx, 44 - 11);
  AppendI32(wzx, int32_t(entries.size()));
  for (int32_t e : entries) AppendI32(wzx, e);
  const std::filesystem::path path(wzlPath);
  WriteFile((path.parent_path() / (path.stem().string() + indexExt)).string(), wzx);
}

}  // namespace ombrelia::test
