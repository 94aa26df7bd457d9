// DES in plain C++, from the published tables, for systems whose crypto
// library cannot cipher with given round keys (Windows: neither CNG nor
// libgcrypt takes anything but an 8-byte key, while a package stores its
// round keys). Round keys convert to and from the libdes layout of Crypto.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/platform/Crypto.h"

namespace ombrelia::platform::portable {

// The 16 subkeys of 48 bits, the first bit of the key schedule's second
// permuted choice as bit 47.
using TSubkeys = std::array<uint64_t, 16>;

TSubkeys SubkeysOf(std::span<const uint8_t, 8> key);
// Between the subkeys and the round keys in the libdes layout; the bits of
// the layout that carry no key bit are zero going there and ignored coming
// back (the cipher never reads them).
TDesRoundKeys RoundKeysOf(const TSubkeys& subkeys);
TSubkeys SubkeysOf(const TDesRoundKeys& roundKeys);

void Cipher(const TSubkeys& subkeys, uint8_t block[8], bool encipher);

}  // namespace ombrelia::platform::portable
