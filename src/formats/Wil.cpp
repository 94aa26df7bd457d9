// WIL/WIX layouts (all numbers little-endian):
//
// WIL file:  0     file header, 56 bytes (older form) or 60 bytes
//            56/60 palette, 256 x (blue, green, red, 0)
//            ...   images: image header (8 or 16 bytes) + pixel rows
// File header: title[44] (length byte + text), ImageCount i32, ColorCount u32,
//            PaletteSize i32, and in the 60-byte form IndexOffset i32.
//            Bytes 56-59 read as 0 or -1 mark the 56-byte form (they are then
//            the first palette entry); any other value the 60-byte form.
// Image header: width i16, height i16, x i16, y i16, and in the 16-byte form
//            8 more bytes (zero). Pixel rows follow: the bitmap's raw buffer,
//            bottom-up, each row padded to 4 bytes, never compressed. An image
//            of width * height <= 4 is blank.
// WIX file:  title[44], count i32, and in the 52-byte form one more i32 (0),
//            then one i32 file position per image.
#include "formats/Wil.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/BitmapOps.h"
#include "core/ByteOrder.h"
#include "core/DefaultPalette.h"
#include "core/LibraryLimits.h"
#include "core/PixelConvert.h"
#include "core/ReplaceTogether.h"
#include "core/StringUtil.h"
#include "formats/LibraryFiles.h"

namespace ombrelia {
namespace {

constexpr int kPaletteBytes = 1024;
constexpr int kOldFileHeaderSize = 56;   // the form new files get
constexpr int kMinImagePosition = kOldFileHeaderSize + kPaletteBytes;
constexpr char kWriterSignature[] = "Torvelink Interactive Co.";
static_assert(sizeof(kWriterSignature) - 1 == 25);


uint32_t ColorCountFor(int bitCount) {
  switch (bitCount) {
    case 16: return 65536u;
    case 24: return 16777216u;
    case 32: return 0xFFFFFFFFu;
    default: return 256u;
  }
}

int BitCountFor(uint32_t colorCount) {
  if (colorCount < 65536u) return 8;
  if (colorCount == 65536u) return 16;
  if (colorCount == 16777216u) return 24;
  if (colorCount == 0xFFFFFFFFu) return 32;
  return 0;
}

TWMImageHeader ParseHeader(const uint8_t (&b)[60]) {
  TWMImageHeader h;
  std::memcpy(h.Title.data(), b, 44);
  h.ImageCount = GetI32(b + 44);
  h.ColorCount = GetU32(b + 48);
  h.PaletteSize = GetI32(b + 52);
  h.IndexOffset = GetI32(b + 56);
  return h;
}

void SerializeHeader(const TWMImageHeader& h, uint8_t (&b)[60]) {
  std::memcpy(b, h.Title.data(), 44);
  PutI32(b + 44, h.ImageCount);
  PutU32(b + 48, h.ColorCount);
  PutI32(b + 52, h.PaletteSize);
  PutI32(b + 56, h.IndexOffset);
}

// The palette as stored: blue, green, red, reserved per entry.
void PaletteBytes(const TRGBQuads& palette, uint8_t* bytes) {
  for (size_t i = 0; i < palette.size(); ++i) {
    bytes[i * 4 + 0] = palette[i].rgbBlue;
    bytes[i * 4 + 1] = palette[i].rgbGreen;
    bytes[i * 4 + 2] = palette[i].rgbRed;
    bytes[i * 4 + 3] = palette[i].rgbReserved;
  }
}

void WritePalette(TBufferedWriter& out, const TRGBQuads& palette) {
  uint8_t bytes[kPaletteBytes];
  PaletteBytes(palette, bytes);
  out.Write(bytes, sizeof bytes);
}

// The index file: title, count, (a zero in the 52-byte form), positions.
std::vector<uint8_t> IndexFileBytes(int indexHeaderSize, const std::vector<int32_t>& positions) {
  std::vector<uint8_t> bytes(size_t(indexHeaderSize) + positions.size() * 4, 0);
  const auto title = WilFixedTitle();
  std::memcpy(bytes.data(), title.data(), title.size());
  PutI32(bytes.data() + 44, int32_t(positions.size()));
  for (size_t i = 0; i < positions.size(); ++i) PutI32(bytes.data() + indexHeaderSize + i * 4, positions[i]);
  return bytes;
}

struct TImageGeometry {
  int32_t width, height, x, y;
};

TImageGeometry GeometryOf(const uint8_t* header) {
  return {GetI16(header), GetI16(header + 2), GetI16(header + 4), GetI16(header + 6)};
}

bool IsBlankGeometry(const TImageGeometry& g) { return g.width * g.height <= 4; }

}  // namespace

std::array<uint8_t, 44> WilFixedTitle() {
  std::array<uint8_t, 44> title{};
  title[0] = uint8_t(sizeof(kWriterSignature) - 1);
  std::memcpy(title.data() + 1, kWriterSignature, sizeof(kWriterSignature) - 1);
  return title;
}

TWil::TWil(const std::string& fileName) : TGameImages(fileName, t_Wil) {}

TWil::~TWil() { TWil::Finalize(); }

std::string TWil::IndexFileName() const { return CompanionFile(FFileName, ".WIX").string(); }

bool TWil::IsWritable() const { return FInitialized && m_FileStream && m_IndexStream; }

void TWil::UseStreams(std::unique_ptr<TFileStream> data, std::unique_ptr<TFileStream> index) {
  m_FileStream = std::move(data);
  m_IndexStream = std::move(index);
}

void TWil::Initialize() {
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

  uint8_t headerBytes[60] = {};
  m_FileStream->ReadAt(0, headerBytes, sizeof headerBytes);
  FHeader = ParseHeader(headerBytes);
  FFileHeaderSize = 60;
  FIndexHeaderSize = 52;
  FImageHeaderSize = 16;
  btVersion = 0;
  if (FHeader.IndexOffset == 0 || FHeader.IndexOffset == -1) {
    btVersion = 1;
    FFileHeaderSize = 56;
    FIndexHeaderSize = 48;
    FImageHeaderSize = 8;
  }

  const int bitCount = BitCountFor(FHeader.ColorCount);
  if (bitCount == 0) return;  // unsupported depth: stays not initialised
  FBitCount = bitCount;
  FImageCount = FHeader.ImageCount;

  uint8_t palette[kPaletteBytes] = {};
  m_FileStream->ReadAt(FFileHeaderSize, palette, sizeof palette);
  for (size_t i = 0; i < RGBQuads.size(); ++i) {
    RGBQuads[i] = TRGBQuad{palette[i * 4], palette[i * 4 + 1], palette[i * 4 + 2], palette[i * 4 + 3]};
  }

  try {
    ReadIndex();
  } catch (const ECancelled&) {
    TWil::Finalize();
    throw;
  }
  SetImageCounts(FHeader.ImageCount);
  SpaceDIB = FillDIB();
  FInitialized = true;
  RememberFiles();
}

void TWil::ReadIndex() {
  FireEvent(FOnBeginRead);
  std::error_code ec;
  if (!m_IndexStream) {
    const std::string indexPath = IndexFileName();
    if (std::filesystem::is_regular_file(indexPath, ec))
      m_IndexStream = std::make_unique<TFileStream>(indexPath, TOpenMode::Read);
  }
  if (m_IndexStream) {
    m_Positions = ReadIndexEntries(*m_IndexStream, FIndexHeaderSize);
    TProgressRun progress(m_Progress, int64_t(m_Positions.size()));
    for (size_t i = 0; i < m_Positions.size(); ++i) {
      FireEvent(FOnRead);
      progress.Check();
      progress.Done();
    }
    // The image headers are read on first use (ReadDeferredRecord).
    DeferRecords(int32_t(m_Positions.size()), m_FileStream->Size());
  }
  FireEvent(FOnEndRead);
}

std::unique_ptr<TImageData> TWil::ReadDeferredRecord(int32_t index, TMissingBytes& missing) const {
  return ReadImage(m_Positions[size_t(index)], missing);
}

std::unique_ptr<TImageData> TWil::ReadImage(int32_t position, TMissingBytes& missing) const {
  uint8_t header[16] = {};
  if (!ReadStoredHeader(*m_FileStream, missing, position, header, size_t(FImageHeaderSize))) {
    const uint8_t zeros[16] = {};
    return LostRecord(zeros, missing, position, FImageHeaderSize);
  }
  const TImageGeometry g = GeometryOf(header);

  bool blank = IsBlankGeometry(g);
  int64_t dataSize = FImageHeaderSize;
  if (!blank) {
    // Row bytes as the format defines them: 32-bit signed, the division
    // truncating toward zero.
    const int32_t rowBytes = ((g.width * FBitCount + 31) / 32) * 4;
    dataSize = FImageHeaderSize + int64_t(rowBytes) * g.height;
    if (!missing.Take(position, dataSize)) {
      blank = true;
      dataSize = FImageHeaderSize;
    }
  }

  if (blank) {
    auto record = TImageData::Allocate(FImageHeaderSize, int32_t(dataSize));
    record->OffSet = position;
    // A blank image always reads as 1 x 1 at (0, 0).
    std::memcpy(record->Image.get(), header, size_t(FImageHeaderSize));
    PutI16(record->Image.get() + 0, 1);
    PutI16(record->Image.get() + 2, 1);
    PutI16(record->Image.get() + 4, 0);
    PutI16(record->Image.get() + 6, 0);
    return record;
  }
  return RecordInFile(header, missing, position, FImageHeaderSize, int32_t(dataSize));
}

std::unique_ptr<TDIB> TWil::ReadPicture(const TImageData& record) const {
  // A blank image needs no bytes; one the file no longer holds reads as blank.
  if (record.IsEmptySlot() || record.DataSize < FImageHeaderSize) return nullptr;
  const TImageGeometry g = GeometryOf(record.Image.get());
  if (IsBlankGeometry(g) || g.width <= 0 || g.height <= 0) return nullptr;
  // Larger than any sprite: damaged, not decoded.
  if (TDIB::RowBytesFor(g.width, FBitCount) * g.height > m_nMaxImageBytes) return nullptr;
  // The rows are read straight into the bitmap.
  auto bitmap = std::make_unique<TDIB>(g.width, g.height, FBitCount);
  const size_t stored = size_t(record.DataSize - FImageHeaderSize);
  if (!ReadRecordPixels(record, 0, bitmap->Bits(), std::min(stored, bitmap->BitsSize()))) return nullptr;
  return bitmap;
}

std::unique_ptr<TDIB> TWil::Picture(int32_t index) const {
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return nullptr;
  auto bitmap = ReadPicture(LoadedRecord(index));
  return bitmap ? std::move(bitmap) : FillDIB();
}

std::unique_ptr<TDIB> TWil::Get(int32_t index, int32_t& px, int32_t& py) const {
  if (!FInitialized || FDenyReadWrite || !ValidRecordIndex(index)) return nullptr;
  const TImageData& record = LoadedRecord(index);
  auto bitmap = ReadPicture(record);
  if (!bitmap) return FillDIB();  // blank or damaged: px and py stay as they were
  const TImageGeometry g = GeometryOf(record.Image.get());
  px = g.x;
  py = g.y;
  return bitmap;
}

TPoint TWil::GetPoint(int32_t index) const {
  if (!FInitialized || !ValidRecordIndex(index)) return {};
  const TImageData& record = LoadedRecord(index);
  if (record.IsEmptySlot() || record.DataSize < 8) return {};
  const TImageGeometry g = GeometryOf(record.Image.get());
  return {g.x, g.y};
}

void TWil::SetPoint(int32_t index, const TPoint& value) {
  if (!FInitialized || !m_FileStream || !ValidRecordIndex(index)) return;
  LoadAllRecords();
  TImageData& record = *m_Images[size_t(index)];
  if (record.IsEmptySlot() || record.OffSet < kMinImagePosition || record.HeaderSize > record.DataSize) return;
  CheckUnchangedOnDisk();
  ReopenForWriting(m_FileStream);
  PutI16(record.Image.get() + 4, int16_t(value.X));
  PutI16(record.Image.get() + 6, int16_t(value.Y));
  m_FileStream->WriteAt(record.OffSet, record.Image.get(), size_t(record.HeaderSize));
  RememberFiles();
}

std::unique_ptr<TImageData> TWil::EncodeImage(TDIB& source, int32_t x, int32_t y, uint8_t, const TDIB*) {
  if (source.BitCount() != FBitCount && !ConvertBitmapDepth(source, FBitCount)) return nullptr;
  // The image header holds width and height as 16-bit numbers: a larger
  // picture cannot be stored without corrupting its entry.
  if (!FitsImageHeader(source)) return nullptr;
  const int64_t dataSize = FImageHeaderSize + int64_t(source.BitsSize());
  if (dataSize > std::numeric_limits<int32_t>::max()) return nullptr;
  auto record = TImageData::Allocate(FImageHeaderSize, int32_t(dataSize));
  uint8_t* p = record->Image.get();
  std::memset(p, 0, size_t(FImageHeaderSize));
  PutI16(p + 0, int16_t(source.Width()));
  PutI16(p + 2, int16_t(source.Height()));
  PutI16(p + 4, int16_t(x));
  PutI16(p + 6, int16_t(y));
  std::memcpy(p + FImageHeaderSize, source.Bits(), source.BitsSize());
  return record;
}

bool TWil::EndUpdate() {
  TEndUpdateGuard leaveUpdate(*this);
  if (!IsWritable()) return false;
  CheckUnchangedOnDisk();
  LoadAllRecords();

  TWMImageHeader header = FHeader;
  header.ImageCount = int32_t(m_Images.size());
  uint8_t headerBytes[60];
  SerializeHeader(header, headerBytes);
  std::vector<uint8_t> fileHeader(headerBytes, headerBytes + FFileHeaderSize);
  fileHeader.resize(size_t(FFileHeaderSize) + kPaletteBytes);
  PaletteBytes(RGBQuads, fileHeader.data() + FFileHeaderSize);

  // An empty slot is written as a blank 1 x 1 image.
  std::vector<uint8_t> blank(size_t(FImageHeaderSize) + SpaceDIB->BitsSize(), 0);
  PutI16(blank.data(), 1);
  PutI16(blank.data() + 2, 1);
  const std::vector<int32_t> positions = RewriteDataAndIndex(
      m_FileStream, m_IndexStream, FFileName, fileHeader, m_Images,
      [&](TBufferedWriter& out, const TImageData& record) {
        const int32_t position = CheckedFilePosition(out.Position(), FFileName);
        if (!record.IsEmptySlot()) {
          WriteStoredRecord(out, record, *m_FileStream);
        } else {
          out.Write(blank.data(), blank.size());
        }
        return position;
      },
      [&](const std::vector<int32_t>& entries) { return IndexFileBytes(FIndexHeaderSize, entries); }, m_Progress,
      [this] { CheckUnchangedOnDisk(); });

  FHeader = header;
  SetImageCounts(header.ImageCount);
  RememberFiles();
  for (size_t i = 0; i < m_Images.size(); ++i) m_Images[i]->MovedToFile(positions[i]);
  return true;
}

bool TWil::AutoChange(int32_t index) {
  if (!FInitialized || !IsWritable() || !ValidRecordIndex(index)) return false;
  LoadAllRecords();
  TImageData& record = *m_Images[size_t(index)];
  if (record.IsEmptySlot() || record.DataSize < FImageHeaderSize) return false;
  const TImageGeometry g = GeometryOf(record.Image.get());
  if (g.width * g.height <= 16 || g.width <= 0 || g.height <= 0) return false;
  const auto bitmap = ReadPicture(record);
  if (!bitmap) return false;
  auto trimmed = TrimPicture(*bitmap, nullptr, g.x, g.y);
  if (!trimmed) return false;
  auto replacement = EncodeImage(trimmed->color, trimmed->x, trimmed->y, 0, nullptr);
  if (!replacement) return false;
  m_Images[size_t(index)] = std::move(replacement);
  return true;
}

bool TWil::CreateFile(uint8_t aBitCount, const std::string&) {
  if (!TDIB::IsValidBitCount(aBitCount)) return false;
  // An existing library is replaced by the new empty one as a save replaces
  // it: both files written beside and put in place together. A file this
  // process may not write stops the creation as writing it would.
  std::error_code ec;
  if (std::filesystem::exists(FFileName, ec)) TFileStream(FFileName, TOpenMode::ReadWrite);
  TReplacementFile data(FFileName);
  {
    TBufferedWriter out(data.Stream());
    TWMImageHeader header;
    header.Title = WilFixedTitle();
    header.ColorCount = ColorCountFor(aBitCount);
    header.PaletteSize = kMinImagePosition;
    uint8_t headerBytes[60];
    SerializeHeader(header, headerBytes);
    out.Write(headerBytes, kOldFileHeaderSize);
    WritePalette(out, DefaultPalette());
    out.Flush();
    data.Stream().Truncate(kMinImagePosition);
  }
  const std::string indexPath = IndexFileName();
  if (std::filesystem::exists(indexPath, ec)) TFileStream(indexPath, TOpenMode::ReadWrite);
  TReplacementFile index(indexPath);
  // A new index is 56 bytes: title, count 0 and 8 zero bytes.
  std::vector<uint8_t> bytes = IndexFileBytes(48, {});
  bytes.resize(56, 0);
  index.Stream().WriteAt(0, bytes.data(), bytes.size());
  index.Stream().Truncate(56);
  CommitTogether(data, index);
  return true;
}

void TWil::Finalize() {
  FInitialized = false;
  SpaceDIB.reset();
  m_FileStream.reset();
  m_IndexStream.reset();
  TGameImages::Finalize();
  m_Positions.clear();
}

}  // namespace ombrelia
