/*
 * Checks the package cipher end to end: DES blocks and round keys against fixed vectors, and key
 * derivation from a SHA-1 digest and a fill byte. It also covers the chained mode, which works in
 * 20-byte units with a shorter tail, per-version header keys, password check codes and the
 * defaults of TPackageSecrets. Hex and Counting build the inputs, and Encipher and Decipher wrap
 * the pointer-based calls around one shared key from TestKey. Expected values are literal bytes,
 * so any change in key layout, byte order or chaining shows up as a mismatch and not only as a
 * failed round trip.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "formats/PackageCipher.h"

namespace ombrelia {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes two hex digits per output byte, so "0a1B" gives {0x0A, 0x1B}; a lone trailing digit is
// skipped because the loop needs i + 1 < size, and an empty string gives an empty vector.
Bytes Hex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Byte i is (i * 37 + 11) mod 256, e.g. 0 gives 11, 1 gives 48 and 7 gives 14 (270 - 256); since
// 37 is odd, the first 256 bytes all differ, so a flipped byte or a misplaced block cannot hide
// behind a repeated value.
Bytes Counting(size_t n) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i * 37 + 11);
  return out;
}

// A function-local static, so DeriveKey runs once on first use; every default-key call below, and
// the literal cipher bytes of the chain test, rest on this password and the 0xA5 fill.
const TPackageKey& TestKey() {
  static const TPackageKey key = DeriveKey("torvelink", 0xA5);
  return key;
}

// Writes into a separate buffer of the same length; the in-place use of the same calls is covered
// in the round-trip test.
Bytes Encipher(const Bytes& data, const TPackageKey& key = TestKey()) {
  Bytes out(data.size());
  EncipherBytes(data.data(), out.data(), data.size(), key);
  return out;
}

Bytes Decipher(const Bytes& data, const TPackageKey& key = TestKey()) {
  Bytes out(data.size());
  DecipherBytes(data.data(), out.data(), data.size(), key);
  return out;
}

// ----------------------------------------------------------------------- DES

struct DesVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Each vector is enciphered in place with the direction flag true, compared, then deciphered back
// with false, so one loop checks both directions of the same round keys; the key text is streamed
// to name the failing vector.
TEST(PackageCipherDes, PublishedVectorsHoldThroughTheRoundKeys) {
  const DesVector vectors[] = {
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
      {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
      {"3000000000000000", "1000000000000001", "958E6E627A05557B"},
  };
  for (const DesVector& v : vectors) {
    const Bytes key = Hex(v.key);
    // The span has a fixed extent of 8, so the 16 hex digits of each key must parse to exactly 8
    // bytes.
    const TRoundKeys roundKeys = DesKeySchedule(std::span<const uint8_t, 8>(key.data(), 8));
    Bytes block = Hex(v.plain);
    DesBlock(block.data(), block.data(), roundKeys, true);
    EXPECT_EQ(block, Hex(v.cipher)) << v.key;
    DesBlock(block.data(), block.data(), roundKeys, false);
    EXPECT_EQ(block, Hex(v.plain)) << v.key;
  }
}

TEST(PackageCipherDes, RoundKeysHaveTheLibdesLayout) {
  // Old packages carry their key schedule in the file and are recognised by
  // comparing it byte for byte: first and last round key of 133457799BBCDFF1
  // as the classic key schedule lays them out (little-endian words).
  const Bytes key = Hex("133457799BBCDFF1");
  const TRoundKeys roundKeys = DesKeySchedule(std::span<const uint8_t, 8>(key.data(), 8));
  EXPECT_EQ(Bytes(roundKeys.begin(), roundKeys.begin() + 16), Hex("60d0fc80c4400fce78dc6ce48a85c943"));
  EXPECT_EQ(Bytes(roundKeys.end() - 16, roundKeys.end()), Hex("f460f03cc5098b0c4c6cc0f8ca0c4dc8"));
}

// ------------------------------------------------------------------- keys

TEST(PackageCipherKey, TakesTheDesKeyFromSha1AndEnciphersTheFilledChain) {
  // SHA-1("torvelink") = 042517c24279a09f 9a84...; DES key 042517c24279a09f;
  // DES of eight 0xA5 bytes under it = 4aae2fa8a3ed54de.
  const TPackageKey key = DeriveKey("torvelink", 0xA5);
  const Bytes desKey = Hex("0404137221c4b19e");
  // KeyData must be exactly the schedule of the first 8 digest bytes, so any change in how the
  // digest is cut or scheduled fails here.
  EXPECT_EQ(key.KeyData, DesKeySchedule(std::span<const uint8_t, 8>(desKey.data(), 8)));
  // The chain is 20 bytes: the first 8 are the fill block enciphered under the DES key, and the
  // other 12 are the fill byte itself, left as it is.
  EXPECT_EQ(Bytes(key.Chain.begin(), key.Chain.end()), Hex("4aae2fa8a3ed54dea5a5a5a5a5a5a5a5a5a5a5a5"));
  // Changing only the fill byte must change the chain, and changing only the case of one letter
  // must change the key, since the password bytes are hashed as given.
  EXPECT_NE(DeriveKey("torvelink", 0x00).Chain, key.Chain);
  EXPECT_NE(DeriveKey("Torvelink", 0xA5), key);
  // An empty password is the digest of no bytes, SHA-1("") = da39a3ee5e6b4b0d...
  const Bytes emptyKey = Hex("da39a3ee5e6b4b0d");
  EXPECT_EQ(DeriveKey("", 0xA5).KeyData, DesKeySchedule(std::span<const uint8_t, 8>(emptyKey.data(), 8)));
  // A default-constructed string_view, with no data pointer, must derive the same key as an empty
  // literal.
  EXPECT_EQ(DeriveKey(std::string_view(), 0xA5).KeyData, DeriveKey("", 0xA5).KeyData);
}

TEST(PackageCipherKey, PasswordBytesComeFromTheLegacyCodePage) {
  // Without a code page argument the password text is converted to the legacy code page before
  // hashing, so the result must equal the key derived from those converted bytes; naming UTF-8
  // leaves the bytes as written, and plain ASCII gives the same key either way.
  const TPackageSecrets secrets;
  EXPECT_EQ(PasswordKey("中文", secrets), DeriveKey("\xD6\xD0\xCE\xC4", secrets.ChainFill));
  EXPECT_EQ(PasswordKey("中文", secrets, "UTF-8"), DeriveKey("中文", secrets.ChainFill));
  EXPECT_EQ(PasswordKey("abc", secrets), DeriveKey("abc", secrets.ChainFill));
}

// ------------------------------------------------------------- chain mode

TEST(PackageCipherChain, MatchesTheBlockByBlockDefinition) {
  // Two full blocks and a 5-byte tail, worked out block by block with DES
  // alone: t = block XOR chain, DES on t[0..8), chain = t; tail XOR DES(chain).
  Bytes plain(45);
  // Plain bytes are 0 to 44: two 20-byte blocks and a 5-byte tail. Bytes 8-19 only take the XOR,
  // and the chain starts there as the 0xA5 fill, so byte 8 becomes 0x08 XOR 0xA5 = 0xAD. In the
  // second block byte 28 (0x1C) meets the chain byte 0xAD left by the first block, giving 0xB1.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i);
  const Bytes cipher =
      Hex("55adbab5ff8e7cd2adacafaea9a8abaab5b4b7b6"
          "09dd838edf58386bb1b1b1b18989898991919191"
          "660c7f9db8");
  EXPECT_EQ(Encipher(plain), cipher);
  EXPECT_EQ(Decipher(cipher), plain);
}

// Runs the round trip once for each length listed in the instantiation below.
class PackageCipherRoundTrip : public testing::TestWithParam<size_t> {};

TEST_P(PackageCipherRoundTrip, DecipherGivesBackTheInput) {
  const Bytes plain = Counting(GetParam());
  const Bytes cipher = Encipher(plain);
  ASSERT_EQ(cipher.size(), plain.size());
  // An empty input enciphers to an empty output, which equals the input, so the inequality is only
  // checked for non-empty data.
  if (!plain.empty()) {
    EXPECT_NE(cipher, plain);
  }
  EXPECT_EQ(Decipher(cipher), plain);

  // In place, as the header and index are deciphered.
  Bytes buffer = plain;
  // Source and destination are the same buffer here, and the result must still match the
  // separate-buffer output above byte for byte.
  EncipherBytes(buffer.data(), buffer.data(), buffer.size(), TestKey());
  EXPECT_EQ(buffer, cipher);
  DecipherBytes(buffer.data(), buffer.data(), buffer.size(), TestKey());
  EXPECT_EQ(buffer, plain);
}

// The lengths sit around the 20-byte unit: 0 and 1 test the edges, 16 and 19 are tails only, 20
// and 40 are whole blocks, 21 is a block plus a one-byte tail, and 256 runs many blocks.
INSTANTIATE_TEST_SUITE_P(Lengths, PackageCipherRoundTrip, testing::Values(0, 1, 16, 19, 20, 21, 40, 256));

// Below 20 bytes there is no full block, so only the tail step runs: the data is XORed with DES of
// the starting chain, the same stream in both directions. That makes enciphering twice restore the
// input and deciphering equal enciphering. At 20 bytes the block passes through DES itself, which
// is not its own inverse.
TEST(PackageCipherChain, UnitsUnder20BytesAreTheirOwnInverse) {
  for (size_t n = 1; n < 20; ++n) {
    const Bytes plain = Counting(n);
    EXPECT_EQ(Encipher(Encipher(plain)), plain) << n;
    EXPECT_EQ(Decipher(plain), Encipher(plain)) << n;
  }
  // From 20 bytes on the two directions differ.
  EXPECT_NE(Encipher(Encipher(Counting(20))), Counting(20));
}

// One flipped bit at index changedByte of a buffer of the given length; changedByte must be under
// 20 because the test compares it with each byte's offset within its block.
struct ChangeCase {
  size_t length;
  size_t changedByte;
};

class PackageCipherChange : public testing::TestWithParam<ChangeCase> {};

// A changed byte in the first 8 of a block spreads through DES to bytes 0-7
// of that block and of every later one; a changed byte in 8-19 only passes on
// to the same byte of every later block, the tail included when it is long
// enough.
TEST_P(PackageCipherChange, SpreadsOnlyWhereTheChainCarriesIt) {
  const auto [length, changedByte] = GetParam();
  Bytes plain = Counting(length);
  const Bytes before = Encipher(plain);
  // Flips bit 4 only, so exactly one plain byte differs between the two runs.
  plain[changedByte] ^= 0x10;
  const Bytes after = Encipher(plain);
  // Visits each 20-byte unit, the last one cut to what is left, so a tail is checked by the same
  // offset rules as a full block.
  for (size_t blockStart = 0; blockStart < length; blockStart += 20) {
    const size_t end = std::min(length, blockStart + 20);
    bool prefixChanged = false;
    for (size_t i = blockStart; i < end; ++i) {
      const size_t offset = i - blockStart;
      // Any of bytes 0-7 may by chance come out equal after DES, so a change in that range is only
      // required somewhere in the prefix, not in each byte.
      if (changedByte < 8 && offset < 8) {
        prefixChanged |= before[i] != after[i];
      } else if (changedByte >= 8 && offset == changedByte) {
        EXPECT_NE(before[i], after[i]) << "byte " << i;
      } else {
        // Everything else, including bytes 8-19 when the change was in the prefix, must stay the
        // same.
        EXPECT_EQ(before[i], after[i]) << "byte " << i;
      }
    }
    if (changedByte < 8) {
      EXPECT_TRUE(prefixChanged) << "block at " << blockStart;
    }
  }
}

// Lengths 60 and 65 make three full blocks, without and with a 5-byte tail whose bytes 0-4 are
// still reached by a prefix change. With a change at offset 10, the 10-byte tail of 70 stops short
// of that offset, while the 11-byte tail of 71 holds it.
INSTANTIATE_TEST_SUITE_P(Changes, PackageCipherChange,
                         testing::Values(ChangeCase{60, 3}, ChangeCase{65, 3}, ChangeCase{60, 10},
                                         ChangeCase{70, 10}, ChangeCase{71, 10}));

// The text forms take the password and fill and derive the key themselves, so with the same inputs
// as TestKey they must give exactly the Encipher output; EncipherString does the same for a
// std::string and keeps its length.
TEST(PackageCipherChain, KeyTextFormsDeriveTheKeyFirst) {
  const Bytes plain = Counting(33);
  Bytes cipher(plain.size());
  EncipherWithText(plain.data(), cipher.data(), plain.size(), "torvelink", 0xA5);
  EXPECT_EQ(cipher, Encipher(plain));
  Bytes back(plain.size());
  DecipherWithText(cipher.data(), back.data(), cipher.size(), "torvelink", 0xA5);
  EXPECT_EQ(back, plain);

  const std::string text = "Ombrelia";
  const std::string enciphered = EncipherString(text, "torvelink", 0xA5);
  EXPECT_EQ(Bytes(enciphered.begin(), enciphered.end()), Encipher(Bytes(text.begin(), text.end())));
}

// ----------------------------------------------------------------- header

TEST(PackageCipherHeader, KeyTextIsTheVersionsNumberInDecimal) {
  // The version indexes HeaderKeyNumbers, and the key text is that number in plain decimal with no
  // padding or sign, even for 4294967295; a version past the end throws out_of_range instead of
  // reading beyond the list.
  TPackageSecrets secrets;
  secrets.HeaderKeyNumbers = {0u, 4294967295u, 1000u};
  EXPECT_EQ(HeaderKeyText(0, secrets), "0");
  EXPECT_EQ(HeaderKeyText(1, secrets), "4294967295");
  EXPECT_EQ(HeaderKeyText(2, secrets), "1000");
  EXPECT_THROW(HeaderKeyText(3, secrets), std::out_of_range);
}

// For each of the three versions the header must be enciphered exactly as the text form with that
// version's key text and the shared fill, then deciphered back in place; neighbouring versions
// must give different bytes.
TEST(PackageCipherHeader, EachVersionHasItsOwnHeaderKey) {
  const TPackageSecrets secrets;
  const Bytes header = Counting(256);
  Bytes enciphered[3];
  for (uint8_t version = 0; version < 3; ++version) {
    Bytes unit = header;
    EncipherHeader(unit, version, secrets);
    Bytes expected(256);
    EncipherWithText(header.data(), expected.data(), 256, HeaderKeyText(version, secrets), secrets.ChainFill);
    EXPECT_EQ(unit, expected);
    enciphered[version] = unit;
    DecipherHeader(unit, version, secrets);
    EXPECT_EQ(unit, header);
  }
  EXPECT_NE(enciphered[0], enciphered[1]);
  EXPECT_NE(enciphered[1], enciphered[2]);
}

// ------------------------------------------------------------- check code

TEST(PackageCipherCheckCode, AnyVersionsCheckTextProvesTheKey) {
  const TPackageSecrets secrets;
  const TPackageKey right = PasswordKey("secret", secrets);
  const TPackageKey wrong = PasswordKey("Secret", secrets);
  // Byte 0 of a code is the text length, the next length bytes are the text enciphered under the
  // key, and the rest are zero; the code must match under the key that made it and fail under a
  // key whose password differs only in case.
  for (const std::string& text : secrets.CheckTexts) {
    const TCheckCode code = MakeCheckCode(text, right);
    EXPECT_EQ(code[0], text.size());
    for (size_t i = 1 + text.size(); i < code.size(); ++i) EXPECT_EQ(code[i], 0) << text;
    EXPECT_NE(std::string(code.begin() + 1, code.begin() + 1 + ptrdiff_t(text.size())), text);
    EXPECT_TRUE(CheckCodeMatches(code, right, secrets)) << text;
    EXPECT_FALSE(CheckCodeMatches(code, wrong, secrets)) << text;
  }
}

TEST(PackageCipherCheckCode, OtherAndDamagedCodesFail) {
  const TPackageSecrets secrets;
  const TPackageKey key = PasswordKey("secret", secrets);
  EXPECT_FALSE(CheckCodeMatches(TCheckCode{}, key, secrets));                    // empty
  EXPECT_FALSE(CheckCodeMatches(MakeCheckCode("Ombrelia", key), key, secrets));  // a prefix only
  // A text that is none of the check texts is refused even though it was made under the right key.
  EXPECT_FALSE(CheckCodeMatches(MakeCheckCode("Ombrelia#20", key), key, secrets));
  // Overwriting the length byte with 13, 200 or 255 claims more text than a code may carry, and
  // each must be refused rather than matched.
  for (int length : {13, 200, 255}) {
    TCheckCode code = MakeCheckCode(secrets.CheckTexts[2], key);
    code[0] = uint8_t(length);
    EXPECT_FALSE(CheckCodeMatches(code, key, secrets)) << length;
  }
  // A 13-byte text is refused with length_error, so check texts can be at most 12 bytes long.
  EXPECT_THROW(MakeCheckCode("thirteen byte", key), std::length_error);

  // An empty check text in the settings must not let an empty code pass.
  TPackageSecrets withEmpty = secrets;
  // With an empty check text in the list, an all-zero code would describe that empty text, so
  // CheckCodeMatches must still refuse it and SecretsUsable must reject such settings.
  withEmpty.CheckTexts[1].clear();
  EXPECT_FALSE(CheckCodeMatches(TCheckCode{}, key, withEmpty));
  EXPECT_FALSE(SecretsUsable(withEmpty));
}

TEST(PackageCipherCheckCode, OnlyOldHeadersCarryingTheGivenKeyAreUpgraded) {
  const TPackageSecrets secrets;
  const TPackageKey given = PasswordKey("secret", secrets);
  const TPackageKey other = PasswordKey("other", secrets);
  const TCheckCode empty{};
  const TCheckCode present = MakeCheckCode(secrets.CheckTexts[0], given);
  // An upgrade is wanted only for version 0, with an empty code, when the third key equals the
  // given one; another key, a default-constructed key, an existing code or version 2 each rule it
  // out.
  EXPECT_TRUE(NeedsCheckCodeUpgrade(0, empty, given, given));
  EXPECT_FALSE(NeedsCheckCodeUpgrade(0, empty, other, given));
  EXPECT_FALSE(NeedsCheckCodeUpgrade(0, empty, TPackageKey{}, given));
  EXPECT_FALSE(NeedsCheckCodeUpgrade(0, present, given, given));
  EXPECT_FALSE(NeedsCheckCodeUpgrade(2, empty, given, given));
}

TEST(PackageCipherSecrets, DefaultsFitTheFormat) {
  const TPackageSecrets secrets;
  // The default check texts are 5, 9 and 10 bytes, all under the 13-byte limit; a 13-byte check
  // text or an empty default password makes the settings unusable.
  EXPECT_TRUE(SecretsUsable(secrets));
  EXPECT_EQ(secrets.DefaultPassword, "torvelink");
  EXPECT_EQ(secrets.CheckTexts[0].size(), 5u);
  EXPECT_EQ(secrets.CheckTexts[1].size(), 9u);
  EXPECT_EQ(secrets.CheckTexts[2].size(), 10u);

  TPackageSecrets tooLong = secrets;
  tooLong.CheckTexts[0] = "thirteen byte";
  EXPECT_FALSE(SecretsUsable(tooLong));
  TPackageSecrets noPassword = secrets;
  noPassword.DefaultPassword.clear();
  EXPECT_FALSE(SecretsUsable(noPassword));
}

}  // namespace
}  // namespace ombrelia
