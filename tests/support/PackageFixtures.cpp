/*
 * Builds a package file in memory, writes it, and returns its bytes. The signature decides where
 * the data starts and the version number. The 256-byte header is enciphered with the version's
 * header key. Each block header and the whole index are enciphered with the key made from the
 * password. The newer layout puts the index before the blocks; the older one puts it after them.
 */
#include "support/PackageFixtures.h"

#include <cstring>

namespace ombrelia::test {

int32_t PakDataStart(const std::string& signature) {
  if (signature == "QUILBRENT2") return 269;
  if (signature == "QUILBRENT") return 266;
  return 262;
}

Bytes WritePakFixture(const std::string& path, const PakFixture& f, const TPackageSecrets& secrets) {
  const TPackageKey key = PasswordKey(f.password, secrets);
  const int32_t start = PakDataStart(f.signature);
  // 269 means version 2, 266 version 1, any other signature version 0.
  const uint8_t version = start == 269 ? 2 : start == 266 ? 1 : 0;

  Bytes file;
  // Version 0 writes the signature with no length byte, and its header starts at byte 5.
  if (version == 0) {
    for (char c : f.signature) file.push_back(uint8_t(c));
  } else {
    file.push_back(uint8_t(f.signature.size()));
    for (char c : f.signature) file.push_back(uint8_t(c));
    if (version == 2) AppendZeros(file, 2);
  }
  // For "QUILBRENT", version 1: 1 length byte plus 9 characters puts the header at 10, and 10 +
  // 256 = 266, the data start.
  const size_t headerAt = version == 0 ? 5 : file.size();
  // Zeros up to the data start; the enciphered header is copied over them at the end.
  file.resize(size_t(start), 0);

  // Blocks and index.
  const size_t headerSize = f.newerLayout ? 16 : 12;
  std::vector<int32_t> positions;
  Bytes blocks;
  // The newer layout places 4 index bytes per image at start: 3 images at 269 put the first block
  // at 281.
  int32_t blockStart = f.newerLayout ? start + int32_t(f.images.size()) * 4 : start;
  for (const PakImage& image : f.images) {
    if (image.empty) {
      positions.push_back(0);
      continue;
    }
    positions.push_back(blockStart + int32_t(blocks.size()));
    // The header holds the code and alpha flag (newer layout) or the block type (older), then
    // width, height, x and y at bytes 4 to 11, and in the newer layout the compressed size at 12.
    Bytes header(headerSize, 0);
    if (f.newerLayout) {
      header[0] = image.code;
      header[3] = image.alphaFlag;
    } else {
      header[0] = image.blockType;
    }
    auto put16 = [&](size_t at, int16_t v) {
      header[at] = uint8_t(v);
      header[at + 1] = uint8_t(uint16_t(v) >> 8);
    };
    put16(4, image.width);
    put16(6, image.height);
    put16(8, image.x);
    put16(10, image.y);
    if (f.newerLayout) {
      for (int i = 0; i < 4; ++i) header[12 + size_t(i)] = uint8_t(uint32_t(image.compressedSize) >> (8 * i));
    }
    // Each block header is enciphered on its own; the block itself is appended as given.
    EncipherBytes(header.data(), header.data(), header.size(), key);
    Append(blocks, header);
    Append(blocks, image.block);
  }
  Bytes index;
  for (size_t i = 0; i < f.images.size(); ++i) {
    AppendI32(index, positions[i]);
    // The older index holds position and length pairs, 8 bytes per image; an empty image gets 0
    // and 0.
    if (!f.newerLayout) AppendI32(index, f.images[i].empty ? 0 : int32_t(f.images[i].block.size()));
  }
  // The index is enciphered as one piece.
  EncipherBytes(index.data(), index.data(), index.size(), key);
  uint32_t indexOffset;
  if (f.newerLayout) {
    indexOffset = uint32_t(start);
    Append(file, index);
    Append(file, blocks);
  } else {
    Append(file, blocks);
    indexOffset = uint32_t(file.size());
    Append(file, index);
    // The older layout ends with one zero byte after the index.
    file.push_back(0);
  }

  // The header: 256 bytes, enciphered with the version's header key.
  Bytes header(256, 0);
  const std::string title = "fixture";
  header[1] = uint8_t(title.size());
  std::memcpy(&header[2], title.data(), title.size());
  // 269 is written here for every signature.
  PutI32At(header, 42, 269);
  // imageCount overrides the real count; 0xFFFFFFFF is stored as its bit pattern.
  PutI32At(header, 46, int32_t(f.imageCount.value_or(uint32_t(f.images.size()))));
  header[50] = f.newerLayout ? 2 : 0;
  PutI32At(header, 54, int32_t(indexOffset));
  header[58] = uint8_t(f.bitCount);
  header[59] = uint8_t(f.bitCount >> 8);
  // A negative checkTextVersion leaves bytes 68 onward zero.
  if (f.checkTextVersion >= 0) {
    const TCheckCode check = MakeCheckCode(secrets.CheckTexts[size_t(f.checkTextVersion)], key);
    std::memcpy(&header[68], check.data(), check.size());
  }
  if (f.keyInHeader) {
    // The 128 key bytes at 108 and the 20 chain bytes at 236 end exactly at byte 256.
    std::memcpy(&header[108], key.KeyData.data(), 128);
    std::memcpy(&header[236], key.Chain.data(), 20);
  }
  // Enciphered only after every field has been set.
  EncipherHeader(header, version, secrets);
  if (f.signature == "Quilbrent") {
    // The header area at 5 lies inside this 9-byte signature: such a file
    // opens only when its enciphered header starts with "rent". Those bytes
    // belong to the title, which is never read, so they may be anything.
    std::memcpy(header.data(), "rent", 4);
  }
  // Overwrites the zero padding at the header's place.
  std::memcpy(&file[headerAt], header.data(), 256);
  WriteFile(path, file);
  return file;
}

}  // namespace ombrelia::test
