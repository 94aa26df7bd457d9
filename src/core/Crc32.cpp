#include "core/Crc32.h"

#include <zlib.h>

namespace ombrelia {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  // zlib takes the length as a 32-bit number; feed large buffers in parts.
  while (size > 0) {
    const uInt part = size > 0x40000000u ? 0x40000000u : uInt(size);
    crc = uint32_t(crc32(crc, data, part));
    data += part;
    size -= part;
  }
  return crc;
}

}  // namespace ombrelia
