// The bitmap in which images travel between a library and the rest of the
// program: width, height, 8/16/24/32 bits per pixel, a 256-entry colour table,
// and one raw pixel buffer whose rows are stored bottom-up (the first row in
// the buffer is the bottom row of the picture), each padded with zero bytes to
// a multiple of 4. The library formats copy this buffer to and from their files
// unchanged, so its layout is part of every format.
//
// Pixel encoding: 8 bits = palette index; 16 bits = little-endian 5-6-5 word
// (red in bits 15-11); 24 bits = blue, green, red; 32 bits = blue, green, red
// and a fourth byte. A raw pixel value of 0 is transparent everywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ombrelia {

struct TRGBQuad {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};
using TRGBQuads = std::array<TRGBQuad, 256>;

struct TRGB {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const TRGB&, const TRGB&) = default;
};

// The largest pixel buffer a bitmap will allocate. Sizes above it come only
// from damaged or hostile headers; refusing them keeps a bad file from making
// the program allocate without bound.
inline constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

class TDIB {
public:
  TDIB() = default;
  // A bitmap of the given size and depth, every pixel 0; at 8 bits its colour
  // table is the default palette. Throws std::bad_alloc when the size is
  // invalid or larger than kMaxBitmapBytes.
  TDIB(int width, int height, int bitCount);
  virtual ~TDIB() = default;
  TDIB(const TDIB&) = default;
  TDIB& operator=(const TDIB&) = default;
  TDIB(TDIB&&) = default;
  TDIB& operator=(TDIB&&) = default;

  // Bytes per row: ((width * bitCount + 31) div 32) * 4, computed in 64 bits.
  static int64_t RowBytesFor(int64_t width, int bitCount);
  static bool IsValidBitCount(int bitCount) {
    return bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
  }

  // Resizes and clears to 0. Returns false (leaving the bitmap unchanged) for
  // a negative size, an unsupported depth or a row or buffer above
  // kMaxBitmapBytes.
  bool SetSize(int width, int height, int bitCount);

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  int BitCount() const { return m_nBitCount; }
  int BytesPerPixel() const { return m_nBitCount / 8; }
  int RowBytes() const { return m_nRowBytes; }
  bool Empty() const { return m_nWidth <= 0 || m_nHeight <= 0; }

  uint8_t* Bits() { return m_Bits.data(); }
  const uint8_t* Bits() const { return m_Bits.data(); }
  size_t BitsSize() const { return m_Bits.size(); }

  // Row y counted from the top of the picture.
  uint8_t* ScanLine(int y) { return m_Bits.data() + size_t(m_nHeight - 1 - y) * size_t(m_nRowBytes); }
  const uint8_t* ScanLine(int y) const {
    return m_Bits.data() + size_t(m_nHeight - 1 - y) * size_t(m_nRowBytes);
  }

  // The raw value of pixel (x, y), y from the top: the index, the 16-bit word,
  // or the 3 or 4 bytes as one little-endian number.
  uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t value);
  // The colour a pixel shows (through the colour table at 8 bits).
  TRGB Color(int x, int y) const;
  // Sets every pixel to the raw value.
  void Fill(uint32_t value);

  TRGBQuads& ColorTable() { return m_ColorTable; }
  const TRGBQuads& ColorTable() const { return m_ColorTable; }

  virtual std::unique_ptr<TDIB> Clone() const { return std::make_unique<TDIB>(*this); }

private:
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBitCount = 8;
  int m_nRowBytes = 0;
  TRGBQuads m_ColorTable{};
  std::vector<uint8_t> m_Bits;
};

// A bitmap with a separate 8-bit alpha plane: what a library hands out for an
// image that carries a transparency plane, and what a PNG with an alpha channel
// is read into. The plane is width * height bytes, rows from the top.
class TPNGObject : public TDIB {
public:
  TPNGObject() = default;
  // Takes over the colour bitmap; the alpha plane starts fully opaque.
  explicit TPNGObject(const TDIB& color);
  // The same, moving the colour bitmap's pixels instead of copying them.
  explicit TPNGObject(TDIB&& color);

  // PNG colour type the alpha came with: 6 (colour with alpha) or 4 (grey with alpha).
  int ColorType() const { return m_nColorType; }
  void SetColorType(int colorType) { m_nColorType = colorType; }

  uint8_t Alpha(int x, int y) const { return m_Alpha[size_t(y) * size_t(Width()) + size_t(x)]; }
  void SetAlpha(int x, int y, uint8_t a) { m_Alpha[size_t(y) * size_t(Width()) + size_t(x)] = a; }
  std::vector<uint8_t>& AlphaPlane() { return m_Alpha; }
  const std::vector<uint8_t>& AlphaPlane() const { return m_Alpha; }

  std::unique_ptr<TDIB> Clone() const override { return std::make_unique<TPNGObject>(*this); }

private:
  int m_nColorType = 6;
  std::vector<uint8_t> m_Alpha;
};

// The graphic a read returns carries alpha when it is a TPNGObject.
inline const TPNGObject* AsAlphaGraphic(const TDIB* g) { return dynamic_cast<const TPNGObject*>(g); }

}  // namespace ombrelia
