// The cipher of password-protected packages: single DES in a 20-byte chain
// mode, with keys made from texts through SHA-1, and the check code that tells
// a right package password from a wrong one.
//
// A key has two parts that are always used together:
//   KeyData  128 bytes: the DES key schedule, 16 round keys of two 32-bit
//            little-endian words each, in the layout of the classic libdes
//            key schedule (OpenSSL's DES_key_schedule on a little-endian host)
//   Chain     20 bytes: the chain value every enciphered unit starts from
//
// Chain mode, for a unit of n bytes (the file header, the whole index, one
// image header, the check code), starting from a copy of the key's chain:
//   each full 20-byte block:  t = block XOR chain; t[0..8) = DES(t[0..8));
//                             output t; chain = t
//   deciphering a block:      t = block; t[0..8) = DES^-1(t[0..8));
//                             output t XOR chain; chain = block
//   the last n mod 20 bytes:  chain[0..8) = DES(chain[0..8)) in both
//                             directions; output = input XOR chain[0..r)
// Only the first 8 bytes of a block pass through DES. A unit shorter than 20
// bytes is XORed with a fixed stream, so both directions give the same bytes.
//
// Nothing here keeps state; the values that distinguish one writer's packages
// from another's come in a TPackageSecrets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ombrelia {

inline constexpr size_t kRoundKeysSize = 128;
inline constexpr size_t kChainSize = 20;
// CheckCode in the package header: length byte L (0 to 12), L enciphered
// bytes, unused bytes zero.
inline constexpr size_t kCheckCodeSize = 13;
inline constexpr size_t kMaxCheckTextLength = kCheckCodeSize - 1;

using TRoundKeys = std::array<uint8_t, kRoundKeysSize>;
using TChain = std::array<uint8_t, kChainSize>;
using TCheckCode = std::array<uint8_t, kCheckCodeSize>;

struct TPackageKey {
  TRoundKeys KeyData{};
  TChain Chain{};
  bool operator==(const TPackageKey&) const = default;
};

// The fixed values of the package format that every writer picks for itself.
// Packages of another writer open only when these agree with that writer's.
// These defaults are the only place where our values are written down.
struct TPackageSecrets {
  // Used in place of a package password left empty.
  std::string DefaultPassword = "torvelink";
  // The header of a package of version 0, 1, 2 is enciphered with the key of
  // the decimal text of its number.
  std::array<uint32_t, 3> HeaderKeyNumbers = {1764019283u, 3270158419u, 592716044u};
  // Check texts of version 0, 1, 2 (5, 9 and 10 bytes; at most 12 fit).
  std::array<std::string, 3> CheckTexts = {"Ombr0", "Ombrelia1", "Ombrelia#2"};
  // Every byte of a key's chain before its first 8 bytes are enciphered.
  uint8_t ChainFill = 0xA5;
};

// True when the values can work: a non-empty default password and check texts
// of 1 to 12 bytes.
bool SecretsUsable(const TPackageSecrets& secrets);

// The DES key schedule of an 8-byte DES key (parity bits are ignored).
TRoundKeys DesKeySchedule(std::span<const uint8_t, 8> desKey);
// One DES block (ECB); in and out may be the same 8 bytes.
void DesBlock(const uint8_t* in, uint8_t* out, const TRoundKeys& roundKeys, bool encipher);

// The key of a text: DES key = the first 8 bytes of SHA-1 of the text's bytes;
// chain = 20 bytes of chainFill whose first 8 are then DES-enciphered.
TPackageKey DeriveKey(std::string_view text, uint8_t chainFill);
// The key of a package password: DeriveKey of the password's bytes in the
// legacy code page. The password is taken as given (an empty one is not
// replaced by the default here).
TPackageKey PasswordKey(const std::string& passwordUtf8, const TPackageSecrets& secrets,
                        const std::string& codePage = "GBK");

// The chain mode over count bytes, starting from key.Chain. source and
// destination may be the same buffer.
void EncipherBytes(const uint8_t* source, uint8_t* destination, size_t count, const TPackageKey& key);
void DecipherBytes(const uint8_t* source, uint8_t* destination, size_t count, const TPackageKey& key);

// DeriveKey(keyText), then EncipherBytes / DecipherBytes.
void EncipherWithText(const uint8_t* source, uint8_t* destination, size_t count, std::string_view keyText,
                      uint8_t chainFill);
void DecipherWithText(const uint8_t* source, uint8_t* destination, size_t count, std::string_view keyText,
                      uint8_t chainFill);
// EncipherWithText of the whole string; the result has the same length.
std::string EncipherString(std::string_view data, std::string_view keyText, uint8_t chainFill);

// The header key text of a package version (0, 1 or 2): the decimal digits of
// its number. Throws std::out_of_range for another version.
std::string HeaderKeyText(uint8_t version, const TPackageSecrets& secrets);
// The file header (or any unit) of a package version, enciphered or
// deciphered in place with the version's header key.
void EncipherHeader(std::span<uint8_t> header, uint8_t version, const TPackageSecrets& secrets);
void DecipherHeader(std::span<uint8_t> header, uint8_t version, const TPackageSecrets& secrets);

// A CheckCode holding checkText enciphered with key. Throws std::length_error
// for a text longer than 12 bytes.
TCheckCode MakeCheckCode(std::string_view checkText, const TPackageKey& key);
// True when the CheckCode deciphers with key to one of the three check texts
// (any version's). A length byte above 12 and empty check texts never match.
bool CheckCodeMatches(const TCheckCode& checkCode, const TPackageKey& key, const TPackageSecrets& secrets);
// An old version-0 header without a check code that still carries its key
// material: it is to get a check code when storedKey (the header's KeyData and
// Chain) is the key of the given password.
bool NeedsCheckCodeUpgrade(uint8_t version, const TCheckCode& checkCode, const TPackageKey& storedKey,
                           const TPackageKey& givenKey);

}  // namespace ombrelia
