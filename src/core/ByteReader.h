// A bounded reader over a byte range. A read that would pass the end fails
// (returns false and leaves the output untouched) instead of reading out of
// range, so a parser of an untrusted file can take its fields one by one and
// stop at the first that is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/ByteOrder.h"

namespace ombrelia {

class TByteReader {
public:
  TByteReader(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
  explicit TByteReader(std::span<const uint8_t> bytes) : TByteReader(bytes.data(), bytes.size()) {}

  size_t Position() const { return m_nPos; }
  size_t Remaining() const { return m_nSize - m_nPos; }
  bool AtEnd() const { return m_nPos == m_nSize; }

  bool Seek(size_t pos) {
    if (pos > m_nSize) return false;
    m_nPos = pos;
    return true;
  }
  bool Skip(size_t n) {
    if (n > Remaining()) return false;
    m_nPos += n;
    return true;
  }
  bool ReadU8(uint8_t& v) {
    if (Remaining() < 1) return false;
    v = m_pData[m_nPos++];
    return true;
  }
  bool ReadU16(uint16_t& v) { return Take(2, [&](const uint8_t* p) { v = GetU16(p); }); }
  bool ReadI16(int16_t& v) { return Take(2, [&](const uint8_t* p) { v = GetI16(p); }); }
  bool ReadU32(uint32_t& v) { return Take(4, [&](const uint8_t* p) { v = GetU32(p); }); }
  bool ReadI32(int32_t& v) { return Take(4, [&](const uint8_t* p) { v = GetI32(p); }); }
  // A view of the next n bytes; fails when fewer remain.
  bool ReadSpan(size_t n, std::span<const uint8_t>& out) {
    if (n > Remaining()) return false;
    out = std::span<const uint8_t>(m_pData + m_nPos, n);
    m_nPos += n;
    return true;
  }

private:
  template <class F>
  bool Take(size_t n, F&& f) {
    if (Remaining() < n) return false;
    f(m_pData + m_nPos);
    m_nPos += n;
    return true;
  }

  const uint8_t* m_pData;
  size_t m_nSize;
  size_t m_nPos = 0;
};

}  // namespace ombrelia
