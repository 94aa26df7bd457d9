#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/platform/Crypto.h"
#include "core/platform/PortableDes.h"

// Our own DES, which the Windows build ciphers with, against the system's
// (OpenSSL on Linux): the same round keys from a key, the same blocks from
// any round keys, those a package may bring that no key makes included.
namespace ombrelia::platform {
namespace {

TEST(PortableDes, MakesTheRoundKeysOfTheCryptoLibrary) {
  std::mt19937_64 random(26);
  for (int trial = 0; trial < 200; ++trial) {
    uint8_t key[8];
    for (uint8_t& byte : key) byte = uint8_t(random());
    const std::span<const uint8_t, 8> span(key, 8);
    ASSERT_EQ(portable::RoundKeysOf(portable::SubkeysOf(span)), DesRoundKeys(span)) << "trial " << trial;
  }
}

TEST(PortableDes, CiphersAsTheCryptoLibraryWithAnyRoundKeys) {
  std::mt19937_64 random(62);
  for (int trial = 0; trial < 200; ++trial) {
    TDesRoundKeys roundKeys;
    for (uint8_t& byte : roundKeys) byte = uint8_t(random());
    const TDes library(roundKeys);
    const portable::TSubkeys ours = portable::SubkeysOf(roundKeys);
    for (const bool encipher : {true, false}) {
      uint8_t expected[8], got[8];
      for (uint8_t& byte : expected) byte = uint8_t(random());
      std::memcpy(got, expected, 8);
      encipher ? library.Encipher(expected) : library.Decipher(expected);
      portable::Cipher(ours, got, encipher);
      ASSERT_EQ(0, std::memcmp(expected, got, 8)) << "trial " << trial << (encipher ? " enciphering" : " deciphering");
    }
  }
}

TEST(PortableDes, HoldsAPublishedVectorBothWays) {
  const uint8_t key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const uint8_t plain[8] = {'N', 'o', 'w', ' ', 'i', 's', ' ', 't'};
  const uint8_t cipher[8] = {0x3F, 0xA4, 0x0E, 0x8A, 0x98, 0x4D, 0x48, 0x15};
  const portable::TSubkeys subkeys = portable::SubkeysOf(std::span<const uint8_t, 8>(key, 8));
  uint8_t block[8];
  std::memcpy(block, plain, 8);
  portable::Cipher(subkeys, block, true);
  EXPECT_EQ(0, std::memcmp(block, cipher, 8));
  portable::Cipher(subkeys, block, false);
  EXPECT_EQ(0, std::memcmp(block, plain, 8));
}

}  // namespace
}  // namespace ombrelia::platform
