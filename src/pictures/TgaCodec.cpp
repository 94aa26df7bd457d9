// TGA files.
//
// Header (18 bytes, little-endian): ID length, colour map type, image type,
// 5 bytes of colour map specification, X and Y origin, width, height, pixel
// depth, image descriptor (bit 4: rows run right to left; bit 5: the first
// row is the top row). The image ID follows, then the pixels, blue, green,
// red (and a fourth byte at 32 bits).
//
// Run-length packets (type 10): a header byte h, then one pixel repeated
// (h & 0x7F) + 1 times when bit 7 is set, else (h & 0x7F) + 1 literal pixels.
// The packets cover the whole pixel sequence and may cross row ends.
#include "pictures/TgaCodec.h"

#include <algorithm>
#include <cstring>

#include "core/ByteOrder.h"

namespace ombrelia {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTypeTrueColor = 2, kTypeRleTrueColor = 10;
constexpr uint8_t kRightToLeft = 0x10, kTopToBottom = 0x20;
constexpr int kMaxPacket = 128;

// Fills total bytes of pixels from run-length packets. A packet reaching past
// the end of the buffer is cut there; data ending early fails.
bool DecodePackets(std::span<const uint8_t> data, size_t bpp, std::vector<uint8_t>& pixels) {
  const size_t total = pixels.size();
  size_t filled = 0, pos = 0;
  while (filled < total) {
    if (pos >= data.size()) return false;
    const uint8_t h = data[pos++];
    const size_t bytes = std::min((size_t(h & 0x7F) + 1) * bpp, total - filled);
    if (h & 0x80) {
      if (data.size() - pos < bpp) return false;
      const uint8_t* pixel = data.data() + pos;
      pos += bpp;
      for (size_t i = 0; i < bytes; ++i) pixels[filled + i] = pixel[i % bpp];
    } else {
      if (data.size() - pos < bytes) return false;
      std::memcpy(pixels.data() + filled, data.data() + pos, bytes);
      pos += bytes;
    }
    filled += bytes;
  }
  return true;
}

bool SamePixel(const uint8_t* pixels, size_t a, size_t b, size_t bpp) {
  return std::memcmp(pixels + a * bpp, pixels + b * bpp, bpp) == 0;
}

// The writer's packet rule, from the current position with r pixels left:
// fewer than 3 pixels form one literal packet; three equal pixels start a run
// that grows while the next pixel repeats (at most 128); otherwise a literal
// packet grows from 2 while it stays below r - 1 and 128 and the three pixels
// from its end on are not all equal (a triple past the last pixel counts as
// not equal).
void EncodePackets(const uint8_t* pixels, size_t count, size_t bpp, std::vector<uint8_t>& out) {
  size_t pos = 0;
  while (pos < count) {
    const size_t r = count - pos;
    const uint8_t* at = pixels + pos * bpp;
    auto equal = [&](size_t i, size_t j) { return SamePixel(at, i, j, bpp); };
    if (r < 3) {
      out.push_back(uint8_t(r - 1));
      out.insert(out.end(), at, at + r * bpp);
      pos += r;
    } else if (equal(0, 1) && equal(0, 2)) {
      size_t n = 3;
      while (n < r && n < size_t(kMaxPacket) && equal(n, 0)) ++n;
      out.push_back(uint8_t(0x80 | (n - 1)));
      out.insert(out.end(), at, at + bpp);
      pos += n;
    } else {
      size_t n = 2;
      auto tripleEqual = [&](size_t i) { return i + 2 < r && equal(i, i + 1) && equal(i, i + 2); };
      while (n < r - 1 && n < size_t(kMaxPacket) && !tripleEqual(n)) ++n;
      out.push_back(uint8_t(n - 1));
      out.insert(out.end(), at, at + n * bpp);
      pos += n;
    }
  }
}

}  // namespace

bool DecodeTga(std::span<const uint8_t> file, TDIB& picture) {
  if (file.size() < kHeaderSize) return false;
  const uint8_t* h = file.data();
  const uint8_t idLength = h[0], colorMapType = h[1], imageType = h[2];
  const int64_t width = GetU16(h + 12), height = GetU16(h + 14);
  const uint8_t depth = h[16], descriptor = h[17];
  if (colorMapType != 0 || (imageType != kTypeTrueColor && imageType != kTypeRleTrueColor)) return false;
  if (depth != 24 && depth != 32) return false;
  if (width == 0 || height == 0) return false;
  if (file.size() - kHeaderSize < idLength) return false;

  const std::span<const uint8_t> data = file.subspan(kHeaderSize + idLength);
  const size_t bpp = depth / 8;
  const int64_t total = width * height * int64_t(bpp);
  // Each packet takes at least 1 + bpp bytes and gives at most 128 pixels, so
  // a file too short for the picture is refused before anything is allocated.
  if (imageType == kTypeTrueColor && total > int64_t(data.size())) return false;
  if (imageType == kTypeRleTrueColor && width * height > int64_t(data.size() / (1 + bpp)) * kMaxPacket) return false;

  // The picture first: its size check bounds the pixel buffer too.
  const bool mirror = (descriptor & kRightToLeft) != 0, turn = (descriptor & kTopToBottom) == 0;
  const int outDepth = (mirror || turn) ? 32 : depth;
  TDIB out;
  if (!out.SetSize(int(width), int(height), outDepth)) return false;

  std::vector<uint8_t> decoded;
  const uint8_t* pixels = data.data();
  if (imageType == kTypeRleTrueColor) {
    decoded.resize(size_t(total));
    if (!DecodePackets(data, bpp, decoded)) return false;
    pixels = decoded.data();
  }

  const size_t outBpp = size_t(outDepth / 8);
  for (int64_t i = 0; i < height; ++i) {
    const uint8_t* src = pixels + i * width * int64_t(bpp);
    uint8_t* dst = out.ScanLine(int(turn ? height - 1 - i : i));
    for (int64_t x = 0; x < width; ++x) {
      const uint8_t* s = src + x * int64_t(bpp);
      uint8_t* d = dst + (mirror ? width - 1 - x : x) * int64_t(outBpp);
      std::memcpy(d, s, bpp);  // a 24-bit pixel widened to 32 keeps the 0 the row started with
    }
  }
  picture = std::move(out);
  return true;
}

bool EncodeTga(const TDIB& picture, std::vector<uint8_t>& out) {
  const int depth = picture.BitCount();
  if (depth != 24 && depth != 32) return false;
  if (picture.Empty() || picture.Width() > 0xFFFF || picture.Height() > 0xFFFF) return false;
  const size_t bpp = size_t(depth / 8), rowBytes = size_t(picture.Width()) * bpp;

  // The pixel sequence: rows from the bottom row up, without row padding.
  std::vector<uint8_t> pixels(rowBytes * size_t(picture.Height()));
  for (int y = picture.Height() - 1, i = 0; y >= 0; --y, ++i) {
    std::memcpy(pixels.data() + size_t(i) * rowBytes, picture.ScanLine(y), rowBytes);
  }

  std::vector<uint8_t> bytes(kHeaderSize, 0);
  bytes[2] = kTypeRleTrueColor;
  PutU16(&bytes[12], uint16_t(picture.Width()));
  PutU16(&bytes[14], uint16_t(picture.Height()));
  bytes[16] = uint8_t(depth);
  bytes.reserve(kHeaderSize + pixels.size() + pixels.size() / bpp / kMaxPacket + 1);
  EncodePackets(pixels.data(), pixels.size() / bpp, bpp, bytes);
  out = std::move(bytes);
  return true;
}

}  // namespace ombrelia
