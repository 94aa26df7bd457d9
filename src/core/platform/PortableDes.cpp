/*
 * Implements DES over 64-bit integers, using the published tables. SubkeysOf expands an 8-byte key
 * into sixteen 48-bit subkeys by rotating two 28-bit halves and applying the two permuted choices.
 * RoundKeysOf and the second SubkeysOf carry those subkeys to and from the byte layout of
 * TDesRoundKeys through kLayout, so a stored schedule can be turned back into subkeys. Cipher runs
 * the initial permutation, sixteen Feistel rounds and the inverse permutation, taking the subkeys
 * forwards to encipher and backwards to decipher. The S-box and P lookups are precomputed once
 * into a static table shared by every call.
 */
#include "core/platform/PortableDes.h"

namespace ombrelia::platform::portable {
namespace {

// The tables of the standard, bit positions counted from 1 at the most
// significant bit.
constexpr uint8_t kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr uint8_t kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                      2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr uint8_t kChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                  35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                  46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t kChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                  26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                  51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// Left rotations applied to both 28-bit halves before each round; their total of 28 brings each
// half fully round by the last round.
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Each box is four rows of 16 laid end to end, read as row * 16 + column, the way TSpTable indexes
// it.
constexpr uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0,  5, 10, 3,  13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4, 13, 1,  5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7, 12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8, 13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3, 0,  11, 1,  2,  12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3, 11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15, 13, 8,  11, 5,  6,  15,
     0,  3,  4,  7,  2,  12, 1,  10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1,  3,  14,
     5,  2,  8,  4,  3,  15, 0,  6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6, 8,  5, 3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9, 8,  6, 4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7, 1,  14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4, 14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0, 11, 3,  8,  9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2, 12, 9,  5,  15, 10, 11, 14, 1, 7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8, 13, 3,  12, 9,  7,  5,  10, 6, 1,  13, 0,  11, 7,  4,  9,
     1,  10, 14, 3,  5,  12, 2, 15, 8,  6,  1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6,  8,
     0,  5,  9,  2,  6,  11, 13, 8, 1,  4,  10, 7,  9,  5,  0, 15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9, 3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2, 7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Bit p (from 1 at the top) of a value of width bits.
constexpr uint64_t Bit(uint64_t value, int width, int p) { return (value >> (width - p)) & 1; }

// Gathers bits MSB first: output bit i (from the top) is input bit table[i], so the result is N
// bits wide. Example: table {2, 1} on the 2-bit value 0b10 reads bit 2 (0) and then bit 1 (1),
// giving 0b01.
template <size_t N>
uint64_t Permute(uint64_t value, int width, const uint8_t (&table)[N]) {
  uint64_t out = 0;
  for (const uint8_t p : table) out = (out << 1) | Bit(value, width, p);
  return out;
}

// The S-boxes followed by the permutation P, for each S-box and 6-bit input.
struct TSpTable {
  // Indexed by box and by the 6-bit group after key mixing. Each entry holds that box's 4-bit
  // output already set in its nibble and passed through P. Because P only moves bits, XORing the
  // eight entries equals permuting the joined 32 bits.
  uint32_t entry[8][64];
  TSpTable() {
    for (int box = 0; box < 8; ++box) {
      for (int input = 0; input < 64; ++input) {
        // The row comes from the group's outer bits, the column from its middle four. Example:
        // input 33 (0b100001) gives row 3, column 0, entry 48.
        const int row = ((input >> 4) & 2) | (input & 1);
        const int column = (input >> 1) & 15;
        // Box 0 fills the top nibble (shift 28) and box 7 the bottom one (shift 0), before P is
        // applied.
        const uint32_t s = uint32_t(kSBoxes[box][row * 16 + column]) << (28 - 4 * box);
        entry[box][input] = uint32_t(Permute(s, 32, kPermutation));
      }
    }
  }
};

// A function-local static, so the table is built once, on first use, with thread-safe
// initialisation.
const TSpTable& SpTable() {
  static const TSpTable table;
  return table;
}

uint32_t Feistel(uint32_t right, uint64_t subkey, const TSpTable& sp) {
  // The expansion: the 32 bits with the last bit before and the first after,
  // read in eight overlapping groups of six.
  const uint64_t wide = (uint64_t(right & 1) << 33) | (uint64_t(right) << 1) | (right >> 31);
  uint32_t out = 0;
  for (int box = 0; box < 8; ++box) {
    // The expanded value is 34 bits wide. Box b takes its bits 33-4b down to 28-4b, so
    // neighbouring groups share two bits; it also takes subkey bits 47-6b down to 42-6b.
    const unsigned group = unsigned((wide >> (28 - 4 * box)) & 0x3F) ^ unsigned((subkey >> (42 - 6 * box)) & 0x3F);
    out ^= sp.entry[box][group];
  }
  return out;
}

// Where each bit of a round's two 32-bit words in the libdes layout comes
// from: the subkey bit (counted from 1 at the top), 0 for a bit that carries
// none. Found by comparing the subkeys above with libdes round keys bit by
// bit; the same for every round.
constexpr int8_t kLayout[64] = {
    0,  0,  1,  2,  3,  4,  5,  6,  0,  0,  13, 14, 15, 16, 17, 18, 0,  0,  25, 26, 27, 28,
    29, 30, 0,  0,  37, 38, 39, 40, 41, 42, 45, 46, 47, 48, 0,  0,  7,  8,  9,  10, 11, 12,
    0,  0,  19, 20, 21, 22, 23, 24, 0,  0,  31, 32, 33, 34, 35, 36, 0,  0,  43, 44};

}  // namespace

TSubkeys SubkeysOf(std::span<const uint8_t, 8> key) {
  uint64_t k = 0;
  // Key bytes are joined big-endian, so the first byte's top bit is bit 1 in the tables'
  // numbering.
  for (const uint8_t byte : key) k = (k << 8) | byte;
  const uint64_t chosen = Permute(k, 64, kChoice1);
  // C is the upper 28 bits of the 56-bit choice and D the lower 28.
  uint32_t c = uint32_t(chosen >> 28) & 0x0FFFFFFF;
  uint32_t d = uint32_t(chosen) & 0x0FFFFFFF;
  TSubkeys subkeys{};
  for (int round = 0; round < 16; ++round) {
    for (int i = 0; i < kShifts[round]; ++i) {
      // A 28-bit rotate left; the mask drops the bit that was pushed out past bit 27.
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
    }
    // kChoice2 turns the 56-bit C:D into a 48-bit subkey with its first entry at bit 47, matching
    // TSubkeys.
    subkeys[size_t(round)] = Permute((uint64_t(c) << 28) | d, 56, kChoice2);
  }
  return subkeys;
}

TDesRoundKeys RoundKeysOf(const TSubkeys& subkeys) {
  TDesRoundKeys roundKeys{};
  for (size_t round = 0; round < 16; ++round) {
    for (int word = 0; word < 2; ++word) {
      uint32_t value = 0;
      for (int bit = 0; bit < 32; ++bit) {
        const int from = kLayout[word * 32 + bit];
        // Bit index bit of the word takes subkey bit kLayout[word * 32 + bit]; a zero entry leaves
        // it clear.
        if (from > 0) value |= uint32_t(Bit(subkeys[round], 48, from)) << bit;
      }
      uint8_t* out = roundKeys.data() + round * 8 + size_t(word) * 4;
      // Each word is stored least significant byte first, whatever the host order.
      for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (8 * i));
    }
  }
  return roundKeys;
}

TSubkeys SubkeysOf(const TDesRoundKeys& roundKeys) {
  TSubkeys subkeys{};
  for (size_t round = 0; round < 16; ++round) {
    for (int word = 0; word < 2; ++word) {
      const uint8_t* in = roundKeys.data() + round * 8 + size_t(word) * 4;
      // Reads the bytes least significant first, mirroring the writes of RoundKeysOf.
      const uint32_t value = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
      for (int bit = 0; bit < 32; ++bit) {
        const int to = kLayout[word * 32 + bit];
        // The subkeys start at zero, so each layout bit ORs in its single subkey bit at position
        // 48 - to.
        if (to > 0) subkeys[round] |= uint64_t((value >> bit) & 1) << (48 - to);
      }
    }
  }
  return subkeys;
}

void Cipher(const TSubkeys& subkeys, uint8_t block[8], bool encipher) {
  const TSpTable& sp = SpTable();
  uint64_t data = 0;
  // The block is read big-endian, so the byte order does not depend on the host.
  for (int i = 0; i < 8; ++i) data = (data << 8) | block[i];
  data = Permute(data, 64, kInitialPermutation);
  uint32_t left = uint32_t(data >> 32);
  uint32_t right = uint32_t(data);
  for (int round = 0; round < 16; ++round) {
    // Deciphering is the same network with the subkeys taken in reverse order.
    const uint64_t subkey = subkeys[size_t(encipher ? round : 15 - round)];
    const uint32_t next = left ^ Feistel(right, subkey, sp);
    left = right;
    right = next;
  }
  // The halves swapped, then the inverse of the initial permutation.
  const uint64_t joined = (uint64_t(right) << 32) | left;
  uint64_t out = 0;
  // Undoes the initial permutation by scattering instead of gathering: bit q+1 of joined goes back
  // to the position it was read from in Permute.
  for (int q = 0; q < 64; ++q) out |= Bit(joined, 64, q + 1) << (64 - kInitialPermutation[q]);
  // Writes back big-endian, starting from the last byte.
  for (int i = 7; i >= 0; --i) {
    block[i] = uint8_t(out);
    out >>= 8;
  }
}

}  // namespace ombrelia::platform::portable
