// SHA-1 from the system's CNG (bcrypt, part of every Windows, so the program
// ships no crypto library) and DES in our own code: CNG takes a DES key only
// as its 8 bytes, while a package stores the expanded round keys.
#include "core/platform/Crypto.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "core/platform/PortableDes.h"
#include "core/platform/Win32Path.h"

#include <bcrypt.h>

namespace ombrelia::platform {
namespace {

static_assert(sizeof(portable::TSubkeys) == kDesRoundKeysSize, "the subkeys fill the schedule's storage");

const portable::TSubkeys& Subkeys(const uint8_t* storage) {
  return *std::launder(reinterpret_cast<const portable::TSubkeys*>(storage));
}

}  // namespace

TSha1 Sha1(const void* data, size_t n) {
  TSha1 digest{};
  // BCRYPT_SHA1_ALG_HANDLE needs Windows 10; the provider opened once works
  // on every version CNG has.
  static BCRYPT_ALG_HANDLE algorithm = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (::BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA1_ALGORITHM, nullptr, 0) != 0) handle = nullptr;
    return handle;
  }();
  if (!algorithm ||
      ::BCryptHash(algorithm, nullptr, 0, static_cast<PUCHAR>(const_cast<void*>(data)), ULONG(n), digest.data(),
                   ULONG(digest.size())) != 0)
    throw std::runtime_error("the system cannot compute SHA-1");
  return digest;
}

TDesRoundKeys DesRoundKeys(std::span<const uint8_t, 8> key) {
  return portable::RoundKeysOf(portable::SubkeysOf(key));
}

TDes::TDes(const TDesRoundKeys& roundKeys) { new (m_Schedule) portable::TSubkeys(portable::SubkeysOf(roundKeys)); }

void TDes::Encipher(uint8_t block[8]) const { portable::Cipher(Subkeys(m_Schedule), block, true); }

void TDes::Decipher(uint8_t block[8]) const { portable::Cipher(Subkeys(m_Schedule), block, false); }

}  // namespace ombrelia::platform
