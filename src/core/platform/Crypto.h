// SHA-1 and the DES block cipher, which the packages are enciphered with.
// A package stores its DES key as the 16 round keys of the expanded key in
// the layout of the classic libdes schedule (per round two 32-bit words,
// stored least significant byte first), so the cipher here works from round
// keys in that layout, whichever library computes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ombrelia::platform {

inline constexpr size_t kSha1Size = 20;
using TSha1 = std::array<uint8_t, kSha1Size>;
TSha1 Sha1(const void* data, size_t n);

inline constexpr size_t kDesRoundKeysSize = 128;
using TDesRoundKeys = std::array<uint8_t, kDesRoundKeysSize>;
// The round keys of an 8-byte DES key (parity bits ignored).
TDesRoundKeys DesRoundKeys(std::span<const uint8_t, 8> key);

// One DES key in the form the implementation ciphers with, made once for
// many blocks.
class TDes {
public:
  explicit TDes(const TDesRoundKeys& roundKeys);
  void Encipher(uint8_t block[8]) const;
  void Decipher(uint8_t block[8]) const;

private:
  alignas(8) uint8_t m_Schedule[kDesRoundKeysSize];
};

}  // namespace ombrelia::platform
