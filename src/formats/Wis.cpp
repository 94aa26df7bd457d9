// WIS layout (all numbers little-endian):
//   0    leading block of 512 bytes, not read
//   512  images: a 12-byte image header, then the pixel data
//   ...  the index up to the end of the file: one 12-byte entry per image
//        (position i32, pixel data length i32, unused i32)
// Image header: flag u8 (1 = run-length coded), 3 unused bytes, width i16,
// height i16, x i16, y i16. Pixel data: width * height palette indices, rows
// from the top, no padding.
// The index has no count: it is found by walking backwards from the end of
// the file, entry by entry, until the entry of the image at 512.
#include "formats/Wis.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

#include "core/ByteOrder.h"
#include "core/LibraryLimits.h"
#include "core/MapFileStream.h"

namespace ombrelia {
namespace {

constexpr int32_t kFirstImagePosition = 512;
constexpr int kEntrySize = 12;
constexpr int kImageHeaderSize = 12;

}  // namespace

TWis::TWis(const std::string& fileName) : TGameImages(fileName, t_Wis) {}

TWis::~TWis() { TWis::Finalize(); }

std::unique_ptr<TDIB> TWis::FillDIB() const { return TGameImages::FillDIB(); }

void TWis::Initialize() {
  std::error_code ec;
  if (!m_FileStream && !std::filesystem::exists(FFileName, ec)) return;
  ReadIndex();
  // The index is all that is read at opening; images are read when shown.
  TProgressRun progress(m_Progress, FImageCount);
  if (m_Progress && m_Progress->Cancelled()) {
    m_IndexList.clear();
    FImageCount = 0;
    throw ECancelled();
  }
  // Opened for reading; SetPoint reopens it for writing.
  if (!m_FileStream) m_FileStream = std::make_unique<TFileStream>(FFileName, TOpenMode::Read);
  FInitialized = true;
  RememberFiles();
}

void TWis::ReadIndex() {
  m_IndexList.clear();
  TMapFileStream map;
  std::vector<uint8_t> held;
  if (m_FileStream) {
    // A file handed over by UseStream (one held in memory) is read whole once.
    held.resize(size_t(m_FileStream->Size()));
    held.resize(m_FileStream->ReadAt(0, held.data(), held.size()));
  }
  if (m_FileStream || map.LoadFromFile(FFileName)) {
    const uint8_t* memory = m_FileStream ? held.data() : map.Memory();
    TWisFileHeaderArray collected;
    int64_t p = (m_FileStream ? int64_t(held.size()) : map.Size()) & 0xFFFFFFFF;
    for (;;) {
      if (p <= kFirstImagePosition) {
        FIndexOffset = int32_t(p);
        break;
      }
      p -= kEntrySize;
      const TWisHeader entry{GetI32(memory + p), GetI32(memory + p + 4), GetI32(memory + p + 8)};
      if (entry.OffSet < kFirstImagePosition || entry.Length <= 0) break;
      collected.push_back(entry);
      if (entry.OffSet <= kFirstImagePosition) {
        FIndexOffset = int32_t(p);
        break;
      }
    }
    m_IndexList.assign(collected.rbegin(), collected.rend());
  }
  FImageCount = int32_t(m_IndexList.size());
  m_nHeaderImageCount = FImageCount;  // a WIS file has no count of its own
}

bool TWis::ReadImageHeader(int32_t index, uint8_t (&header)[12]) const {
  if (!FInitialized || !m_FileStream || index < 0 || index >= int32_t(m_IndexList.size())) return false;
  return m_FileStream->ReadAt(m_IndexList[size_t(index)].OffSet, header, sizeof header) == sizeof header;
}

void TWis::DecodeRunLength(const uint8_t* input, size_t inputSize, std::vector<uint8_t>& out) {
  size_t in = 0, pos = 0;
  const size_t total = out.size();
  while (in < inputSize && pos < total) {
    const uint8_t code = input[in++];
    if (code != 0) {
      if (in >= inputSize) break;
      const uint8_t value = input[in++];
      const size_t n = std::min<size_t>(code, total - pos);
      std::memset(out.data() + pos, value, n);
      pos += n;
    } else {
      if (in >= inputSize) break;
      const size_t count = input[in++];  // 0: the pair 0, 0 writes nothing
      const size_t n = std::min({count, inputSize - in, total - pos});
      std::memcpy(out.data() + pos, input + in, n);
      pos += n;
      in += count;
    }
  }
}

std::unique_ptr<TDIB> TWis::ReadImage(int32_t index, int32_t& x, int32_t& y) const {
  uint8_t header[kImageHeaderSize];
  if (!ReadImageHeader(index, header)) return nullptr;
  const TWisHeader& entry = m_IndexList[size_t(index)];
  const bool compressed = header[0] == 1;
  const int32_t width = GetI16(header + 4), height = GetI16(header + 6);
  x = GetI16(header + 8);
  y = GetI16(header + 10);

  // The pixel data must lie within the file; reading past its end is an error.
  const int64_t dataStart = int64_t(entry.OffSet) + kImageHeaderSize;
  if (dataStart + entry.Length > m_FileStream->Size()) return nullptr;

  const int64_t pixels = (width > 0 && height > 0) ? int64_t(width) * height : 0;
  const int64_t producible = compressed ? int64_t(entry.Length) * 128 : int64_t(entry.Length);
  if (pixels > producible + kMaxMissingPixels) return nullptr;
  // Larger than any sprite: damaged, not decoded.
  if (pixels > 0 && TDIB::RowBytesFor(width, 8) * height > m_nMaxImageBytes) return nullptr;

  try {
    // Rows of the bitmap are the width rounded up to a multiple of 4; the
    // added columns stay index 0.
    auto bitmap = std::make_unique<TDIB>();
    if (pixels > 0 && !bitmap->SetSize(int(TDIB::RowBytesFor(width, 8)), height, 8)) return nullptr;
    if (pixels == 0) return bitmap;

    std::vector<uint8_t> data(size_t(entry.Length));
    if (m_FileStream->ReadAt(dataStart, data.data(), data.size()) != data.size()) return nullptr;
    std::vector<uint8_t> decoded;
    if (compressed) {
      decoded.assign(size_t(pixels), 0);
      DecodeRunLength(data.data(), data.size(), decoded);
    } else {
      decoded = std::move(data);
      decoded.resize(size_t(pixels), 0);
    }
    for (int32_t row = 0; row < height; ++row) {
      std::memcpy(bitmap->ScanLine(row), decoded.data() + size_t(row) * size_t(width), size_t(width));
    }
    return bitmap;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const EFileError&) {
    return nullptr;
  }
}

std::unique_ptr<TDIB> TWis::Picture(int32_t index) const {
  int32_t x = 0, y = 0;
  return ReadImage(index, x, y);
}

std::unique_ptr<TDIB> TWis::Get(int32_t index, int32_t& px, int32_t& py) const {
  px = 0;
  py = 0;
  int32_t x = 0, y = 0;
  auto bitmap = ReadImage(index, x, y);
  px = x;
  py = y;
  return bitmap;
}

TPoint TWis::GetPoint(int32_t index) const {
  uint8_t header[kImageHeaderSize];
  if (!ReadImageHeader(index, header)) return {};
  return {GetI16(header + 8), GetI16(header + 10)};
}

void TWis::SetPoint(int32_t index, const TPoint& value) {
  uint8_t header[kImageHeaderSize];
  if (!ReadImageHeader(index, header)) return;
  CheckUnchangedOnDisk();
  ReopenForWriting(m_FileStream);
  PutI16(header + 8, int16_t(value.X));
  PutI16(header + 10, int16_t(value.Y));
  m_FileStream->WriteAt(m_IndexList[size_t(index)].OffSet, header, sizeof header);
  RememberFiles();
}

int64_t TWis::StoredSize(int32_t index) const {
  if (index < 0 || index >= int32_t(m_IndexList.size())) return 0;
  return kImageHeaderSize + int64_t(m_IndexList[size_t(index)].Length);
}

std::string TWis::StorageOf(int32_t index) const {
  uint8_t header[kImageHeaderSize];
  if (!ReadImageHeader(index, header)) return {};
  return header[0] == 1 ? "rle" : "none";
}

TLibraryDamage TWis::Diagnose() const {
  if (!FInitialized) return TGameImages::Diagnose();
  if (m_IndexList.empty() && m_FileStream && m_FileStream->Size() > kFirstImagePosition)
    return {TLibraryDamage::dkUnreadable, "no index of images was found at the end of the file"};
  const int64_t fileSize = m_FileStream ? m_FileStream->Size() : 0;
  int32_t pastEnd = 0;
  for (const TWisHeader& entry : m_IndexList) {
    if (int64_t(entry.OffSet) + kImageHeaderSize + entry.Length > fileSize) ++pastEnd;
  }
  if (pastEnd > 0)
    return {TLibraryDamage::dkDamaged, std::to_string(pastEnd) + (pastEnd == 1 ? " image reaches" : " images reach") +
                                           " past the end of the file, which was cut short"};
  return {};
}

void TWis::Finalize() {
  if (FInitialized) {
    FInitialized = false;
    m_FileStream.reset();
    m_IndexList.clear();
  }
  TGameImages::Finalize();
}

}  // namespace ombrelia
