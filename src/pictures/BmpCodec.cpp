// BMP files.
//
// Layout: a 14-byte file header ("BM", file size, two reserved words, offset
// of the pixel data), an info header whose first four bytes give its size,
// optional colour masks, an optional colour table, then the rows, bottom-up
// unless the height is negative, each padded to a multiple of 4 bytes (RLE
// data instead for compressions 1 and 2).
//
// Every field is read through a bounded reader; every length and offset is
// checked against the file size in 64 bits before it is used, and nothing is
// allocated for pixel data that cannot be in the file.
#include "pictures/BmpCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/ByteReader.h"
#include "core/PixelConvert.h"

namespace ombrelia {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;  // the Windows 3 header, the one we write
constexpr size_t kMaxInfoHeaderSize = 124;

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// Run-length data can describe a large picture in few bytes (a delta record
// skips up to 255 rows), so its size cannot be bounded by the file; this cap
// bounds it instead.
constexpr int64_t kMaxRlePixels = int64_t(1) << 26;

// The info header fields the decoder uses. Fields past the end of a short
// header read as 0.
struct TBmpHeader {
  uint32_t Size = 0;
  bool Os2v1 = false;  // 12-byte header: 16-bit sizes, 3-byte palette entries
  bool Os2v2 = false;  // 16 to 64 bytes: compression 3 and 4 mean Huffman and RLE24 there
  int64_t Width = 0, Height = 0;
  uint16_t Planes = 0, BitCount = 0;
  uint32_t Compression = 0;
  uint32_t SizeImage = 0;  // bytes of pixel data; 0 allowed for uncompressed files
  uint32_t ClrUsed = 0;
  std::array<uint32_t, 4> Masks{};  // red, green, blue, alpha
};

bool IsWindowsHeaderSize(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ReadInfoHeader(TByteReader& r, TBmpHeader& h) {
  if (!r.ReadU32(h.Size)) return false;
  if (h.Size == 12) {
    uint16_t w, ht;
    if (!r.ReadU16(w) || !r.ReadU16(ht) || !r.ReadU16(h.Planes) || !r.ReadU16(h.BitCount)) return false;
    h.Os2v1 = true;
    h.Width = w;
    h.Height = ht;
    return true;
  }
  h.Os2v2 = !IsWindowsHeaderSize(h.Size);
  if (h.Os2v2 && (h.Size < 16 || h.Size > 64 || h.Size % 4 != 0)) return false;
  std::span<const uint8_t> body;
  if (!r.ReadSpan(h.Size - 4, body)) return false;
  std::array<uint8_t, kMaxInfoHeaderSize> raw{};
  std::copy(body.begin(), body.end(), raw.begin() + 4);
  h.Width = GetI32(&raw[4]);
  h.Height = GetI32(&raw[8]);
  h.Planes = GetU16(&raw[12]);
  h.BitCount = GetU16(&raw[14]);
  h.Compression = GetU32(&raw[16]);
  h.SizeImage = GetU32(&raw[20]);
  h.ClrUsed = GetU32(&raw[32]);
  if (!h.Os2v2 && h.Size >= 52) {
    for (size_t i = 0; i < 3; ++i) h.Masks[i] = GetU32(&raw[40 + 4 * i]);
  }
  if (!h.Os2v2 && h.Size >= 56) h.Masks[3] = GetU32(&raw[52]);
  return true;
}

// One colour channel of a bit-field pixel: a contiguous mask.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;

  // The channel's value scaled to 8 bits.
  uint8_t Get(uint32_t pixel) const {
    if (Bits == 0) return 0;
    const uint32_t v = (pixel & Mask) >> Shift;
    if (Bits >= 8) return uint8_t(v >> (Bits - 8));
    const uint32_t max = (uint32_t(1) << Bits) - 1;
    return uint8_t((v * 255 + max / 2) / max);
  }
};

bool MakeChannel(uint32_t mask, TChannel& c) {
  c = {};
  if (mask == 0) return true;
  c.Mask = mask;
  c.Shift = std::countr_zero(mask);
  const uint32_t v = mask >> c.Shift;
  if ((v & (v + 1)) != 0) return false;  // holes in the mask
  c.Bits = std::popcount(v);
  return true;
}

// Red, green and blue must each have bits; no two channels may share a bit;
// all bits must lie inside the pixel.
bool MakeChannels(const std::array<uint32_t, 4>& masks, int bitCount, std::array<TChannel, 4>& channels) {
  uint32_t seen = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (!MakeChannel(masks[i], channels[i])) return false;
    if (i < 3 && masks[i] == 0) return false;
    if ((seen & masks[i]) != 0) return false;
    seen |= masks[i];
  }
  return bitCount == 32 || (seen >> bitCount) == 0;
}

void CopyRow(const uint8_t* src, uint8_t* dst, int64_t width, int bitCount, uint32_t compression,
             const std::array<TChannel, 4>& channels, bool is565) {
  switch (bitCount) {
    case 1:
    case 2:
    case 4: {
      const int mask = (1 << bitCount) - 1;
      for (int64_t x = 0; x < width; ++x) {
        const int64_t bit = x * bitCount;
        dst[x] = uint8_t((src[bit / 8] >> (8 - bitCount - bit % 8)) & mask);
      }
      break;
    }
    case 8:
      std::memcpy(dst, src, size_t(width));
      break;
    case 16:
      if (is565) {
        std::memcpy(dst, src, size_t(width) * 2);
      } else {
        for (int64_t x = 0; x < width; ++x) {
          const uint32_t p = GetU16(src + 2 * x);
          PutU16(dst + 2 * x,
                 uint16_t(EncodeColor({channels[0].Get(p), channels[1].Get(p), channels[2].Get(p)}, 16)));
        }
      }
      break;
    case 24:
      std::memcpy(dst, src, size_t(width) * 3);
      break;
    default:
      if (compression == BI_RGB) {
        std::memcpy(dst, src, size_t(width) * 4);
      } else {
        for (int64_t x = 0; x < width; ++x) {
          const uint32_t p = GetU32(src + 4 * x);
          dst[4 * x] = channels[2].Get(p);
          dst[4 * x + 1] = channels[1].Get(p);
          dst[4 * x + 2] = channels[0].Get(p);
          dst[4 * x + 3] = channels[3].Get(p);
        }
      }
      break;
  }
}

// RLE8 and RLE4: pairs (count, value) give count pixels; (0, 0) ends a row,
// (0, 1) ends the picture, (0, 2, dx, dy) moves the position, (0, n >= 3)
// introduces n literal pixels padded to an even number of bytes. Rows run from
// the bottom. Pixels never written stay index 0. A record that would write
// past a row or past the picture makes the file invalid; data that stops
// without an end record leaves the rest of the picture at 0.
bool DecodeRle(std::span<const uint8_t> data, bool rle4, TDIB& out) {
  const int64_t width = out.Width(), height = out.Height();
  TByteReader r(data);
  int64_t x = 0, y = 0;
  auto row = [&]() { return out.Bits() + size_t(y) * size_t(out.RowBytes()); };
  while (y < height) {
    uint8_t count, value;
    if (!r.ReadU8(count) || !r.ReadU8(value)) break;
    if (count > 0) {
      if (x + count > width) return false;
      uint8_t* p = row() + x;
      for (int i = 0; i < count; ++i) p[i] = rle4 ? uint8_t((i % 2 == 0) ? value >> 4 : value & 0x0F) : value;
      x += count;
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      uint8_t dx, dy;
      if (!r.ReadU8(dx) || !r.ReadU8(dy)) return false;
      x += dx;
      y += dy;
      if (x > width || y > height || (y == height && x > 0)) return false;
    } else {
      const size_t bytes = rle4 ? (size_t(value) + 1) / 2 : value;
      std::span<const uint8_t> literal;
      if (x + value > width || !r.ReadSpan(bytes + (bytes & 1), literal)) return false;
      uint8_t* p = row() + x;
      for (size_t i = 0; i < value; ++i) {
        p[i] = rle4 ? uint8_t((i % 2 == 0) ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F) : literal[i];
      }
      x += value;
    }
  }
  return true;
}

}  // namespace

bool DecodeBmp(std::span<const uint8_t> file, TDIB& picture, TBmpInfo* info) {
  TByteReader r(file);
  uint8_t b, m;
  uint32_t fileSize, reserved, offBits;
  if (!r.ReadU8(b) || !r.ReadU8(m) || b != 'B' || m != 'M') return false;
  if (!r.ReadU32(fileSize) || !r.ReadU32(reserved) || !r.ReadU32(offBits)) return false;  // file size not trusted
  TBmpHeader h;
  if (!ReadInfoHeader(r, h)) return false;

  const int bc = h.BitCount;
  if (h.Planes != 1) return false;
  if (bc != 1 && bc != 2 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) return false;
  const bool topDown = h.Height < 0;
  const int64_t width = h.Width, height = topDown ? -h.Height : h.Height;
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return false;

  const uint32_t comp = h.Compression;
  const bool bitFields = comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS;
  if (comp == BI_RLE8 || comp == BI_RLE4) {
    if (bc != (comp == BI_RLE8 ? 8 : 4) || topDown) return false;
  } else if (bitFields) {
    if (h.Os2v1 || h.Os2v2 || (bc != 16 && bc != 32)) return false;
  } else if (comp != BI_RGB) {
    return false;
  }

  // Masks after a 40-byte header (three, or four with alpha); larger headers
  // hold them.
  std::array<uint32_t, 4> masks = h.Masks;
  if (bitFields) {
    const size_t inHeader = h.Size >= 56 ? 4 : h.Size >= 52 ? 3 : 0;
    const size_t wanted = comp == BI_ALPHABITFIELDS ? 4 : 3;
    for (size_t i = inHeader; i < wanted; ++i) {
      if (!r.ReadU32(masks[i])) return false;
    }
    if (comp == BI_BITFIELDS && h.Size < 56) masks[3] = 0;
  } else if (bc == 16) {
    masks = {0x7C00, 0x03E0, 0x001F, 0};
  }
  std::array<TChannel, 4> channels{};
  if ((bc == 16 || bitFields) && !MakeChannels(masks, bc, channels)) return false;
  const bool is565 = bc == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;

  // Colour table. The declared entries must lie in the file; a table cut short
  // by the pixel offset is read as far as it goes.
  const size_t tablePos = r.Position();
  const uint64_t entrySize = h.Os2v1 ? 3 : 4;
  uint64_t declared = h.ClrUsed;
  if (declared == 0 && bc <= 8) declared = uint64_t(1) << bc;
  if (declared * entrySize > file.size() - tablePos) return false;
  if (offBits < tablePos || offBits > file.size()) return false;
  uint64_t paletteSize = 0;
  TRGBQuads table{};
  if (bc <= 8) {
    paletteSize = std::min<uint64_t>(declared, uint64_t(1) << bc);
    paletteSize = std::min<uint64_t>(paletteSize, (offBits - tablePos) / entrySize);
    for (uint64_t i = 0; i < paletteSize; ++i) {
      const uint8_t* e = file.data() + tablePos + i * entrySize;
      table[size_t(i)] = {e[0], e[1], e[2], 0};
    }
  }

  // A declared pixel data size the file cannot hold marks a damaged file.
  std::span<const uint8_t> data = file.subspan(offBits);
  if (h.SizeImage > data.size()) return false;
  if (h.SizeImage > 0 && (comp == BI_RLE8 || comp == BI_RLE4)) data = data.first(h.SizeImage);

  TDIB out;
  if (comp == BI_RLE8 || comp == BI_RLE4) {
    if (width * height > kMaxRlePixels) return false;
    if (!out.SetSize(int(width), int(height), 8)) return false;
    if (!DecodeRle(data, comp == BI_RLE4, out)) return false;
  } else {
    const int64_t fileRow = TDIB::RowBytesFor(width, bc);
    const int64_t lastRow = (width * bc + 7) / 8;  // the final row's padding may be missing
    if (fileRow * (height - 1) + lastRow > int64_t(data.size())) return false;
    if (!out.SetSize(int(width), int(height), bc <= 8 ? 8 : bc)) return false;
    for (int64_t i = 0; i < height; ++i) {
      const int64_t y = topDown ? i : height - 1 - i;
      CopyRow(data.data() + i * fileRow, out.ScanLine(int(y)), width, bc, comp, channels, is565);
    }
  }
  if (out.BitCount() == 8) out.ColorTable() = table;

  picture = std::move(out);
  if (info) {
    info->StoredBitCount = bc;
    info->PaletteSize = int(paletteSize);
  }
  return true;
}

bool EncodeBmp(const TDIB& picture, std::vector<uint8_t>& out) {
  const int bc = picture.BitCount();
  if (picture.Empty() || !TDIB::IsValidBitCount(bc)) return false;
  const size_t masksBytes = bc == 16 ? 12 : 0;
  const size_t paletteBytes = bc == 8 ? 256 * 4 : 0;
  const size_t offBits = kFileHeaderSize + kInfoHeaderSize + masksBytes + paletteBytes;
  const size_t total = offBits + picture.BitsSize();

  std::vector<uint8_t> bytes(total, 0);
  uint8_t* p = bytes.data();
  p[0] = 'B';
  p[1] = 'M';
  PutU32(p + 2, uint32_t(total));
  PutU32(p + 10, uint32_t(offBits));
  p += kFileHeaderSize;
  PutU32(p, uint32_t(kInfoHeaderSize));
  PutI32(p + 4, picture.Width());
  PutI32(p + 8, picture.Height());  // positive: rows bottom-up, as the bitmap keeps them
  PutU16(p + 12, 1);
  PutU16(p + 14, uint16_t(bc));
  PutU32(p + 16, bc == 16 ? BI_BITFIELDS : BI_RGB);
  PutU32(p + 20, uint32_t(picture.BitsSize()));
  PutU32(p + 32, bc == 8 ? 256 : 0);
  p += kInfoHeaderSize;
  if (bc == 16) {
    PutU32(p, 0xF800);
    PutU32(p + 4, 0x07E0);
    PutU32(p + 8, 0x001F);
    p += masksBytes;
  }
  if (bc == 8) {
    for (const TRGBQuad& q : picture.ColorTable()) {
      p[0] = q.rgbBlue;
      p[1] = q.rgbGreen;
      p[2] = q.rgbRed;
      p += 4;
    }
  }
  std::copy(picture.Bits(), picture.Bits() + picture.BitsSize(), p);
  out = std::move(bytes);
  return true;
}

}  // namespace ombrelia
