// The package library. Its layout (all numbers little-endian):
//
//   signature and header area: see PakHeader.h
//   E = the end of the header area (262, 266 or 269): image data starts here
//
// Newer layout (bfType != 0): the index at E, one i32 block position per
// image (below E: an empty slot), enciphered with the package key as one
// unit; then the blocks in image order.
//
// Older layout (bfType == 0): the blocks from E, then the index (position,
// pixel block length) i32 pairs, enciphered as one unit, then one more byte.
//
// The blocks of both layouts: see PakLayouts.h.
#include "formats/Quilbrent.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "core/BitmapOps.h"
#include "core/BlockCopy.h"
#include "core/ByteOrder.h"
#include "core/LibraryLimits.h"
#include "core/PixelConvert.h"
#include "core/StringUtil.h"
#include "formats/BlockCodec.h"
#include "formats/FormatCode.h"
#include "formats/LibraryFiles.h"
#include "formats/PakLayouts.h"
#include "formats/Wzl.h"

namespace ombrelia {
namespace {

constexpr char kMakerAddress[] = "http://www.torvelink.games";
constexpr uint32_t kMaxNewerCount = 1u << 29;
constexpr uint32_t kMaxOlderCount = 1u << 28;

// The backup of a password change could not be put in place; the change
// then ends with nothing changed.
class EBackupNotWritten : public EFileError {
public:
  using EFileError::EFileError;
};

}  // namespace

TQuilbrent::TQuilbrent(const std::string& fileName, const TPackageSecrets& secrets, const std::string& codePage)
    : TGameImages(fileName, t_Quilbrent), m_Secrets(secrets), m_sCodePage(codePage) {
  FDenyReadWrite = true;
}

TQuilbrent::~TQuilbrent() { TQuilbrent::Finalize(); }

int32_t TQuilbrent::DataStart() const { return PakHeaderPosition(m_btQuilbrent) + PakHeaderAreaSize(m_btQuilbrent); }

bool TQuilbrent::IsWritable() const { return FInitialized && m_boAccepted && m_FileStream && !m_bIndexCut; }

void TQuilbrent::InputPassWord(const std::string& passWord) { FKey = PasswordKey(passWord, m_Secrets, m_sCodePage); }

bool TQuilbrent::CheckPassword() {
  // The headers not read yet are read with the key and layout of the
  // password the package was opened with.
  LoadAllRecords();
  m_bfType = 0;
  m_btQuilbrent = 0;
  m_boAccepted = false;
  FHeader = TPakFileHeader{};
  FHeaderInfo = TFileHeaderInfo{};
  std::error_code ec;
  if (!m_FileStream && !std::filesystem::is_regular_file(FFileName, ec)) return false;
  // Opened for reading: checking a password and viewing change nothing.
  if (!m_FileStream) m_FileStream = std::make_unique<TFileStream>(FFileName, TOpenMode::Read);
  const TPakHeaderArea area = ReadPakHeaderArea(*m_FileStream, m_Secrets);
  m_btQuilbrent = area.version;
  m_RawSignature = area.rawSignature;
  FHeaderInfo = area.info;
  FHeader = area.header;

  // An old version-0 file without a check code that still carries the key of
  // the given password: it gets a check code and loses its key material.
  const TPackageKey stored{FHeader.KeyData, FHeader.Chain};
  if (NeedsCheckCodeUpgrade(m_btQuilbrent, FHeader.CheckCode, stored, FKey)) {
    FHeader.CheckCode = MakeCheckCode(m_Secrets.CheckTexts[0], stored);
    FHeader.KeyData = {};
    FHeader.Chain = {};
    auto bytes = SerializePakHeader(FHeader);
    EncipherHeader(bytes, 0, m_Secrets);
    // The upgrade is written when the file can be written; a package that
    // cannot be (read-only) still opens, upgraded in memory only.
    try {
      ReopenForWriting(m_FileStream);
      // A file that starts with "Quilbrent" would lose its signature under
      // the header at 5; it takes the 5-byte signature of the same version.
      std::array<uint8_t, 5> signature = m_RawSignature;
      if (!PrefixEqualsIgnoreCase(std::string_view(reinterpret_cast<const char*>(signature.data()), 5), "D3DM2", 5))
        std::memcpy(signature.data(), "D3DM2", 5);
      // Signature and header go in one write of the file's first 261 bytes,
      // which lie in one disk sector: a process killed or a power cut leaves
      // the old start of the file or the new one, never the new signature
      // over the old header.
      std::vector<uint8_t> start(signature.begin(), signature.end());
      start.insert(start.end(), bytes.begin(), bytes.end());
      m_FileStream->WriteAt(0, start.data(), start.size());
      m_FileStream->Sync();
      m_RawSignature = signature;
    } catch (const EFileError&) {
    }
  }

  FHeader.KeyData = FKey.KeyData;
  FHeader.Chain = FKey.Chain;
  if (!CheckCodeMatches(FHeader.CheckCode, FKey, m_Secrets)) return false;
  m_bfType = FHeader.bfType;
  FImageCount = int32_t(std::min<uint32_t>(FHeader.ImageCount, uint32_t(std::numeric_limits<int32_t>::max())));
  FBitCount = TDIB::IsValidBitCount(FHeader.BitCount) ? FHeader.BitCount : 8;
  SpaceDIB = FillDIB();
  m_boAccepted = true;
  return true;
}

bool TQuilbrent::HoldsPasswordCheck() {
  std::error_code ec;
  if (!m_FileStream && !std::filesystem::is_regular_file(FFileName, ec)) return true;  // CheckPassword says
  if (!m_FileStream) m_FileStream = std::make_unique<TFileStream>(FFileName, TOpenMode::Read);
  const TPakHeaderArea area = ReadPakHeaderArea(*m_FileStream, m_Secrets);
  const size_t length = area.header.CheckCode[0];
  if (length == 0) return area.version == 0;
  return std::any_of(m_Secrets.CheckTexts.begin(), m_Secrets.CheckTexts.end(),
                     [length](const std::string& text) { return text.size() == length; });
}

void TQuilbrent::Initialize() {
  if (!m_boAccepted || !m_FileStream) return;
  FireEvent(FOnBeginRead);
  const bool newer = m_bfType != 0;
  const size_t entrySize = newer ? 4 : 8;
  const uint32_t count = FHeader.ImageCount;
  const int64_t fileSize = m_FileStream->Size();
  std::vector<uint8_t> index;
  if (count > 0 && count < (newer ? kMaxNewerCount : kMaxOlderCount)) {
    // Entries the file cannot hold are not there.
    const int64_t fits = std::max<int64_t>(0, (fileSize - int64_t(FHeader.IndexOffset)) / int64_t(entrySize));
    index.resize(size_t(std::min<int64_t>(count, fits)) * entrySize);
    m_FileStream->ReadAt(FHeader.IndexOffset, index.data(), index.size());
    DecipherBytes(index.data(), index.data(), index.size(), TPackageKey{FHeader.KeyData, FHeader.Chain});
  }
  const size_t entries = index.size() / entrySize;
  // Fewer entries read than the header counts: a rewrite would drop the
  // images the index could not give.
  m_bIndexCut = entries < count;
  TProgressRun progress(m_Progress, int64_t(entries));
  for (size_t i = 0; i < entries; ++i) {
    FireEvent(FOnRead);
    if (m_Progress && m_Progress->Cancelled()) {
      m_Images.clear();
      throw ECancelled();
    }
    progress.Done();
  }
  // The block headers are read on first use (ReadDeferredRecord).
  m_Index = std::move(index);
  DeferRecords(int32_t(entries), fileSize);
  SetImageCounts(count);
  FireEvent(FOnEndRead);
  FInitialized = true;
  FDenyReadWrite = false;
  RememberFiles();
}

int64_t TQuilbrent::IndexedPosition(int32_t index) const {
  const bool newer = m_bfType != 0;
  const size_t entrySize = newer ? 4 : 8;
  if (index < 0 || size_t(index) >= m_Index.size() / entrySize) return -1;
  const uint8_t* entry = m_Index.data() + size_t(index) * entrySize;
  const int32_t position = GetI32(entry);
  if (newer) return position >= DataStart() ? position : -1;
  return GetI32(entry + 4) > 0 ? position : -1;
}

std::unique_ptr<TImageData> TQuilbrent::ReadDeferredRecord(int32_t index, TMissingBytes& missing) const {
  // Newer layout: a position below the data is an empty slot; older layout:
  // a pixel block length of 0 or less.
  const bool newer = m_bfType != 0;
  const uint8_t* entry = m_Index.data() + size_t(index) * (newer ? 4 : 8);
  const int32_t position = GetI32(entry);
  if (newer) return position >= DataStart() ? ReadRecord(position, -1, missing) : std::make_unique<TImageData>();
  const int32_t length = GetI32(entry + 4);
  return length > 0 ? ReadRecord(position, length, missing) : std::make_unique<TImageData>();
}

// pixelBlockLength < 0: a newer-layout block whose length its header tells.
std::unique_ptr<TImageData> TQuilbrent::ReadRecord(int32_t position, int32_t pixelBlockLength,
                                                   TMissingBytes& missing) const {
  const bool newer = pixelBlockLength < 0;
  const int headerSize = newer ? kPakNewerHeaderSize : kPakOlderHeaderSize;
  uint8_t header[kPakNewerHeaderSize] = {};
  if (!ReadStoredHeader(*m_FileStream, missing, position, header, size_t(headerSize))) {
    const uint8_t zeros[kPakNewerHeaderSize] = {};
    uint8_t stored[kPakNewerHeaderSize];
    EncipherBytes(zeros, stored, size_t(headerSize), TPackageKey{FHeader.KeyData, FHeader.Chain});
    return LostRecord(stored, missing, position, headerSize);
  }
  int64_t length = pixelBlockLength;
  bool compressed = false;
  if (newer) {
    uint8_t plain[kPakNewerHeaderSize];
    DecipherBytes(header, plain, kPakNewerHeaderSize, TPackageKey{FHeader.KeyData, FHeader.Chain});
    const TPakNewerHeader h = ParsePakNewerHeader(plain);
    compressed = h.compressedSize >= 1;
    const TPakNewerLengths l = PakNewerLengths(h);
    length = compressed ? int64_t(h.compressedSize) : l.color + l.alpha;
  }
  int64_t dataSize = headerSize + length;
  if (!missing.Take(position, dataSize)) dataSize = headerSize;  // damaged: only the header is kept
  auto record = RecordInFile(header, missing, position, headerSize, int32_t(dataSize));
  record->boCompression = compressed;
  return record;
}

std::vector<uint8_t> TQuilbrent::DecipheredHeader(const TImageData& record) const {
  std::vector<uint8_t> header(size_t(record.HeaderSize));
  DecipherBytes(record.Image.get(), header.data(), header.size(), TPackageKey{FHeader.KeyData, FHeader.Chain});
  return header;
}

TPakDecoded TQuilbrent::Decode(const TImageData& record) const {
  if (record.IsEmptySlot() || record.HeaderSize < kPakOlderHeaderSize || record.DataSize < record.HeaderSize) {
    TPakDecoded blank;
    blank.blank = true;
    return blank;
  }
  const std::vector<uint8_t> header = DecipheredHeader(record);
  const size_t available = size_t(record.DataSize - record.HeaderSize);
  if (record.HeaderSize == kPakNewerHeaderSize) {
    return DecodePakNewerBlock(
        header.data(),
        [&](size_t from, uint8_t* dest, size_t n) { return ReadRecordPixels(record, int64_t(from), dest, n); },
        available, m_nMaxImageBytes);
  }
  // Bytes the file no longer holds: the image cannot be decoded.
  const TRecordBytes bytes = ReadRecordBytes(record);
  if (!bytes) return {};
  return DecodePakOlderBlock(header.data(), bytes->Image.get() + record.HeaderSize, available, FBitCount,
                             m_nMaxImageBytes);
}

std::unique_ptr<TDIB> TQuilbrent::Get(int32_t index, int32_t& px, int32_t& py) const {
  px = 0;
  py = 0;
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return FillDIB();
  TPakDecoded d = Decode(LoadedRecord(index));
  if (d.blank) return FillDIB();
  px = d.x;
  py = d.y;
  return CombineAlpha(std::move(d.color), d.alpha.get());
}

TDIB* TQuilbrent::GetBitmap(int32_t index) {
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return SpaceDIB.get();
  TPakDecoded d = Decode(LoadedRecord(index));
  if (d.blank) return SpaceDIB.get();
  Source.reset();
  return SetSource(CombineAlpha(std::move(d.color), d.alpha.get()));
}

std::unique_ptr<TDIB> TQuilbrent::Picture(int32_t index) const {
  // What GetBitmap shows, with a copy of the blank bitmap where it shows that.
  auto blank = [this] { return SpaceDIB ? FillDIB() : nullptr; };
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return blank();
  TPakDecoded d = Decode(LoadedRecord(index));
  if (d.blank) return blank();
  return CombineAlpha(std::move(d.color), d.alpha.get());
}

TPoint TQuilbrent::GetPoint(int32_t index) const {
  if (!FInitialized || !ValidRecordIndex(index)) return {};
  const TImageData& record = LoadedRecord(index);
  if (record.IsEmptySlot() || record.HeaderSize < kPakOlderHeaderSize) return {};
  const std::vector<uint8_t> header = DecipheredHeader(record);
  return {GetI16(&header[8]), GetI16(&header[10])};
}

void TQuilbrent::SetPoint(int32_t index, const TPoint& value) {
  if (!FInitialized || !m_FileStream || !ValidRecordIndex(index)) return;
  LoadAllRecords();
  TImageData& record = *m_Images[size_t(index)];
  // Only a block with a place in the file (read at opening or written by the
  // last rewrite) can be changed there.
  if (record.IsEmptySlot() || record.HeaderSize < kPakOlderHeaderSize || record.OffSet < DataStart()) return;
  CheckUnchangedOnDisk();
  ReopenForWriting(m_FileStream);
  std::vector<uint8_t> header = DecipheredHeader(record);
  PutI16(&header[8], int16_t(value.X));
  PutI16(&header[10], int16_t(value.Y));
  EncipherBytes(header.data(), record.Image.get(), header.size(), TPackageKey{FHeader.KeyData, FHeader.Chain});
  m_FileStream->WriteAt(record.OffSet, record.Image.get(), size_t(record.HeaderSize));
  RememberFiles();
}

std::string TQuilbrent::StorageOf(int32_t index) const {
  const TImageData* record = Record(index);
  if (!record || record->IsEmptySlot() || record->HeaderSize < kPakOlderHeaderSize) return {};
  if (record->HeaderSize == kPakNewerHeaderSize) return record->boCompression ? "zlib" : "none";
  const uint8_t blockType = DecipheredHeader(*record)[0];
  return blockType == 1 ? "rle" : blockType == 2 ? "zlib" : "none";
}

std::optional<TStoredImageFormat> TQuilbrent::StoredImageFormat(int32_t index) const {
  TStoredImageFormat format;
  format.layout = int(m_bfType) + 1;
  if (m_bfType == 0) {
    format.bitCount = BitCount();
    return format;
  }
  const auto header = GetImageInfo(index);
  if (!header || header->size() < kPakNewerHeaderSize) return format;
  const TPakNewerHeader h = ParsePakNewerHeader(header->data());
  format.bitCount = DecodableBitCount(h.code);
  format.compressed = h.compressedSize > 0;
  return format;
}

std::optional<std::vector<uint8_t>> TQuilbrent::GetImageInfo(int32_t index) const {
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return std::nullopt;
  const TImageData& record = LoadedRecord(index);
  if (record.IsEmptySlot() || record.HeaderSize < kPakOlderHeaderSize) return std::nullopt;
  return DecipheredHeader(record);
}

std::unique_ptr<TImageData> TQuilbrent::EncodeImage(TDIB& source, int32_t x, int32_t y, uint8_t btEncr0,
                                                    const TDIB* alpha) {
  auto empty = std::make_unique<TImageData>();
  empty->boCompression = btEncr0 != 0;
  if (int64_t(source.Width()) * source.Height() <= 4) return empty;
  if (!FitsImageHeader(source)) return nullptr;
  const TPackageKey key{FHeader.KeyData, FHeader.Chain};
  if (m_bfType != 0) return EncodePakNewerImage(source, x, y, btEncr0 != 0, alpha, key);
  if (!ConvertBitmapDepth(source, FBitCount)) return nullptr;
  return EncodePakOlderImage(source, x, y, btEncr0, key);
}

void TQuilbrent::Convert(const TImageData* source, TGameImages& gameImages, uint8_t btEncr0) {
  LoadAllRecords();
  auto record = ConvertRecord(source, gameImages, btEncr0);
  m_nSize += record->DataSize + 4;
  m_Images.push_back(std::move(record));
}

std::unique_ptr<TImageData> TQuilbrent::ConvertRecord(const TImageData* source, const TGameImages& gameImages,
                                                      uint8_t btEncr0) const {
  std::unique_ptr<TImageData> record;
  // The source's bytes, read from its file; an image the file no longer
  // holds becomes an empty slot.
  const TRecordBytes bytes =
      source && !source->IsEmptySlot() ? gameImages.ReadRecordBytes(*source) : TRecordBytes();
  if (bytes && source->HeaderSize <= source->DataSize && source->DataSize >= 8) {
    const uint8_t* p = bytes->Image.get();
    const uint8_t* pixels = p + source->HeaderSize;
    const size_t pixelBytes = size_t(source->DataSize - source->HeaderSize);
    uint8_t header[kPakNewerHeaderSize] = {};
    std::vector<uint8_t> content;
    bool made = false;
    if (gameImages.ImageType() == t_Wil) {
      const int32_t width = GetI16(p), height = GetI16(p + 2);
      if (width * height > 4) {
        header[0] = FormatCodeForBitCount(gameImages.BitCount());
        PutI16(header + 4, int16_t(width));
        PutI16(header + 6, int16_t(height));
        PutI16(header + 8, GetI16(p + 4));
        PutI16(header + 10, GetI16(p + 6));
        // WIL pixel rows have the layout of the newer layout's colour rows.
        content.assign(pixels, pixels + pixelBytes);
        made = true;
      }
    } else if (gameImages.ImageType() == t_Wzl && source->DataSize >= 16) {
      const uint8_t code = p[0];
      const int32_t width = GetI16(p + 4), height = GetI16(p + 6), stored = GetI32(p + 12);
      if (width * height > 4 && width > 0 && height > 0) {
        const int64_t colorBytes = TDIB::RowBytesFor(width, FormatCodeBits(code)) * height;
        // Bytes missing at the end stay missing: the package reader reads them
        // as zeros, as the WZL reader does, so nothing is padded here (padding
        // would let a small damaged library claim gigabytes).
        std::vector<uint8_t> bytes;
        if (stored > 0) {
          bytes = InflateBlock(pixels, std::min(size_t(stored), pixelBytes),
                               size_t(colorBytes) + MaxWzlAlphaPlaneBytes(width, height) + 1);
        } else {
          bytes.assign(pixels, pixels + std::min(pixelBytes, size_t(colorBytes)));
        }
        {
          header[0] = code;
          PutI16(header + 4, int16_t(width));
          PutI16(header + 6, int16_t(height));
          PutI16(header + 8, GetI16(p + 8));
          PutI16(header + 10, GetI16(p + 10));
          std::unique_ptr<TDIB> alpha;
          if (bytes.size() > size_t(colorBytes)) {
            alpha = DecodeWzlAlphaPlane(bytes.data() + colorBytes, bytes.size() - size_t(colorBytes), width, height);
            bytes.resize(size_t(colorBytes));
          }
          content = std::move(bytes);
          if (alpha) {
            content.insert(content.end(), alpha->Bits(), alpha->Bits() + alpha->BitsSize());
            header[3] = 1;
          }
          made = true;
        }
      }
    }
    if (made) record = MakePakNewerRecord(header, content, btEncr0 != 0, TPackageKey{FHeader.KeyData, FHeader.Chain});
  }
  if (!record) record = std::make_unique<TImageData>();
  return record;
}

std::unique_ptr<TImageData> TQuilbrent::ConvertedHead(const TImageData* source, const TGameImages& gameImages,
                                                      uint8_t btEncr0) const {
  // The records whose raw block ConvertRecord makes from WIL rows.
  const auto rows = CopyableWilRows(source, gameImages, btEncr0, kPakNewerHeaderSize);
  if (!rows) return nullptr;
  const size_t pixelBytes = rows->pixelBytes;
  uint8_t header[kPakNewerHeaderSize] = {};
  header[0] = FormatCodeForBitCount(gameImages.BitCount());
  PutI16(header + 4, rows->width);
  PutI16(header + 6, rows->height);
  PutI16(header + 8, rows->x);
  PutI16(header + 10, rows->y);
  auto head = TImageData::Allocate(kPakNewerHeaderSize, kPakNewerHeaderSize);
  head->DataSize = int32_t(kPakNewerHeaderSize + pixelBytes);
  EncipherBytes(header, head->Image.get(), kPakNewerHeaderSize, TPackageKey{FHeader.KeyData, FHeader.Chain});
  return head;
}

bool TQuilbrent::AutoChange(int32_t index) {
  if (!IsWritable() || !ValidRecordIndex(index)) return false;
  LoadAllRecords();
  const TImageData& record = *m_Images[size_t(index)];
  if (record.IsEmptySlot() || record.HeaderSize < kPakOlderHeaderSize) return false;
  TPakDecoded d = Decode(record);
  if (d.blank || !d.color || d.width * d.height <= 16) return false;
  auto trimmed = TrimPicture(*d.color, d.alpha.get(), d.x, d.y);
  if (!trimmed) return false;
  const uint8_t btEncr0 = m_bfType != 0 ? (d.compressed ? 1 : 0) : d.blockType;
  auto replacement = EncodeImage(trimmed->color, trimmed->x, trimmed->y, btEncr0, trimmed->alpha.get());
  if (replacement) {
    m_Images[size_t(index)] = std::move(replacement);
  } else {
    m_Images.erase(m_Images.begin() + index);
  }
  return true;
}

bool TQuilbrent::BeginAppend(int32_t count) {
  if (!IsWritable() || !m_Images.empty() || m_bfType == 0 || count < 0) return false;
  ReopenForWriting(m_FileStream);
  m_nAppendCount = count;
  m_FileStream->Seek(DataStart() + int64_t(count) * 4);
  m_Appender = std::make_unique<TBufferedWriter>(*m_FileStream);
  return true;
}

void TQuilbrent::EndAppend() {
  if (!m_Appender) return;
  if (int32_t(m_Images.size()) != m_nAppendCount)
    throw std::logic_error("a package was given another number of images than announced");
  m_Appender->Flush();
  m_FileStream->Truncate(m_Appender->Position());
  m_Appender.reset();
  // The blocks lie where the index written now says: one after the other
  // from the end of the index.
  WriteHeader(*m_FileStream);
  WriteIndex(*m_FileStream, DataStart());
  m_FileStream->Sync();
  RememberFiles();
}

void TQuilbrent::WriteHeader(TFileStream& out) {
  FHeader.bfType = m_bfType;
  FHeader.ImageCount = uint32_t(m_Images.size());
  SetImageCounts(FHeader.ImageCount);
  if (m_bfType != 0) FHeader.IndexOffset = uint32_t(DataStart());
  // The file never carries the key: KeyData and Chain are written as zeros.
  const std::vector<uint8_t> area = PakHeaderAreaBytes(FHeader, m_btQuilbrent, m_Secrets);
  const std::vector<uint8_t> signature = PakSignatureBytes(m_btQuilbrent, m_RawSignature, FHeaderInfo);
  out.WriteAt(0, signature.data(), signature.size());
  out.WriteAt(PakHeaderPosition(m_btQuilbrent), area.data(), area.size());
}

std::vector<int32_t> TQuilbrent::WriteIndex(TFileStream& out, int64_t position) {
  const bool newer = m_bfType != 0;
  const size_t entrySize = newer ? 4 : 8;
  std::vector<uint8_t> index(m_Images.size() * entrySize, 0);
  std::vector<int32_t> positions(m_Images.size(), 0);
  int64_t p = newer ? DataStart() + int64_t(index.size()) : DataStart();
  for (size_t i = 0; i < m_Images.size(); ++i) {
    const TImageData& record = *m_Images[i];
    if (record.DataSize <= 0 || !record.Image) continue;
    positions[i] = CheckedFilePosition(p, FFileName);
    PutI32(&index[i * entrySize], int32_t(p));
    if (!newer) PutI32(&index[i * entrySize + 4], record.DataSize - record.HeaderSize);
    p += record.DataSize;
  }
  EncipherBytes(index.data(), index.data(), index.size(), TPackageKey{FHeader.KeyData, FHeader.Chain});
  out.WriteAt(position, index.data(), index.size());
  if (!newer) {
    const uint8_t zero = 0;  // the older layout ends one byte after its index
    out.WriteAt(position + int64_t(index.size()), &zero, 1);
  }
  return positions;
}

std::vector<int32_t> TQuilbrent::WriteImageBlocks(TFileStream& out, int64_t position, TProgressRun& progress,
                                                  bool headersAsInFile) {
  std::vector<int32_t> positions(m_Images.size(), 0);
  out.Seek(position);
  TBufferedWriter writer(out);
  for (size_t i = 0; i < m_Images.size(); ++i) {
    progress.Check();
    const TImageData& record = *m_Images[i];
    if (record.DataSize > 0 && record.Image) {
      positions[i] = CheckedFilePosition(writer.Position(), FFileName);
      WriteStoredRecord(writer, record, *m_FileStream, headersAsInFile);
    }
    progress.Done();
  }
  writer.Flush();
  if (m_bfType == 0) FHeader.IndexOffset = uint32_t(writer.Position());
  return positions;
}

std::vector<int32_t> TQuilbrent::WritePackage(TFileStream& out, TProgressRun& progress, bool headersAsInFile) {
  const int64_t start = DataStart();
  if (m_bfType != 0) {
    WriteHeader(out);
    WriteIndex(out, start);
    return WriteImageBlocks(out, start + int64_t(m_Images.size()) * 4, progress, headersAsInFile);
  }
  // Older layout: the blocks, then the index where they end, then the header
  // (which records that position).
  std::vector<int32_t> positions = WriteImageBlocks(out, start, progress, headersAsInFile);
  WriteIndex(out, FHeader.IndexOffset);
  WriteHeader(out);
  return positions;
}

void TQuilbrent::RewriteFile(TReplacementFile* backup, bool headersAsInFile) {
  CheckUnchangedOnDisk();
  CheckReplaceable(FFileName);
  TReplacementFile file(FFileName);
  const TPakFileHeader before = FHeader;
  std::vector<int32_t> positions;
  try {
    TProgressRun progress(m_Progress, int64_t(m_Images.size()));
    positions = WritePackage(file.Stream(), progress, headersAsInFile);
    progress.Check();  // the last moment at which stopping leaves the files untouched
    CheckUnchangedOnDisk();
    if (backup) {
      try {
        backup->Commit();
      } catch (const EFileError& e) {
        throw EBackupNotWritten(e.what());
      }
    }
    file.Commit();
  } catch (...) {
    FHeader = before;
    SetImageCounts(before.ImageCount);
    throw;
  }
  m_FileStream = file.Release();
  RememberFiles();
  for (size_t i = 0; i < m_Images.size(); ++i) m_Images[i]->MovedToFile(positions[i]);
}

bool TQuilbrent::EndUpdate() {
  TEndUpdateGuard leaveUpdate(*this);
  if (!IsWritable()) return false;
  LoadAllRecords();
  // Written anew beside the old file and put in place when complete, so a
  // failed write leaves the package as it was.
  RewriteFile();
  return true;
}

bool TQuilbrent::ChangePassword(const std::string& sNewPassword, bool boBack) {
  if (!IsWritable()) return false;
  CheckUnchangedOnDisk();
  LoadAllRecords();
  CheckReplaceable(FFileName);
  FireEvent(FOnBeginRead);
  const std::string password = sNewPassword.empty() ? m_Secrets.DefaultPassword : sNewPassword;
  // The copy is written beside an existing backup and replaces it only when
  // the package itself is rewritten, so a failed copy never leaves half a
  // backup and a stopped change leaves the old backup in place.
  std::unique_ptr<TReplacementFile> backup;
  if (boBack) {
    try {
      const std::string backupName = FFileName + ".bak";
      MakeWritable(backupName);
      backup = std::make_unique<TReplacementFile>(backupName);
      const int64_t size = m_FileStream->Size();
      if (CopyFileBytes(*m_FileStream, 0, backup->Stream(), 0, size) != size) return false;
    } catch (const EFileError&) {
      return false;  // no backup, no change
    }
  }

  const TPackageKey oldKey{FHeader.KeyData, FHeader.Chain};
  const TPackageKey newKey = PasswordKey(password, m_Secrets, m_sCodePage);
  const TPakFileHeader oldHeader = FHeader;
  const TPackageKey oldInput = FKey;
  // Headers are re-enciphered in memory; should the rewrite fail, they go
  // back to the old key with the rest.
  auto reencipher = [this](const TPackageKey& from, const TPackageKey& to, bool fireEvents) {
    for (const auto& record : m_Images) {
      if (fireEvents) FireEvent(FOnRead);
      if (record->IsEmptySlot() || record->HeaderSize <= 0) continue;
      std::vector<uint8_t> header(size_t(record->HeaderSize));
      DecipherBytes(record->Image.get(), header.data(), header.size(), from);
      EncipherBytes(header.data(), record->Image.get(), header.size(), to);
    }
  };
  reencipher(oldKey, newKey, true);
  std::string checkText;
  if (FHeader.CheckCode[0] != 0) {
    const size_t length = std::min<size_t>(FHeader.CheckCode[0], kMaxCheckTextLength);
    checkText.resize(length);
    DecipherBytes(FHeader.CheckCode.data() + 1, reinterpret_cast<uint8_t*>(checkText.data()), length, oldKey);
  }
  FKey = newKey;
  FHeader.KeyData = newKey.KeyData;
  FHeader.Chain = newKey.Chain;
  FHeader.CheckCode = checkText.empty() ? TCheckCode{} : MakeCheckCode(checkText, newKey);
  m_nSize = 0;
  auto restore = [&] {
    reencipher(newKey, oldKey, false);
    FHeader = oldHeader;
    FKey = oldInput;
  };
  try {
    // The headers in memory are enciphered anew: written from memory.
    RewriteFile(backup.get(), false);
  } catch (const EBackupNotWritten&) {
    restore();
    return false;  // no backup, no change
  } catch (...) {
    restore();
    throw;
  }
  return true;
}

bool TQuilbrent::CreateFile(uint8_t aBitCount, const std::string& passWord) {
  TPakFileHeader header;
  const size_t addressLength = sizeof(kMakerAddress) - 1;
  header.Title[0] = uint8_t(addressLength);
  std::memcpy(header.Title.data() + 1, kMakerAddress, addressLength);
  header.Size = 269;
  header.ImageCount = 0;
  header.bfType = 2;
  header.IndexOffset = 269;
  header.BitCount = aBitCount;
  header.CreateDate = PakDateNow();
  const TPackageKey key =
      PasswordKey(passWord.empty() ? m_Secrets.DefaultPassword : passWord, m_Secrets, m_sCodePage);
  header.CheckCode = MakeCheckCode(m_Secrets.CheckTexts[2], key);
  auto bytes = SerializePakHeader(header);  // KeyData and Chain stay zero in the file
  EncipherHeader(bytes, 2, m_Secrets);

  if (std::filesystem::exists(FFileName)) MakeWritable(FFileName);
  // An existing package is replaced by the new empty one as a save replaces
  // it: written beside it and renamed into place, so that a process killed
  // half-way leaves the old package whole.
  TReplacementFile file(FFileName);
  const uint8_t info[13] = {10, 'Q', 'U', 'I', 'L', 'B', 'R', 'E', 'N', 'T', '2', 0, 0};
  file.Stream().WriteAt(0, info, sizeof info);
  file.Stream().WriteAt(13, bytes.data(), bytes.size());
  file.Commit();
  return true;
}

void TQuilbrent::Finalize() {
  FInitialized = false;
  m_boAccepted = false;
  SpaceDIB.reset();
  m_FileStream.reset();
  TGameImages::Finalize();
  m_Index.clear();
}

}  // namespace ombrelia
