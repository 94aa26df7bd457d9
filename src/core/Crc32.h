#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrelia {

// The CRC-32 of zlib and PNG (polynomial 0xEDB88320).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace ombrelia
