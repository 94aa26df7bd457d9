// The two image layouts of a package: the newer one (16-byte image headers,
// each image at its own depth, an optional alpha plane, raw or zlib) and the
// older one (12-byte image headers, the package's depth, stored, run-length
// or zlib blocks). Headers are enciphered with the package key in the file;
// the decoders take them deciphered. Free of state: safe on several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Dib.h"
#include "core/GameImages.h"
#include "formats/PackageCipher.h"

namespace ombrelia {

inline constexpr int kPakNewerHeaderSize = 16;
inline constexpr int kPakOlderHeaderSize = 12;

struct TPakNewerHeader {
  uint8_t code, alphaFlag;
  int32_t width, height, x, y, compressedSize;
};
TPakNewerHeader ParsePakNewerHeader(const uint8_t* header);

struct TPakOlderHeader {
  uint8_t blockType;
  int32_t width, height, x, y;
};
TPakOlderHeader ParsePakOlderHeader(const uint8_t* header);

// Colour rows and, with the alpha flag, the alpha rows of a newer block
// (both 0 for a code that cannot be decoded or a picture without pixels).
struct TPakNewerLengths {
  int64_t color = 0, alpha = 0;
};
TPakNewerLengths PakNewerLengths(const TPakNewerHeader& h);

// A package image decoded.
struct TPakDecoded {
  bool blank = false;
  std::unique_ptr<TDIB> color;  // nullptr: cannot be decoded
  std::unique_ptr<TDIB> alpha;
  int32_t width = 0, height = 0, x = 0, y = 0;
  bool compressed = false;
  uint8_t blockType = 0;
};

// Reads n bytes of a pixel block, from bytes in, into dest; false when the
// file no longer holds them.
using TBlockReader = std::function<bool(size_t from, uint8_t* dest, size_t n)>;

// Decodes the pixel block (available bytes) after a deciphered image header:
// a newer-layout block read through read (straight into the bitmap), an
// older-layout one given in memory. The older layout's pictures have the
// package's bitCount. An image whose pixels would take more than
// maxImageBytes is damaged and not decoded. Raises EZDecompressionError for
// a damaged zlib stream.
TPakDecoded DecodePakNewerBlock(const uint8_t* header, const TBlockReader& read, size_t available,
                                int64_t maxImageBytes);
TPakDecoded DecodePakOlderBlock(const uint8_t* header, const uint8_t* block, size_t available, int bitCount,
                                int64_t maxImageBytes);

// A newer-layout record of a (plain) 16-byte header and its content: the
// content is compressed when asked and when that makes it shorter; the
// header gets the compressed size and is enciphered with key. Nothing when
// the record would pass 2 GB.
std::unique_ptr<TImageData> MakePakNewerRecord(const uint8_t* header16, const std::vector<uint8_t>& content,
                                               bool compress, const TPackageKey& key);

// Encodes a picture (and an alpha bitmap of 8 bits and its size, when given)
// at offset (x, y) in the newer layout.
std::unique_ptr<TImageData> EncodePakNewerImage(const TDIB& source, int32_t x, int32_t y, bool compress,
                                                const TDIB* alpha, const TPackageKey& key);
// Encodes a picture already at the package's depth in the older layout as a
// block of blockType; a width whose rows need padding is widened first
// (source changes).
std::unique_ptr<TImageData> EncodePakOlderImage(TDIB& source, int32_t x, int32_t y, uint8_t blockType,
                                                const TPackageKey& key);

}  // namespace ombrelia
