/*
 * Runs the package chain cipher on top of the platform's DES and SHA-1. DeriveKey turns a text
 * into round keys plus an enciphered chain, and EncipherBytes and DecipherBytes run the chain mode
 * over one unit. The header, string and check-code helpers derive a key from a text and call those
 * two. Each call starts again from a copy of key.Chain, so a unit must be deciphered as the same
 * whole span it was enciphered as.
 */
#include "formats/PackageCipher.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "core/CodePage.h"
#include "core/platform/Crypto.h"

namespace ombrelia {
namespace {

constexpr size_t kDesBlock = 8;

// DesKeySchedule returns the platform's round keys as they are, so both types must stay identical.
static_assert(std::is_same_v<TRoundKeys, platform::TDesRoundKeys>, "a package stores the round keys DES takes");

// The last count mod 20 bytes: the input XOR the enciphered first bytes of the
// chain, in both directions.
void Tail(const uint8_t* source, uint8_t* destination, size_t r, TChain& chain, const platform::TDes& des) {
  // Only the chain's first 8 bytes change here; bytes 8 to 19 of the keystream are the previous
  // chain unchanged.
  des.Encipher(chain.data());
  for (size_t i = 0; i < r; ++i) destination[i] = source[i] ^ chain[i];
}

}  // namespace

bool SecretsUsable(const TPackageSecrets& secrets) {
  if (secrets.DefaultPassword.empty()) return false;
  // Every check text is tested, so one empty or 13-byte text makes the whole set unusable.
  return std::all_of(secrets.CheckTexts.begin(), secrets.CheckTexts.end(), [](const std::string& text) {
    return !text.empty() && text.size() <= kMaxCheckTextLength;
  });
}

TRoundKeys DesKeySchedule(std::span<const uint8_t, 8> desKey) { return platform::DesRoundKeys(desKey); }

void DesBlock(const uint8_t* in, uint8_t* out, const TRoundKeys& roundKeys, bool encipher) {
  const platform::TDes des(roundKeys);
  uint8_t block[kDesBlock];
  // Working on a local copy is what lets in and out be the same 8 bytes.
  std::memcpy(block, in, kDesBlock);
  if (encipher) {
    des.Encipher(block);
  } else {
    des.Decipher(block);
  }
  std::memcpy(out, block, kDesBlock);
}

TPackageKey DeriveKey(std::string_view text, uint8_t chainFill) {
  const platform::TSha1 digest = platform::Sha1(text.data(), text.size());
  TPackageKey key;
  key.KeyData = DesKeySchedule(std::span<const uint8_t, 8>(digest.data(), 8));
  // With chainFill 0xA5 the chain is twenty 0xA5 bytes; then bytes 0 to 7 are replaced by their
  // DES encipherment and bytes 8 to 19 stay 0xA5.
  key.Chain.fill(chainFill);
  DesBlock(key.Chain.data(), key.Chain.data(), key.KeyData, true);
  return key;
}

TPackageKey PasswordKey(const std::string& passwordUtf8, const TPackageSecrets& secrets,
                        const std::string& codePage) {
  // The key comes from the converted bytes, so the same password gives another key under another
  // code page.
  return DeriveKey(ToLegacyCodePage(passwordUtf8, codePage), secrets.ChainFill);
}

void EncipherBytes(const uint8_t* source, uint8_t* destination, size_t count, const TPackageKey& key) {
  const platform::TDes des(key.KeyData);
  TChain chain = key.Chain;
  size_t pos = 0;
  // pos only grows while at least 20 bytes remain, so count - pos never wraps. For count 45 there
  // are blocks at 0 and 20, then a 5-byte tail at 40.
  for (; count - pos >= kChainSize; pos += kChainSize) {
    for (size_t i = 0; i < kChainSize; ++i) chain[i] ^= source[pos + i];
    // The block written out is also the next chain, which is what the decipher side reloads from
    // the ciphertext.
    des.Encipher(chain.data());
    std::memcpy(destination + pos, chain.data(), kChainSize);
  }
  if (pos < count) Tail(source + pos, destination + pos, count - pos, chain, des);
}

void DecipherBytes(const uint8_t* source, uint8_t* destination, size_t count, const TPackageKey& key) {
  const platform::TDes des(key.KeyData);
  TChain chain = key.Chain;
  size_t pos = 0;
  for (; count - pos >= kChainSize; pos += kChainSize) {
    TChain block;
    std::memcpy(block.data(), source + pos, kChainSize);  // source may be destination
    TChain plain = block;
    des.Decipher(plain.data());
    for (size_t i = 0; i < kChainSize; ++i) destination[pos + i] = plain[i] ^ chain[i];
    // The next chain is the stored ciphertext block, which equals the chain the encipher side
    // carried.
    chain = block;
  }
  // After the full blocks both sides hold the same chain, so the tail keystream matches in both
  // directions.
  if (pos < count) Tail(source + pos, destination + pos, count - pos, chain, des);
}

void EncipherWithText(const uint8_t* source, uint8_t* destination, size_t count, std::string_view keyText,
                      uint8_t chainFill) {
  EncipherBytes(source, destination, count, DeriveKey(keyText, chainFill));
}

void DecipherWithText(const uint8_t* source, uint8_t* destination, size_t count, std::string_view keyText,
                      uint8_t chainFill) {
  DecipherBytes(source, destination, count, DeriveKey(keyText, chainFill));
}

std::string EncipherString(std::string_view data, std::string_view keyText, uint8_t chainFill) {
  std::string out(data.size(), '\0');
  EncipherWithText(reinterpret_cast<const uint8_t*>(data.data()), reinterpret_cast<uint8_t*>(out.data()),
                   data.size(), keyText, chainFill);
  return out;
}

std::string HeaderKeyText(uint8_t version, const TPackageSecrets& secrets) {
  // The version is checked before any key is derived, so a bad version enciphers nothing.
  if (version >= secrets.HeaderKeyNumbers.size()) throw std::out_of_range("package version out of range");
  return std::to_string(secrets.HeaderKeyNumbers[version]);
}

void EncipherHeader(std::span<uint8_t> header, uint8_t version, const TPackageSecrets& secrets) {
  EncipherWithText(header.data(), header.data(), header.size(), HeaderKeyText(version, secrets),
                   secrets.ChainFill);
}

void DecipherHeader(std::span<uint8_t> header, uint8_t version, const TPackageSecrets& secrets) {
  DecipherWithText(header.data(), header.data(), header.size(), HeaderKeyText(version, secrets),
                   secrets.ChainFill);
}

TCheckCode MakeCheckCode(std::string_view checkText, const TPackageKey& key) {
  // The length byte records the text's size, and the value-initialised code leaves the unused
  // bytes zero.
  if (checkText.size() > kMaxCheckTextLength) throw std::length_error("check text longer than 12 bytes");
  TCheckCode code{};
  code[0] = uint8_t(checkText.size());
  // A text of at most 12 bytes never fills a 20-byte block, so it is only XORed with the tail
  // keystream. A 5-byte text fills bytes 1 to 5 and leaves bytes 6 to 12 zero.
  EncipherBytes(reinterpret_cast<const uint8_t*>(checkText.data()), code.data() + 1, checkText.size(), key);
  return code;
}

bool CheckCodeMatches(const TCheckCode& checkCode, const TPackageKey& key, const TPackageSecrets& secrets) {
  const size_t length = checkCode[0];
  // Rejecting lengths above 12 keeps the decipher inside the 12-byte plain buffer.
  if (length > kMaxCheckTextLength) return false;
  uint8_t plain[kMaxCheckTextLength];
  DecipherBytes(checkCode.data() + 1, plain, length, key);
  const std::string_view text(reinterpret_cast<const char*>(plain), length);
  return std::any_of(secrets.CheckTexts.begin(), secrets.CheckTexts.end(),
                     [&](const std::string& checkText) { return !checkText.empty() && checkText == text; });
}

bool NeedsCheckCodeUpgrade(uint8_t version, const TCheckCode& checkCode, const TPackageKey& storedKey,
                           const TPackageKey& givenKey) {
  // The upgrade needs all three: version 0, a zero length byte meaning no check code, and stored
  // key material equal to the given password's key.
  return version == 0 && checkCode[0] == 0 && storedKey == givenKey;
}

}  // namespace ombrelia
