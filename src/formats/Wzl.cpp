// WZL/WZX layouts (all numbers little-endian):
//
// WZL file:  0   header, 64 bytes: title[44], ImageCount i32, ColorCount i32,
//                PaletteSize i32, VerFlag i32, Flag i32
//            64  image blocks in image order without gaps; none for an empty slot
// WZX file:  0   title[44], count i32, then one i32 block position per image
//                (0, or anything below 64, for an empty slot)
// Title: bytes 0-18 the publisher address (19 characters, no length byte); a
// new file repeats its last character in byte 19, the rest is zero.
// Image block: format code u8, 3 reserved bytes, width i16, height i16, x i16,
//            y i16, stored length i32; then the pixel block: when the stored
//            length is above 0 a zlib stream of that many bytes, otherwise the
//            raw colour rows (bottom-up, each padded to 4 bytes). An inflated
//            stream may carry an alpha plane after the colour rows.
#include "formats/Wzl.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/BitmapOps.h"
#include "core/ByteOrder.h"
#include "core/LibraryLimits.h"
#include "core/ReplaceTogether.h"
#include "core/StringUtil.h"
#include "formats/BlockCodec.h"
#include "formats/FormatCode.h"
#include "formats/LibraryFiles.h"

namespace ombrelia {
namespace {

constexpr int kFileHeaderSize = 64;
constexpr int kIndexHeaderSize = 48;
constexpr int kImageHeaderSize = 16;
constexpr char kPublisherAddress[] = "www.torvelink.games";
static_assert(sizeof(kPublisherAddress) - 1 == 19);

struct TBlockHeader {
  uint8_t code;
  int32_t width, height, x, y, storedLength;
};

TBlockHeader ParseBlockHeader(const uint8_t* p) {
  return {p[0], GetI16(p + 4), GetI16(p + 6), GetI16(p + 8), GetI16(p + 10), GetI32(p + 12)};
}

void PutBlockHeader(uint8_t* p, uint8_t code, int width, int height, int32_t x, int32_t y, int32_t storedLength) {
  std::memset(p, 0, kImageHeaderSize);
  p[0] = code;
  PutI16(p + 4, int16_t(width));
  PutI16(p + 6, int16_t(height));
  PutI16(p + 8, int16_t(x));
  PutI16(p + 10, int16_t(y));
  PutI32(p + 12, storedLength);
}

// Bytes of the raw colour rows: ((width * bits + 31) / 32) * 4 * height, 0
// for a code that cannot be decoded or a picture without pixels.
int64_t RawLength(const TBlockHeader& h) {
  const int bits = DecodableBitCount(h.code);
  if (bits == 0 || h.width <= 0 || h.height <= 0) return 0;
  return TDIB::RowBytesFor(h.width, bits) * h.height;
}

std::array<uint8_t, 44> NewTitle() {
  std::array<uint8_t, 44> title{};
  std::memcpy(title.data(), kPublisherAddress, 19);
  title[19] = uint8_t(kPublisherAddress[18]);
  return title;
}

void SerializeHeader(const TWzlImageHeader& h, uint8_t (&b)[kFileHeaderSize]) {
  std::memcpy(b, h.Title.data(), 44);
  std::memcpy(b, kPublisherAddress, 19);
  PutI32(b + 44, h.ImageCount);
  PutI32(b + 48, h.ColorCount);
  PutI32(b + 52, h.PaletteSize);
  PutI32(b + 56, h.VerFlag);
  PutI32(b + 60, h.Flag);
}

std::vector<uint8_t> IndexFileBytes(const std::vector<int32_t>& entries) {
  std::vector<uint8_t> bytes(kIndexHeaderSize + entries.size() * 4, 0);
  const auto title = NewTitle();
  std::memcpy(bytes.data(), title.data(), title.size());
  PutI32(bytes.data() + 44, int32_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) PutI32(bytes.data() + kIndexHeaderSize + i * 4, entries[i]);
  return bytes;
}

// A record holding header + pixel block; the block is compressed when asked
// and when that makes it shorter, or always when an alpha plane goes with it.
std::unique_ptr<TImageData> MakeBlockRecord(uint8_t code, int width, int height, int32_t x, int32_t y,
                                            const uint8_t* pixels, size_t pixelBytes,
                                            const std::vector<uint8_t>* alphaPlane, bool compress) {
  std::vector<uint8_t> compressed;
  bool useCompressed = false;
  if (alphaPlane) {
    std::vector<uint8_t> content(pixels, pixels + pixelBytes);
    content.insert(content.end(), alphaPlane->begin(), alphaPlane->end());
    compressed = DeflateBlock(content.data(), content.size());
    useCompressed = true;
  } else if (compress) {
    compressed = DeflateBlock(pixels, pixelBytes);
    useCompressed = compressed.size() < pixelBytes;
  }
  const size_t blockBytes = useCompressed ? compressed.size() : pixelBytes;
  if (kImageHeaderSize + blockBytes > size_t(std::numeric_limits<int32_t>::max())) return nullptr;
  auto record = TImageData::Allocate(kImageHeaderSize, int32_t(kImageHeaderSize + blockBytes));
  record->boCompression = useCompressed;
  PutBlockHeader(record->Image.get(), code, width, height, x, y, useCompressed ? int32_t(compressed.size()) : 0);
  if (blockBytes > 0) std::memcpy(record->Image.get() + kImageHeaderSize, useCompressed ? compressed.data() : pixels, blockBytes);
  return record;
}

}  // namespace

struct TWzl::TDecoded {
  bool blank = false;
  std::unique_ptr<TDIB> color;  // nullptr: cannot be decoded
  std::unique_ptr<TDIB> alpha;
  TBlockHeader header{};
};

namespace {

// The half-resolution plane as the encoder allocates it: rows rounded up to
// 4 pixels, half a byte per pixel.
size_t EncoderHalfPlaneBytes(int width, int height) {
  return size_t(height) * ((size_t(width) + 3) / 4 * 4) / 2;
}

}  // namespace

size_t MaxWzlAlphaPlaneBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return std::max(size_t(width) * size_t(height), EncoderHalfPlaneBytes(width, height));
}

std::unique_ptr<TDIB> DecodeWzlAlphaPlane(const uint8_t* plane, size_t n, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const size_t pixels = size_t(width) * size_t(height);
  // The encoder's plane: only its rows count, and a pixel whose byte would
  // lie past them (the last one of the last row) takes the rows' last byte.
  bool encoderPlane = false;
  if (n != pixels && n != pixels / 2) {
    if (n != EncoderHalfPlaneBytes(width, height)) return nullptr;
    n = size_t(height) * size_t(width / 2);
    encoderPlane = true;
    if (n == 0) return nullptr;  // a width of 1: rows of no bytes hold no values
  }
  auto alpha = std::make_unique<TDIB>(width, height, 8);
  if (n == pixels) {
    // Full resolution: one byte per pixel, the bottom row first.
    for (int y = 0; y < height; ++y)
      std::memcpy(alpha->ScanLine(y), plane + size_t(height - 1 - y) * size_t(width), size_t(width));
    return alpha;
  }
  // Half resolution: row y (from the top) starts at y * (width / 2); an even
  // pixel takes its byte, an odd one the mean of its byte and the next. The
  // last odd pixel of the plane has no next byte and takes its own.
  const size_t half = size_t(width / 2);
  auto at = [&](size_t i) -> int { return i < n ? plane[i] : encoderPlane ? plane[n - 1] : -1; };
  for (int y = 0; y < height; ++y) {
    uint8_t* row = alpha->ScanLine(y);
    const size_t s = size_t(y) * half;
    for (int x = 0; x < width; ++x) {
      const int a = at(s + size_t(x / 2));
      if (a < 0) break;
      if (x % 2 == 0) {
        row[x] = uint8_t(a);
      } else {
        const int b = at(s + size_t(x / 2) + 1);
        row[x] = uint8_t(b < 0 ? a : (a + b) / 2);
      }
    }
  }
  return alpha;
}

std::vector<uint8_t> EncodeWzlAlphaPlane(const TDIB& alpha) {
  const int width = alpha.Width(), height = alpha.Height();
  if (width % 2 == 1) {
    // At an odd width a half-resolution row cannot hold the last column (its
    // byte would be the next row's first, and a width of 1 has no bytes at
    // all), so the plane is written at full resolution, bottom row first,
    // which the reader recognises by its length.
    std::vector<uint8_t> plane(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
      std::memcpy(plane.data() + size_t(height - 1 - y) * size_t(width), alpha.ScanLine(y), size_t(width));
    return plane;
  }
  const size_t half = size_t(width / 2);
  std::vector<uint8_t> plane(size_t(width) * size_t(height) / 2, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = alpha.ScanLine(y);
    uint8_t* out = plane.data() + size_t(y) * half;
    for (size_t i = 0; i < half; ++i) out[i] = (i % 2 == 0) ? a[2 * i] : uint8_t((a[2 * i] + a[2 * i + 1]) / 2);
  }
  return plane;
}

TWzl::TWzl(const std::string& fileName) : TGameImages(fileName, t_Wzl) {}

TWzl::~TWzl() { TWzl::Finalize(); }

std::string TWzl::IndexFileName(bool creating) const {
  return CompanionFile(FFileName, creating ? ".wzx" : ".WZX").string();
}

bool TWzl::IsWritable() const { return FInitialized && m_FileStream && m_IndexStream; }

void TWzl::UseStreams(std::unique_ptr<TFileStream> data, std::unique_ptr<TFileStream> index) {
  m_FileStream = std::move(data);
  m_IndexStream = std::move(index);
}

void TWzl::Initialize() {
  std::error_code ec;
  // A save of the pair stopped between its renames is finished first, so
  // that the two files read are of one version; a file a killed rename left
  // moved aside gets its name back.
  if (!m_FileStream) {
    FinishInterruptedReplace(FFileName);
    RestoreMovedAside(FFileName);
    RestoreMovedAside(IndexFileName());
  }
  if (!m_FileStream && !std::filesystem::exists(FFileName, ec)) return;
  // Opened for reading: viewing a library changes nothing, and one on a
  // read-only medium or marked read-only can still be looked at.
  if (!m_FileStream) m_FileStream = std::make_unique<TFileStream>(FFileName, TOpenMode::Read);
  uint8_t header[kFileHeaderSize] = {};
  m_FileStream->ReadAt(0, header, sizeof header);
  std::memcpy(FHeader.Title.data(), header, 44);
  FHeader.ImageCount = GetI32(header + 44);
  FHeader.ColorCount = GetI32(header + 48);
  FHeader.PaletteSize = GetI32(header + 52);
  FHeader.VerFlag = GetI32(header + 56);
  FHeader.Flag = GetI32(header + 60);
  FImageCount = FHeader.ImageCount;

  FireEvent(FOnBeginRead);
  if (!m_IndexStream) {
    const std::string indexPath = IndexFileName();
    if (std::filesystem::is_regular_file(indexPath, ec))
      m_IndexStream = std::make_unique<TFileStream>(indexPath, TOpenMode::Read);
  }
  if (m_IndexStream) {
    m_Entries = ReadIndexEntries(*m_IndexStream, kIndexHeaderSize);
    TProgressRun progress(m_Progress, int64_t(m_Entries.size()));
    for (size_t i = 0; i < m_Entries.size(); ++i) {
      FireEvent(FOnRead);
      if (m_Progress && m_Progress->Cancelled()) {
        TWzl::Finalize();
        throw ECancelled();
      }
      progress.Done();
    }
    // The block headers are read on first use (ReadDeferredRecord).
    DeferRecords(int32_t(m_Entries.size()), m_FileStream->Size());
  }
  FireEvent(FOnEndRead);
  SetImageCounts(FHeader.ImageCount);
  SpaceDIB = FillDIB();
  FInitialized = true;
  RememberFiles();
}

int64_t TWzl::IndexedPosition(int32_t index) const {
  if (size_t(index) >= m_Entries.size()) return -1;
  const int32_t entry = m_Entries[size_t(index)];
  return entry < kFileHeaderSize ? -1 : entry;  // below the header: an empty slot
}

std::unique_ptr<TImageData> TWzl::ReadDeferredRecord(int32_t index, TMissingBytes& missing) const {
  const int32_t entry = m_Entries[size_t(index)];
  return entry < kFileHeaderSize ? std::make_unique<TImageData>() : ReadRecord(entry, missing);
}

std::unique_ptr<TImageData> TWzl::ReadRecord(int32_t position, TMissingBytes& missing) const {
  uint8_t header[kImageHeaderSize] = {};
  if (!ReadStoredHeader(*m_FileStream, missing, position, header, sizeof header)) {
    const uint8_t zeros[kImageHeaderSize] = {};
    return LostRecord(zeros, missing, position, kImageHeaderSize);
  }
  const TBlockHeader h = ParseBlockHeader(header);
  int64_t dataSize = kImageHeaderSize + (h.storedLength > 0 ? int64_t(h.storedLength) : RawLength(h));
  if (!missing.Take(position, dataSize)) dataSize = kImageHeaderSize;  // damaged: only the header is kept
  auto record = RecordInFile(header, missing, position, kImageHeaderSize, int32_t(dataSize));
  record->boCompression = h.storedLength > 0;
  return record;
}

TWzl::TDecoded TWzl::Decode(const TImageData& record) const {
  TDecoded out;
  if (record.IsEmptySlot() || record.DataSize < kImageHeaderSize) {
    out.blank = true;
    return out;
  }
  const TBlockHeader h = ParseBlockHeader(record.Image.get());
  out.header = h;
  if (h.width * h.height < 5) {
    out.blank = true;
    return out;
  }
  const int bits = DecodableBitCount(h.code);
  if (bits == 0 || h.width <= 0 || h.height <= 0) return out;

  const size_t available = size_t(record.DataSize - kImageHeaderSize);
  const int64_t colorBytes = RawLength(h);
  // Larger than any sprite: damaged, not decoded.
  if (colorBytes > kMaxBitmapBytes || colorBytes > m_nMaxImageBytes) return out;
  if (h.storedLength > 0) {
    const size_t streamBytes = std::min(size_t(h.storedLength), available);
    if (colorBytes > int64_t(streamBytes) * kMaxExpansion + kMaxMissingBytes) return out;
    // Bytes the file no longer holds: the image cannot be decoded.
    const TRecordBytes bytes = ReadRecordBytes(record);
    if (!bytes) return out;
    // The colour rows inflate straight into the bitmap; after them at most
    // the longest plane, and one byte more tells a longer stream (no plane)
    // from one that ends with a plane.
    auto color = std::make_unique<TDIB>(h.width, h.height, bits);
    const std::span<uint8_t> rows(color->Bits(), std::min(color->BitsSize(), size_t(colorBytes)));
    const TInflatedParts parts = InflateBlockInto(bytes->Image.get() + kImageHeaderSize, streamBytes, rows,
                                                  MaxWzlAlphaPlaneBytes(h.width, h.height) + 1);
    out.color = std::move(color);
    if (!parts.rest.empty()) out.alpha = DecodeWzlAlphaPlane(parts.rest.data(), parts.rest.size(), h.width, h.height);
  } else {
    if (colorBytes > int64_t(available) + kMaxMissingBytes) return out;
    // The rows are read straight into the bitmap.
    auto color = std::make_unique<TDIB>(h.width, h.height, bits);
    if (!ReadRecordPixels(record, 0, color->Bits(), std::min({available, size_t(colorBytes), color->BitsSize()})))
      return out;
    out.color = std::move(color);
  }
  return out;
}

std::unique_ptr<TDIB> TWzl::Get(int32_t index, int32_t& px, int32_t& py) const {
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return nullptr;
  TDecoded d = Decode(LoadedRecord(index));
  if (d.blank) return FillDIB();
  px = d.header.x;
  py = d.header.y;
  return CombineAlpha(std::move(d.color), d.alpha.get());
}

std::unique_ptr<TDIB> TWzl::Picture(int32_t index) const {
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return nullptr;
  TDecoded d = Decode(LoadedRecord(index));
  if (d.blank) return FillDIB();
  return CombineAlpha(std::move(d.color), d.alpha.get());
}

TPoint TWzl::GetPoint(int32_t index) const {
  if (!FInitialized || !ValidRecordIndex(index)) return {};
  const TImageData& record = LoadedRecord(index);
  if (record.IsEmptySlot() || record.DataSize < kImageHeaderSize) return {};
  const TBlockHeader h = ParseBlockHeader(record.Image.get());
  return {h.x, h.y};
}

const uint8_t* TWzl::GetImageInfo(int32_t index) const {
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return nullptr;
  const TImageData& record = LoadedRecord(index);
  if (record.IsEmptySlot() || record.DataSize < kImageHeaderSize) return nullptr;
  return record.Image.get();
}

std::optional<TStoredImageFormat> TWzl::StoredImageFormat(int32_t index) const {
  TStoredImageFormat format;
  if (const uint8_t* header = GetImageInfo(index)) {
    format.bitCount = DecodableBitCount(header[0]);
    format.compressed = GetI32(header + 12) > 0;
  }
  return format;
}

void TWzl::SetPoint(int32_t index, const TPoint& value) {
  if (!FInitialized || !m_FileStream || !ValidRecordIndex(index)) return;
  LoadAllRecords();
  TImageData& record = *m_Images[size_t(index)];
  if (record.IsEmptySlot() || record.DataSize < kImageHeaderSize || record.OffSet < kFileHeaderSize) return;
  CheckUnchangedOnDisk();
  ReopenForWriting(m_FileStream);
  PutI16(record.Image.get() + 8, int16_t(value.X));
  PutI16(record.Image.get() + 10, int16_t(value.Y));
  m_FileStream->WriteAt(record.OffSet, record.Image.get(), kImageHeaderSize);
  RememberFiles();
}

std::unique_ptr<TImageData> TWzl::EncodeImage(TDIB& source, int32_t x, int32_t y, uint8_t btEncr0,
                                              const TDIB* alpha) {
  auto empty = std::make_unique<TImageData>();
  empty->boCompression = btEncr0 != 0;
  if (int64_t(source.Width()) * source.Height() <= 4) return empty;
  // Width and height are stored as 16-bit numbers.
  if (!FitsImageHeader(source)) return nullptr;
  const bool withAlpha = alpha && alpha->BitCount() == 8 && alpha->Width() == source.Width() &&
                         alpha->Height() == source.Height();
  const std::vector<uint8_t> plane = withAlpha ? EncodeWzlAlphaPlane(*alpha) : std::vector<uint8_t>();
  return MakeBlockRecord(FormatCodeForBitCount(source.BitCount()), source.Width(), source.Height(), x, y,
                         source.Bits(), source.BitsSize(), withAlpha ? &plane : nullptr, btEncr0 != 0);
}

void TWzl::Convert(const TImageData* source, TGameImages& gameImages, uint8_t btEncr0) {
  LoadAllRecords();
  m_Images.push_back(ConvertRecord(source, gameImages, btEncr0));
}

std::unique_ptr<TImageData> TWzl::ConvertRecord(const TImageData* source, const TGameImages& gameImages,
                                                uint8_t btEncr0) const {
  auto empty = std::make_unique<TImageData>();
  empty->boCompression = btEncr0 != 0;
  std::unique_ptr<TImageData> record;
  if (gameImages.ImageType() == t_Wil && source && !source->IsEmptySlot() && source->DataSize >= 8 &&
      source->HeaderSize <= source->DataSize) {
    // The source's bytes, read from its file; an image the file no longer
    // holds becomes an empty slot.
    const TRecordBytes bytes = gameImages.ReadRecordBytes(*source);
    const uint8_t* p = bytes ? bytes->Image.get() : nullptr;
    const int32_t width = p ? GetI16(p) : 0, height = p ? GetI16(p + 2) : 0;
    if (width * height > 4) {
      // WIL pixel rows have the layout of a raw WZL block.
      record = MakeBlockRecord(FormatCodeForBitCount(gameImages.BitCount()), width, height, GetI16(p + 4),
                               GetI16(p + 6), p + source->HeaderSize, size_t(source->DataSize - source->HeaderSize),
                               nullptr, btEncr0 != 0);
    }
  }
  if (!record) {
    empty->boCompression = false;
    record = std::move(empty);
  }
  return record;
}

std::unique_ptr<TImageData> TWzl::ConvertedHead(const TImageData* source, const TGameImages& gameImages,
                                                uint8_t btEncr0) const {
  // The records whose raw block ConvertRecord makes from WIL rows.
  const auto rows = CopyableWilRows(source, gameImages, btEncr0, kImageHeaderSize);
  if (!rows) return nullptr;
  auto head = TImageData::Allocate(kImageHeaderSize, kImageHeaderSize);
  head->DataSize = int32_t(kImageHeaderSize + rows->pixelBytes);
  PutBlockHeader(head->Image.get(), FormatCodeForBitCount(gameImages.BitCount()), rows->width, rows->height, rows->x,
                 rows->y, 0);
  return head;
}

bool TWzl::EndUpdate() {
  TEndUpdateGuard leaveUpdate(*this);
  if (!IsWritable()) return false;
  CheckUnchangedOnDisk();
  LoadAllRecords();

  TWzlImageHeader header = FHeader;
  header.ImageCount = int32_t(m_Images.size());
  uint8_t headerBytes[kFileHeaderSize];
  SerializeHeader(header, headerBytes);
  // An empty slot has no block and the entry 0.
  const std::vector<int32_t> entries = RewriteDataAndIndex(
      m_FileStream, m_IndexStream, FFileName, headerBytes, m_Images,
      [&](TBufferedWriter& out, const TImageData& record) {
        if (record.IsEmptySlot()) return 0;
        const int32_t position = CheckedFilePosition(out.Position(), FFileName);
        WriteStoredRecord(out, record, *m_FileStream);
        return position;
      },
      IndexFileBytes, m_Progress, [this] { CheckUnchangedOnDisk(); });

  std::memcpy(header.Title.data(), kPublisherAddress, 19);
  FHeader = header;
  SetImageCounts(header.ImageCount);
  RememberFiles();
  for (size_t i = 0; i < m_Images.size(); ++i) m_Images[i]->MovedToFile(entries[i]);
  return true;
}

bool TWzl::BeginAppend(int32_t) {
  if (!IsWritable() || !m_Images.empty()) return false;
  ReopenForWriting(m_FileStream);
  ReopenForWriting(m_IndexStream);
  m_FileStream->Seek(kFileHeaderSize);
  m_Appender = std::make_unique<TBufferedWriter>(*m_FileStream);
  return true;
}

void TWzl::EndAppend() {
  if (!m_Appender) return;
  m_Appender->Flush();
  m_FileStream->Truncate(m_Appender->Position());
  m_Appender.reset();
  TWzlImageHeader header = FHeader;
  header.ImageCount = int32_t(m_Images.size());
  uint8_t headerBytes[kFileHeaderSize];
  SerializeHeader(header, headerBytes);
  m_FileStream->WriteAt(0, headerBytes, sizeof headerBytes);
  std::vector<int32_t> entries;
  entries.reserve(m_Images.size());
  for (const auto& record : m_Images) entries.push_back(record->OffSet);
  const std::vector<uint8_t> index = IndexFileBytes(entries);
  m_IndexStream->WriteAt(0, index.data(), index.size());
  m_IndexStream->Truncate(int64_t(index.size()));
  m_FileStream->Sync();
  m_IndexStream->Sync();
  std::memcpy(header.Title.data(), kPublisherAddress, 19);
  FHeader = header;
  SetImageCounts(header.ImageCount);
  RememberFiles();
}

bool TWzl::AutoChange(int32_t index) {
  if (!IsWritable() || !ValidRecordIndex(index)) return false;
  LoadAllRecords();
  const TImageData& record = *m_Images[size_t(index)];
  if (record.IsEmptySlot() || record.DataSize < kImageHeaderSize) return false;
  const TBlockHeader h = ParseBlockHeader(record.Image.get());
  if (h.width * h.height <= 16) return false;
  TDecoded d = Decode(record);
  if (d.blank || !d.color) return false;
  auto trimmed = TrimPicture(*d.color, d.alpha.get(), h.x, h.y);
  if (!trimmed) return false;
  auto replacement =
      EncodeImage(trimmed->color, trimmed->x, trimmed->y, record.boCompression ? 1 : 0, trimmed->alpha.get());
  if (replacement) {
    m_Images[size_t(index)] = std::move(replacement);
  } else {
    m_Images.erase(m_Images.begin() + index);
  }
  return true;
}

bool TWzl::CreateFile(uint8_t, const std::string&) {
  // An existing library is replaced by the new empty one as a save replaces
  // it: both files written beside and put in place together. A file this
  // process may not write stops the creation as writing it would.
  std::error_code ec;
  if (std::filesystem::exists(FFileName, ec)) TFileStream(FFileName, TOpenMode::ReadWrite);
  TReplacementFile data(FFileName);
  uint8_t header[kFileHeaderSize] = {};
  const auto title = NewTitle();
  std::memcpy(header, title.data(), title.size());
  data.Stream().WriteAt(0, header, sizeof header);
  data.Stream().Truncate(kFileHeaderSize);
  const std::string indexPath = IndexFileName(true);
  if (std::filesystem::exists(indexPath, ec)) TFileStream(indexPath, TOpenMode::ReadWrite);
  TReplacementFile index(indexPath);
  const std::vector<uint8_t> bytes = IndexFileBytes({});
  index.Stream().WriteAt(0, bytes.data(), bytes.size());
  index.Stream().Truncate(kIndexHeaderSize);
  CommitTogether(data, index);
  return true;
}

void TWzl::Finalize() {
  FInitialized = false;
  SpaceDIB.reset();
  m_FileStream.reset();
  m_IndexStream.reset();
  TGameImages::Finalize();
  m_Entries.clear();
}

}  // namespace ombrelia
