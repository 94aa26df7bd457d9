#include "core/Dib.h"

#include <utility>

#include <algorithm>
#include <new>

#include "core/DefaultPalette.h"

namespace ombrelia {

TDIB::TDIB(int width, int height, int bitCount) {
  if (!SetSize(width, height, bitCount)) throw std::bad_alloc();
}

int64_t TDIB::RowBytesFor(int64_t width, int bitCount) {
  return ((width * bitCount + 31) / 32) * 4;
}

bool TDIB::SetSize(int width, int height, int bitCount) {
  if (width < 0 || height < 0 || !IsValidBitCount(bitCount)) return false;
  const int64_t rowBytes = RowBytesFor(width, bitCount);
  // A row within the limit keeps rowBytes * height inside 64 bits (and the
  // row size inside the int that holds it, also at height 0).
  if (rowBytes > kMaxBitmapBytes) return false;
  const int64_t total = rowBytes * int64_t(height);
  if (total > kMaxBitmapBytes) return false;
  m_Bits.assign(size_t(total), 0);
  m_nWidth = width;
  m_nHeight = height;
  m_nBitCount = bitCount;
  m_nRowBytes = int(rowBytes);
  if (bitCount == 8) m_ColorTable = DefaultPalette();
  return true;
}

uint32_t TDIB::Pixel(int x, int y) const {
  const uint8_t* p = ScanLine(y) + size_t(x) * size_t(BytesPerPixel());
  switch (m_nBitCount) {
    case 8: return p[0];
    case 16: return uint32_t(p[0] | (p[1] << 8));
    case 24: return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16));
    default: return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  }
}

void TDIB::SetPixel(int x, int y, uint32_t value) {
  uint8_t* p = ScanLine(y) + size_t(x) * size_t(BytesPerPixel());
  for (int i = 0; i < BytesPerPixel(); ++i) p[i] = uint8_t(value >> (8 * i));
}

TRGB TDIB::Color(int x, int y) const {
  const uint32_t v = Pixel(x, y);
  switch (m_nBitCount) {
    case 8: {
      const TRGBQuad& q = m_ColorTable[v & 0xFF];
      return {q.rgbRed, q.rgbGreen, q.rgbBlue};
    }
    case 16: {
      // Widen 5 and 6 bits to 8 by repeating the high bits, so that full
      // intensity stays full intensity.
      const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
      return {uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2))};
    }
    default:
      return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  }
}

void TDIB::Fill(uint32_t value) {
  if (Empty()) return;
  if (value == 0) {
    std::fill(m_Bits.begin(), m_Bits.end(), uint8_t(0));
    return;
  }
  // Build one row, then copy it to every other row (padding stays 0).
  uint8_t* first = ScanLine(0);
  for (int x = 0; x < m_nWidth; ++x) SetPixel(x, 0, value);
  for (int y = 1; y < m_nHeight; ++y) std::copy(first, first + m_nRowBytes, ScanLine(y));
}

TPNGObject::TPNGObject(const TDIB& color) : TDIB(color) {
  AlphaPlane().assign(size_t(Width()) * size_t(Height()), 0xFF);
}

TPNGObject::TPNGObject(TDIB&& color) : TDIB(std::move(color)) {
  AlphaPlane().assign(size_t(Width()) * size_t(Height()), 0xFF);
}

}  // namespace ombrelia
