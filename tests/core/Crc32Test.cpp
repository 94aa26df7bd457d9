// The CRC-32 shown by the inspection command.
#include <gtest/gtest.h>

#include <string_view>

#include "core/Crc32.h"

namespace ombrelia {
namespace {

const uint8_t* Data(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(Crc32Test, KnownValueAndChaining) {
  const std::string_view text = "123456789";
  EXPECT_EQ(Crc32(Data(text), text.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(Data(text) + 4, 5, Crc32(Data(text), 4)), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
  // An empty range passes the running CRC through, whatever its pointer.
  EXPECT_EQ(Crc32(nullptr, 0, 0xCBF43926u), 0xCBF43926u);
  EXPECT_EQ(Crc32(Data(text), 0, 0xCBF43926u), 0xCBF43926u);
}

}  // namespace
}  // namespace ombrelia
