// SHA-1 and DES from OpenSSL's libcrypto, whose DES schedule is the libdes
// layout of the round keys itself.

// The low-level DES calls are deprecated in OpenSSL 3 but still present; ask
// for the 1.1.1 interface before any OpenSSL header is seen.
#define OPENSSL_API_COMPAT 10101

#include "core/platform/Crypto.h"

#include <openssl/des.h>
#include <openssl/sha.h>

#include <cstring>
#include <new>

#include "core/ByteOrder.h"

namespace ombrelia::platform {
namespace {

static_assert(sizeof(DES_key_schedule) == kDesRoundKeysSize, "a DES key schedule is 16 x 2 words");
static_assert(sizeof(DES_LONG) == 4, "round key words are 32 bits");

// The schedule TDes built in its storage.
DES_key_schedule* Schedule(const uint8_t* bytes) {
  return std::launder(reinterpret_cast<DES_key_schedule*>(const_cast<uint8_t*>(bytes)));
}

void Cipher(const uint8_t* schedule, uint8_t block[8], int direction) {
  DES_cblock in;
  DES_cblock out;
  std::memcpy(in, block, 8);
  DES_ecb_encrypt(&in, &out, Schedule(schedule), direction);
  std::memcpy(block, out, 8);
}

}  // namespace

TSha1 Sha1(const void* data, size_t n) {
  TSha1 digest;
  SHA1(static_cast<const unsigned char*>(data), n, digest.data());
  return digest;
}

TDesRoundKeys DesRoundKeys(std::span<const uint8_t, 8> key) {
  DES_cblock block;
  std::memcpy(block, key.data(), 8);
  DES_key_schedule ks;
  DES_set_key_unchecked(&block, &ks);
  TDesRoundKeys roundKeys;
  for (size_t i = 0; i < 16; ++i) {
    PutU32(roundKeys.data() + i * 8, uint32_t(ks.ks[i].deslong[0]));
    PutU32(roundKeys.data() + i * 8 + 4, uint32_t(ks.ks[i].deslong[1]));
  }
  return roundKeys;
}

TDes::TDes(const TDesRoundKeys& roundKeys) {
  // The round keys as OpenSSL's schedule, word by word, whatever the host order.
  DES_key_schedule ks;
  for (size_t i = 0; i < 16; ++i) {
    ks.ks[i].deslong[0] = GetU32(roundKeys.data() + i * 8);
    ks.ks[i].deslong[1] = GetU32(roundKeys.data() + i * 8 + 4);
  }
  new (m_Schedule) DES_key_schedule(ks);
}

void TDes::Encipher(uint8_t block[8]) const { Cipher(m_Schedule, block, DES_ENCRYPT); }

void TDes::Decipher(uint8_t block[8]) const { Cipher(m_Schedule, block, DES_DECRYPT); }

}  // namespace ombrelia::platform
