// The header area of a package: the signature that tells its version, and
// the 256-byte file header enciphered with the version's header key, which
// holds the count, the image layout, the depth and the check code of the
// password. Reading it and telling the version, enciphering it for writing.
//
// Signature: "D3DM2" or "Quilbrent" (version 0, header area at 5, 257 bytes),
// length byte 9 + "QUILBRENT" (version 1, header at 10), length byte 10 +
// "QUILBRENT2" + 2 bytes (version 2, header at 13).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/FileStream.h"
#include "formats/PackageCipher.h"

namespace ombrelia {

// The 256-byte file header, deciphered.
struct TPakFileHeader {
  uint8_t bt1 = 0;
  std::array<uint8_t, 41> Title{};  // length byte and up to 40 characters
  uint32_t Size = 0;
  uint32_t ImageCount = 0;
  uint8_t bfType = 0;  // image layout: 0 older, any other newer
  uint8_t bfReserved1 = 0, bfReserved2 = 0, bfReserved3 = 0;
  uint32_t IndexOffset = 0;
  uint16_t BitCount = 0;
  double CreateDate = 0;  // days since 30 December 1899, time as the fraction
  TCheckCode CheckCode{};
  std::array<uint8_t, 3> bfReserveds{};
  std::array<uint8_t, 24> Reserve{};
  TRoundKeys KeyData{};  // in memory: the package key in use
  TChain Chain{};
};

// The first 13 bytes of a version 1 or 2 package: a length byte and up to 12
// characters.
struct TFileHeaderInfo {
  std::array<uint8_t, 13> FileType{};
};

inline constexpr size_t kPakHeaderSize = 256;
std::array<uint8_t, kPakHeaderSize> SerializePakHeader(const TPakFileHeader& header);
TPakFileHeader ParsePakHeader(const uint8_t* bytes);

// The package version told by the first 13 bytes of a file (fewer when the
// file is shorter): 0 for "D3DM2" or "Quilbrent", 1 for the length-prefixed
// "QUILBRENT", 2 for "QUILBRENT2"; nothing when none of them matches.
std::optional<uint8_t> PackageVersionOf(const uint8_t* bytes, size_t size);

// Where the header area of a version starts, and how long it is.
int32_t PakHeaderPosition(uint8_t version);
int32_t PakHeaderAreaSize(uint8_t version);

// What the start of a package file says: the version, the signature bytes as
// read and the deciphered header (all zero where the file is too short).
struct TPakHeaderArea {
  uint8_t version = 0;
  TFileHeaderInfo info;                   // the first 13 bytes of a version 1 or 2 file
  std::array<uint8_t, 5> rawSignature{};  // the first 5 bytes of any file
  TPakFileHeader header;
};
TPakHeaderArea ReadPakHeaderArea(const TFileStream& file, const TPackageSecrets& secrets);

// The signature written back for a package read with these first bytes.
std::vector<uint8_t> PakSignatureBytes(uint8_t version, const std::array<uint8_t, 5>& rawSignature,
                                       const TFileHeaderInfo& info);

// The header area as written: the header without its key material (KeyData
// and Chain are zero in a file), enciphered, padded to the version's size.
std::vector<uint8_t> PakHeaderAreaBytes(const TPakFileHeader& header, uint8_t version,
                                        const TPackageSecrets& secrets);

// Today as a package header stores its creation date: days since
// 30 December 1899, the time of day as the fraction.
double PakDateNow();

}  // namespace ombrelia
