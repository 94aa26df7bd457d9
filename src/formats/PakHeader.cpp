/*
 * Reads and writes the start of a package: the signature that tells the version, and the 256-byte
 * file header enciphered with that version's header key. ReadPakHeaderArea reads the first 13
 * bytes and picks the header position from the signature. It then reads, deciphers and parses the
 * header. Writing goes the other way through PakSignatureBytes and PakHeaderAreaBytes.
 * SerializePakHeader and ParsePakHeader must keep identical field offsets, which tile the 256
 * bytes exactly.
 */
#include "formats/PakHeader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>

#include "core/ByteOrder.h"
#include "core/StringUtil.h"
#include "core/platform/System.h"

namespace ombrelia {

// Version 0 headers follow a 5-byte signature, version 1 a length byte plus 9 characters. Every
// other version gets 13.
int32_t PakHeaderPosition(uint8_t version) { return version == 0 ? 5 : version == 1 ? 10 : 13; }
// The extra byte of a version-0 area is written as zero by PakHeaderAreaBytes and is not
// enciphered.
int32_t PakHeaderAreaSize(uint8_t version) { return version == 0 ? 257 : 256; }

double PakDateNow() {
  const std::time_t now = std::time(nullptr);
  // The date is the local civil time, not UTC.
  const std::tm local = platform::LocalTime(now);
  // Days from 30 December 1899 to the civil date, then the time of day.
  const std::chrono::sys_days day = std::chrono::year_month_day(
      std::chrono::year(local.tm_year + 1900), std::chrono::month(unsigned(local.tm_mon + 1)),
      std::chrono::day(unsigned(local.tm_mday)));
  const std::chrono::sys_days epoch =
      std::chrono::year_month_day(std::chrono::year(1899), std::chrono::December, std::chrono::day(30));
  // At noon on 31 December 1899 this gives 1 day plus 43200 / 86400, that is 1.5.
  return double((day - epoch).count()) + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

std::array<uint8_t, kPakHeaderSize> SerializePakHeader(const TPakFileHeader& h) {
  std::array<uint8_t, kPakHeaderSize> b{};
  b[0] = h.bt1;
  std::memcpy(&b[1], h.Title.data(), 41);
  PutU32(&b[42], h.Size);
  PutU32(&b[46], h.ImageCount);
  b[50] = h.bfType;
  b[51] = h.bfReserved1;
  b[52] = h.bfReserved2;
  b[53] = h.bfReserved3;
  PutU32(&b[54], h.IndexOffset);
  PutU16(&b[58], h.BitCount);
  uint64_t date;
  // The double's bit pattern is written least significant byte first, so the stored bytes do not
  // follow the host's byte order.
  std::memcpy(&date, &h.CreateDate, 8);
  for (int i = 0; i < 8; ++i) b[60 + size_t(i)] = uint8_t(date >> (8 * i));
  std::memcpy(&b[68], h.CheckCode.data(), 13);
  std::memcpy(&b[81], h.bfReserveds.data(), 3);
  std::memcpy(&b[84], h.Reserve.data(), 24);
  std::memcpy(&b[108], h.KeyData.data(), 128);
  std::memcpy(&b[236], h.Chain.data(), 20);
  return b;
}

TPakFileHeader ParsePakHeader(const uint8_t* b) {
  TPakFileHeader h;
  h.bt1 = b[0];
  std::memcpy(h.Title.data(), &b[1], 41);
  h.Size = GetU32(&b[42]);
  h.ImageCount = GetU32(&b[46]);
  h.bfType = b[50];
  h.bfReserved1 = b[51];
  h.bfReserved2 = b[52];
  h.bfReserved3 = b[53];
  h.IndexOffset = GetU32(&b[54]);
  h.BitCount = GetU16(&b[58]);
  uint64_t date = 0;
  for (int i = 0; i < 8; ++i) date |= uint64_t(b[60 + size_t(i)]) << (8 * i);
  std::memcpy(&h.CreateDate, &date, 8);
  std::memcpy(h.CheckCode.data(), &b[68], 13);
  std::memcpy(h.bfReserveds.data(), &b[81], 3);
  std::memcpy(h.Reserve.data(), &b[84], 24);
  std::memcpy(h.KeyData.data(), &b[108], 128);
  std::memcpy(h.Chain.data(), &b[236], 20);
  return h;
}

std::optional<uint8_t> PackageVersionOf(const uint8_t* bytes, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes), std::min<size_t>(size, 13));
  // The raw version-0 signatures are tested before the length-byte form.
  if (PrefixEqualsIgnoreCase(raw, "D3DM2", 5)) return 0;
  if (PrefixEqualsIgnoreCase(raw, "Quilbrent", 9)) return 0;
  if (raw.empty()) return std::nullopt;
  // A short string: the length byte, then at most 12 characters (only those
  // the file holds).
  const size_t length = std::min<size_t>({uint8_t(raw[0]), 12, raw.size() - 1});
  const std::string_view text = raw.substr(1, length);
  // The longer text is tried first because a version-2 text also begins with the version-1 text.
  if (PrefixEqualsIgnoreCase(text, "QUILBRENT2", 10)) return 2;
  if (PrefixEqualsIgnoreCase(text, "QUILBRENT", 9)) return 1;
  return std::nullopt;
}

TPakHeaderArea ReadPakHeaderArea(const TFileStream& file, const TPackageSecrets& secrets) {
  TPakHeaderArea out;
  // The zeroed buffer leaves zeros where a short file ends; got bounds every comparison.
  uint8_t first[13] = {};
  const size_t got = file.ReadAt(0, first, sizeof first);
  std::memcpy(out.rawSignature.data(), first, 5);
  int64_t position = 13;
  const std::string_view raw(reinterpret_cast<const char*>(first), got);
  if (PrefixEqualsIgnoreCase(raw, "D3DM2", 5) || PrefixEqualsIgnoreCase(raw, "Quilbrent", 9)) {
    position = 5;
  } else {
    // FileType holds the first 13 bytes of any file whose start is not a version-0 signature.
    std::memcpy(out.info.FileType.data(), first, 13);
    const std::optional<uint8_t> version = PackageVersionOf(first, got);
    if (version == 2) {
      out.version = 2;
      position = 13;
    } else if (version == 1) {
      out.version = 1;
      position = 10;
    }
  }
  uint8_t area[kPakHeaderSize] = {};
  // The zeroed area is deciphered and parsed even when the file is too short to fill it.
  file.ReadAt(position, area, sizeof area);
  DecipherHeader(std::span<uint8_t>(area, kPakHeaderSize), out.version, secrets);
  out.header = ParsePakHeader(area);
  return out;
}

std::vector<uint8_t> PakSignatureBytes(uint8_t version, const std::array<uint8_t, 5>& rawSignature,
                                       const TFileHeaderInfo& info) {
  switch (version) {
    case 0:
      // A version-0 file that started with "Quilbrent" takes "D3DM2": the
      // header area at 5 would cut the longer text.
      if (PrefixEqualsIgnoreCase(std::string_view(reinterpret_cast<const char*>(rawSignature.data()), 5), "D3DM2", 5))
        return {rawSignature.begin(), rawSignature.end()};
      return {'D', '3', 'D', 'M', '2'};
    // Version 1 writes 10 bytes, matching its header position of 10.
    case 1: return {info.FileType.begin(), info.FileType.begin() + 10};
    default: return {info.FileType.begin(), info.FileType.end()};
  }
}

std::vector<uint8_t> PakHeaderAreaBytes(const TPakFileHeader& header, uint8_t version,
                                        const TPackageSecrets& secrets) {
  // Working on a copy keeps the caller's key in memory while the written area carries zero KeyData
  // and Chain.
  TPakFileHeader copy = header;
  copy.KeyData = {};
  copy.Chain = {};
  std::vector<uint8_t> area(size_t(PakHeaderAreaSize(version)), 0);
  const auto bytes = SerializePakHeader(copy);
  std::copy(bytes.begin(), bytes.end(), area.begin());
  // Only the first 256 bytes are enciphered, so a version-0 area's last byte stays zero.
  EncipherHeader(std::span<uint8_t>(area.data(), kPakHeaderSize), version, secrets);
  return area;
}

}  // namespace ombrelia
