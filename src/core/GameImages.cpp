#include "core/GameImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/BlockCopy.h"
#include "core/LibraryLimits.h"

namespace ombrelia {

std::unique_ptr<TImageData> TImageData::Allocate(int32_t headerSize, int32_t dataSize) {
  auto record = std::make_unique<TImageData>();
  record->HeaderSize = headerSize;
  record->DataSize = dataSize;
  if (dataSize > 0) record->Image = std::make_unique_for_overwrite<uint8_t[]>(size_t(dataSize));
  return record;
}

std::unique_ptr<TImageData> TImageData::InFile(const uint8_t* storedHeader, int64_t fileSize, int64_t position,
                                              int32_t headerSize, int32_t dataSize) {
  auto record = std::make_unique<TImageData>();
  record->HeaderSize = headerSize;
  record->DataSize = dataSize;
  record->OffSet = int32_t(position);
  record->boInFile = true;
  const int64_t inFile = position < 0 ? 0 : std::clamp<int64_t>(fileSize - position, 0, dataSize);
  record->FileBytes = int32_t(inFile);
  const size_t header = size_t(std::max(0, std::min(headerSize, dataSize)));
  record->Image = std::make_unique<uint8_t[]>(std::max<size_t>(header, 1));
  std::memcpy(record->Image.get(), storedHeader, header);
  return record;
}

void TImageData::MovedToFile(int32_t position) {
  OffSet = position;
  if (IsEmptySlot()) return;
  if (!boInFile && DataSize > HeaderSize) {
    auto header = std::make_unique<uint8_t[]>(size_t(std::max(HeaderSize, 1)));
    std::memcpy(header.get(), Image.get(), size_t(HeaderSize));
    Image = std::move(header);
  }
  boInFile = true;
  FileBytes = DataSize;
}

TMissingBytes::TMissingBytes(int64_t fileSize) : m_nFileSize(fileSize), m_nLeft(kMaxMissingBytes) {}

bool TMissingBytes::Take(int64_t position, int64_t dataSize) {
  if (dataSize > std::numeric_limits<int32_t>::max()) return false;
  const int64_t inFile = position < 0 ? 0 : std::max<int64_t>(0, m_nFileSize - position);
  const int64_t missing = std::max<int64_t>(0, dataSize - inFile);
  if (missing > 0) m_bReachedPastEnd = true;
  if (missing > m_nLeft) return false;
  m_nLeft -= missing;
  return true;
}

void TGameImages::DeferRecords(int32_t count, int64_t fileSize) {
  m_Images.clear();
  m_Images.resize(size_t(std::max(count, 0)));
  m_nDeferred = m_Images.size();
  m_Loaded = m_nDeferred > 0 ? std::make_unique<std::atomic<bool>[]>(m_nDeferred) : nullptr;
  m_nDeferredFileSize = fileSize;
  m_bAllLoaded.store(m_nDeferred == 0, std::memory_order_release);
}

void TGameImages::ForgetDeferredRecords() {
  m_bAllLoaded.store(true, std::memory_order_release);
  m_Loaded.reset();
  m_nDeferred = 0;
}

std::unique_ptr<TImageData> TGameImages::ReadDeferredRecord(int32_t, TMissingBytes&) const {
  return std::make_unique<TImageData>();
}

// Loading fills a slot of m_Images that no reader has seen yet (readers reach
// a slot only after its flag says it is there) and that no edit touches (an
// edit loads every record first), so a reading call may fill it: the only
// change a const call makes to the library.
const TImageData& TGameImages::LoadRecord(int32_t index) const {
  const size_t i = size_t(index);
  std::lock_guard lock(m_LoadMutex);
  if (!m_bAllLoaded.load(std::memory_order_relaxed) && !m_Loaded[i].load(std::memory_order_relaxed)) {
    TMissingBytes alone(m_nDeferredFileSize);
    auto record = ReadDeferredRecord(index, alone);
    if (alone.ReachedPastEnd()) {
      // The zeros this image may take depend on those the images before it
      // took: every header is read in index order, as at opening.
      LoadAllRecordsLocked();
    } else {
      const_cast<TGameImages*>(this)->m_Images[i] = record ? std::move(record) : std::make_unique<TImageData>();
      m_Loaded[i].store(true, std::memory_order_release);
    }
  }
  return *m_Images[i];
}

void TGameImages::LoadAllRecords() const {
  if (m_bAllLoaded.load(std::memory_order_acquire)) return;
  std::lock_guard lock(m_LoadMutex);
  LoadAllRecordsLocked();
}

void TGameImages::LoadAllRecordsLocked() const {
  if (m_bAllLoaded.load(std::memory_order_relaxed)) return;
  auto& images = const_cast<TGameImages*>(this)->m_Images;
  TMissingBytes missing(m_nDeferredFileSize);
  for (size_t i = 0; i < m_nDeferred; ++i) {
    // A record read alone took no zeros, so it takes none here either.
    if (m_Loaded[i].load(std::memory_order_relaxed)) continue;
    auto record = ReadDeferredRecord(int32_t(i), missing);
    images[i] = record ? std::move(record) : std::make_unique<TImageData>();
    m_Loaded[i].store(true, std::memory_order_release);
  }
  m_bAllLoaded.store(true, std::memory_order_release);
}

TRecordBytes TGameImages::ReadRecordBytes(const TImageData& record) const {
  if (!record.boInFile || record.IsEmptySlot()) return TRecordBytes(&record);
  if (!m_FileStream) return {};
  auto copy = TImageData::Allocate(record.HeaderSize, record.DataSize);
  copy->boCompression = record.boCompression;
  copy->OffSet = record.OffSet;
  const size_t header = size_t(std::clamp(record.HeaderSize, 0, record.DataSize));
  std::memcpy(copy->Image.get(), record.Image.get(), header);
  // The header is the one in memory (SetPoint and a password change keep it
  // up to date); the rest comes from the file. Fewer bytes than the file
  // held at opening: another program cut it short.
  const int64_t wanted = std::max<int64_t>(0, int64_t(record.FileBytes) - int64_t(header));
  size_t got = 0;
  try {
    if (wanted > 0)
      got = m_FileStream->ReadAt(int64_t(record.OffSet) + int64_t(header), copy->Image.get() + header, size_t(wanted));
  } catch (const EFileError&) {
    return {};  // an I/O error (a removed medium): the image cannot be read
  }
  if (int64_t(got) < wanted) return {};
  std::memset(copy->Image.get() + header + got, 0, size_t(record.DataSize) - header - got);
  return TRecordBytes(std::move(copy));
}

bool TGameImages::ReadRecordPixels(const TImageData& record, int64_t from, uint8_t* dest, size_t n) const {
  const int64_t header = std::clamp(record.HeaderSize, 0, record.DataSize);
  const int64_t pixels = int64_t(record.DataSize) - header;
  if (from < 0 || from + int64_t(n) > pixels) return false;
  if (!record.boInFile) {
    if (record.IsEmptySlot()) return false;
    if (n) std::memcpy(dest, record.Image.get() + header + from, n);
    return true;
  }
  if (!m_FileStream) return false;
  // The bytes the file held at opening; zeros after them.
  const int64_t held = std::clamp<int64_t>(int64_t(record.FileBytes) - header - from, 0, int64_t(n));
  size_t got = 0;
  try {
    if (held > 0) got = m_FileStream->ReadAt(int64_t(record.OffSet) + header + from, dest, size_t(held));
  } catch (const EFileError&) {
    return false;  // an I/O error (a removed medium): the image cannot be read
  }
  if (int64_t(got) < held) return false;  // another program cut the file short
  // n may be 0 with dest null (an image without pixels): memset must not see it.
  if (n > size_t(held)) std::memset(dest + held, 0, n - size_t(held));
  return true;
}

TGameImages::TGameImages(const std::string& fileName, TImageType imageType)
    : FFileName(fileName), FImageType(imageType) {}

TGameImages::~TGameImages() { TGameImages::Finalize(); }

std::unique_ptr<TImageData> TGameImages::EncodeImage(TDIB&, int32_t, int32_t, uint8_t, const TDIB*) {
  return nullptr;
}

TDIB* TGameImages::GetBitmap(int32_t index) {
  Source.reset();
  return SetSource(Picture(index));
}

std::unique_ptr<TDIB> TGameImages::Picture(int32_t) const { return nullptr; }

void TGameImages::SetPoint(int32_t, const TPoint&) {}

std::unique_ptr<TDIB> TGameImages::FillDIB() const {
  if (!TDIB::IsValidBitCount(FBitCount)) return nullptr;
  return std::make_unique<TDIB>(1, 1, FBitCount);
}

void TGameImages::Initialize() {}

void TGameImages::Finalize() {
  m_OpenedFiles.clear();
  m_Appender.reset();
  ForgetDeferredRecords();
  m_Images.clear();
  Source.reset();
}

TLibraryDamage TGameImages::Diagnose() const {
  if (!FInitialized) return {TLibraryDamage::dkUnreadable, "not a readable " + FormatName() + " library"};
  int64_t fileBytes = 0;
  for (const TFileStream* stream : std::array<const TFileStream*, 2>{m_FileStream.get(), IndexStream()}) {
    if (stream) fileBytes += stream->Size();
  }
  const std::string counts = "the header counts " + std::to_string(m_nHeaderImageCount) +
                             " images but the index holds " + std::to_string(FImageCount);
  if (HasIndexFile() && !IndexStream())
    return {TLibraryDamage::dkUnreadable,
            "its index file is missing" + (m_nHeaderImageCount != FImageCount ? "; " + counts : std::string())};
  // Every image takes a few bytes of the files at least (its index entry
  // or its image header).
  if (m_nHeaderImageCount < 0 || m_nHeaderImageCount > fileBytes)
    return {TLibraryDamage::dkUnreadable, counts + ", more than files of " + std::to_string(fileBytes) +
                                              " bytes can hold"};
  // Images past the end of the data file: those the index places there, and
  // the last one that starts in it but reaches past its end.
  const int64_t dataBytes = m_FileStream ? m_FileStream->Size() : 0;
  int32_t pastEnd = 0, last = -1;
  int64_t lastPosition = -1;
  for (int32_t i = 0; i < FImageCount; ++i) {
    const int64_t position = IndexedPosition(i);
    if (position < 0) continue;
    if (position >= dataBytes) {
      ++pastEnd;
    } else if (position > lastPosition) {
      lastPosition = position;
      last = i;
    }
  }
  if (last >= 0) {
    const TImageData& record = LoadedRecord(last);
    if (record.boInFile && record.FileBytes < record.DataSize) ++pastEnd;
  }
  if (pastEnd > 0)
    return {TLibraryDamage::dkDamaged, std::to_string(pastEnd) + (pastEnd == 1 ? " image lies" : " images lie") +
                                           " past the end of the data file, which was cut short"};
  if (m_nHeaderImageCount != FImageCount) return {TLibraryDamage::dkDamaged, counts};
  return {};
}

std::vector<std::filesystem::path> TGameImages::OpenedFiles() const {
  std::vector<std::filesystem::path> files;
  for (const TFileStream* stream : std::array<const TFileStream*, 2>{m_FileStream.get(), IndexStream()}) {
    if (stream && !stream->HeldInMemory()) files.push_back(stream->Path());
  }
  return files;
}

void TGameImages::RememberFiles() {
  m_OpenedFiles.clear();
  for (const auto& path : OpenedFiles()) m_OpenedFiles.emplace_back(path, StateOf(path));
}

std::string TGameImages::ChangedOnDisk() const {
  for (const auto& [path, state] : m_OpenedFiles) {
    if (StateOf(path) != state) return path.string();
  }
  return {};
}

void TGameImages::CheckUnchangedOnDisk() const {
  const std::string changed = ChangedOnDisk();
  if (!changed.empty())
    throw EChangedOnDisk("\"" + changed +
                         "\" was changed by another program since the library was opened; open the library again "
                         "to see it as it is now");
}

void TGameImages::BeginUpdate(int32_t index) {
  CheckUnchangedOnDisk();
  LoadAllRecords();
  FDenyReadWrite = true;
  m_nIndex = index;
  m_nSize = 0;
}

bool TGameImages::EndUpdate() {
  FDenyReadWrite = false;
  m_nIndex = -1;
  return true;
}

void TGameImages::Convert(const TImageData*, TGameImages&, uint8_t) {}

std::unique_ptr<TImageData> TGameImages::ConvertRecord(const TImageData*, const TGameImages&, uint8_t) const {
  return nullptr;
}

std::unique_ptr<TImageData> TGameImages::ConvertedHead(const TImageData*, const TGameImages&, uint8_t) const {
  return nullptr;
}

bool TGameImages::CreateFile(uint8_t, const std::string&) { return false; }

std::unique_ptr<TDIB> TGameImages::Get(int32_t, int32_t&, int32_t&) const { return nullptr; }

bool TGameImages::Add(TDIB& source, int32_t x, int32_t y, uint8_t btEncr0, const TDIB* alpha) {
  if (!IsWritable()) return false;
  return AddRecord(EncodeImage(source, x, y, btEncr0, alpha));
}

bool TGameImages::AddRecord(std::unique_ptr<TImageData> record) {
  if (!IsWritable() || !record) return false;
  LoadAllRecords();
  m_nSize += record->DataSize + 4;
  m_Images.push_back(std::move(record));
  return true;
}

bool TGameImages::Insert(int32_t, TDIB& source, int32_t x, int32_t y, uint8_t btEncr0, const TDIB* alpha) {
  // The cursor decides where the image goes: before the image it stands on.
  if (!IsWritable() || !ValidRecordIndex(m_nIndex)) return false;
  return InsertRecord(EncodeImage(source, x, y, btEncr0, alpha));
}

bool TGameImages::InsertRecord(std::unique_ptr<TImageData> record) {
  if (!IsWritable() || !ValidRecordIndex(m_nIndex) || !record) return false;
  LoadAllRecords();
  m_nSize += record->DataSize + 4;
  m_Images.insert(m_Images.begin() + m_nIndex, std::move(record));
  ++m_nIndex;
  return true;
}

bool TGameImages::Replace(int32_t, TDIB& source, int32_t x, int32_t y, uint8_t btEncr0, const TDIB* alpha) {
  if (!IsWritable() || !ValidRecordIndex(m_nIndex)) return false;
  // Encode before the old record goes, so that a failed encoding leaves the
  // image that was there in its place.
  return ReplaceRecord(EncodeImage(source, x, y, btEncr0, alpha));
}

bool TGameImages::ReplaceRecord(std::unique_ptr<TImageData> record) {
  if (!IsWritable() || !ValidRecordIndex(m_nIndex) || !record) return false;
  LoadAllRecords();
  m_Images[size_t(m_nIndex)] = std::move(record);
  ++m_nIndex;
  return true;
}

bool TGameImages::Delete(int32_t startIndex, int32_t stopIndex, const TNotifyEvent& notifyEvent) {
  if (!(0 <= startIndex && startIndex <= stopIndex && stopIndex < RecordCount()) || !IsWritable()) return false;
  BeginUpdate(-1);
  // The removed records are kept until the save is done, so that a save that
  // stops (cancelled or failed) leaves the library in memory as on disk.
  std::vector<std::unique_ptr<TImageData>> removed;
  removed.reserve(size_t(stopIndex - startIndex + 1));
  for (int32_t i = stopIndex; i >= startIndex; --i) {
    FireEvent(notifyEvent);
    removed.push_back(std::move(m_Images[size_t(i)]));
    m_Images.erase(m_Images.begin() + i);
  }
  try {
    return EndUpdate();
  } catch (...) {
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
      m_Images.insert(m_Images.begin() + startIndex + (it - removed.rbegin()), std::move(*it));
    throw;
  }
}

namespace {

// Moves the block [first, last] of records so that it starts at `to`.
void RotateBlock(std::vector<std::unique_ptr<TImageData>>& records, int32_t first, int32_t last, int32_t to) {
  const auto at = [&](int64_t i) { return records.begin() + i; };
  const int64_t count = int64_t(last) - first + 1;
  if (to < first)
    std::rotate(at(to), at(first), at(int64_t(last) + 1));
  else if (to > first)
    std::rotate(at(first), at(int64_t(last) + 1), at(to + count));
}

}  // namespace

bool TGameImages::Move(int32_t first, int32_t last, int32_t to) {
  if (!(0 <= first && first <= last && last < RecordCount()) || !IsWritable()) return false;
  const int32_t count = last - first + 1;
  if (to < 0 || to > RecordCount() - count) return false;
  if (to == first) return true;
  BeginUpdate(-1);
  RotateBlock(m_Images, first, last, to);
  try {
    return EndUpdate();
  } catch (...) {
    // Back as on disk: the block returns from `to` to first.
    RotateBlock(m_Images, to, to + count - 1, first);
    throw;
  }
}

bool TGameImages::Fill(int32_t startIndex, int32_t stopIndex, const TNotifyEvent& notifyEvent) {
  if (!(0 <= startIndex && startIndex <= stopIndex && stopIndex < RecordCount()) || !IsWritable()) return false;
  BeginUpdate(-1);
  // As in Delete: the old records come back when the save stops.
  std::vector<std::unique_ptr<TImageData>> emptied;
  emptied.reserve(size_t(stopIndex - startIndex + 1));
  for (int32_t i = startIndex; i <= stopIndex; ++i) {
    FireEvent(notifyEvent);
    auto slot = std::make_unique<TImageData>();
    slot->boCompression = m_Images[size_t(i)]->boCompression;
    slot->OffSet = m_Images[size_t(i)]->OffSet;
    emptied.push_back(std::exchange(m_Images[size_t(i)], std::move(slot)));
  }
  try {
    return EndUpdate();
  } catch (...) {
    for (int32_t i = startIndex; i <= stopIndex; ++i) m_Images[size_t(i)] = std::move(emptied[size_t(i - startIndex)]);
    throw;
  }
}

bool TGameImages::BeginAppend(int32_t) { return false; }

void TGameImages::AppendRecord(std::unique_ptr<TImageData> record) {
  LoadAllRecords();
  if (!record) record = std::make_unique<TImageData>();
  if (m_Appender) {
    // An empty slot has no bytes and the entry 0.
    int32_t position = 0;
    if (!record->IsEmptySlot()) {
      position = CheckedFilePosition(m_Appender->Position(), FFileName);
      m_Appender->Write(record->Image.get(), size_t(record->DataSize));
    }
    record->MovedToFile(position);
    StartAppendedWriteBack();
  }
  m_nSize += record->DataSize + 4;
  m_Images.push_back(std::move(record));
}

void TGameImages::StartAppendedWriteBack() {
  // The writer holds up to its buffer and a copy of one image not yet in
  // the file; what lies further back has been written.
  constexpr int64_t kStep = int64_t(16) << 20, kBehind = int64_t(16) << 20;
  const int64_t upTo = m_Appender->Position() - kBehind;
  if (upTo - m_nWriteBackFrom < kStep) return;
  StartWriteBack(*m_FileStream, m_nWriteBackFrom, upTo - m_nWriteBackFrom);
  m_nWriteBackFrom = upTo;
}

void TGameImages::AppendCopiedRecord(std::unique_ptr<TImageData> head, const TImageData& source,
                                     const TGameImages& gameImages) {
  const int32_t sourceHeader = std::clamp(source.HeaderSize, 0, source.DataSize);
  const int64_t pixelBytes = int64_t(head->DataSize) - head->HeaderSize;
  const TFileStream* file = gameImages.m_FileStream.get();
  if (!m_Appender || !source.boInFile || !file) {
    // The record is put together in memory.
    const TRecordBytes bytes = gameImages.ReadRecordBytes(source);
    if (!bytes) return AppendRecord(nullptr);
    auto record = TImageData::Allocate(head->HeaderSize, head->DataSize);
    record->boCompression = head->boCompression;
    std::memcpy(record->Image.get(), head->Image.get(), size_t(head->HeaderSize));
    std::memcpy(record->Image.get() + head->HeaderSize, bytes->Image.get() + sourceHeader, size_t(pixelBytes));
    return AppendRecord(std::move(record));
  }
  // The bytes the file held at opening, zeros after them (a record that
  // reached past the end of its file then), as ReadRecordBytes gives them.
  const int64_t from = int64_t(source.OffSet) + sourceHeader;
  const int64_t inFile = std::clamp<int64_t>(int64_t(source.FileBytes) - sourceHeader, 0, pixelBytes);
  bool held = true;
  try {
    held = inFile == 0 || file->Size() >= from + inFile;
  } catch (const EFileError&) {
    held = false;  // an I/O error (a removed medium): the image cannot be read
  }
  if (!held) return AppendRecord(nullptr);
  const int32_t position = CheckedFilePosition(m_Appender->Position(), FFileName);
  m_Appender->Write(head->Image.get(), size_t(head->HeaderSize));
  // Should another program cut the file short between the check above and
  // the copy, the copy raises EFileError and nothing short is written.
  m_Appender->CopyFrom(*file, from, inFile);
  static constexpr uint8_t kZeros[4096] = {};
  for (int64_t left = pixelBytes - inFile; left > 0; left -= int64_t(sizeof kZeros))
    m_Appender->Write(kZeros, size_t(std::min<int64_t>(left, sizeof kZeros)));
  // The head holds the header only: the record now lies in this file.
  head->boInFile = true;
  head->MovedToFile(position);
  StartAppendedWriteBack();
  m_nSize += head->DataSize + 4;
  m_Images.push_back(std::move(head));
}

void TGameImages::EndAppend() {}

bool TGameImages::AutoChange(int32_t) { return false; }

void TGameImages::AutoChangeAll() {}

int64_t TGameImages::StoredSize(int32_t index) const {
  const TImageData* record = Record(index);
  return record ? record->DataSize : 0;
}

std::string TGameImages::StorageOf(int32_t index) const {
  const TImageData* record = Record(index);
  if (!record || record->IsEmptySlot()) return {};
  return record->boCompression ? "zlib" : "none";
}

std::string TGameImages::FormatName() const {
  switch (FImageType) {
    case t_Wil: return "WIL";
    case t_Wis: return "WIS";
    case t_Wzl: return "WZL";
    case t_Quilbrent: return "PAK";
  }
  return "?";
}

std::unique_ptr<TDIB> TGameImages::StretchBlt(int32_t index, int32_t& width, int32_t& height) const {
  const std::unique_ptr<TDIB> picture = Picture(index);
  const TDIB* g = picture.get();
  if (!g) return nullptr;
  const int64_t w = g->Width(), h = g->Height();
  if (w > width || h > height) {
    // The longer side fills the box; the other keeps the proportion, rounded
    // to the nearest integer with halves to even.
    if (w > h) {
      height = int32_t(std::nearbyint(double(h * height) / double(w)));
    } else {
      width = int32_t(std::nearbyint(double(w * width) / double(h)));
    }
  } else {
    width = int32_t(w);
    height = int32_t(h);
  }
  if (width <= 0 || height <= 0) return nullptr;

  auto thumb = std::make_unique<TDIB>(width, height, 32);
  const TPNGObject* alpha = AsAlphaGraphic(g);
  const bool useAlpha = alpha && (alpha->ColorType() == 4 || alpha->ColorType() == 6) &&
                        alpha->AlphaPlane().size() == size_t(w) * size_t(h);
  for (int32_t ty = 0; ty < height; ++ty) {
    const int sy = int(int64_t(ty) * h / height);
    uint8_t* out = thumb->ScanLine(ty);
    for (int32_t tx = 0; tx < width; ++tx, out += 4) {
      const int sx = int(int64_t(tx) * w / width);
      const uint32_t raw = g->Pixel(sx, sy);
      const uint8_t a = useAlpha ? alpha->Alpha(sx, sy) : 0xFF;
      if (raw == 0 && (!useAlpha || a == 0)) continue;  // transparent: stays 0
      const TRGB c = g->Color(sx, sy);
      out[0] = c.b;
      out[1] = c.g;
      out[2] = c.r;
      out[3] = a;
    }
  }
  return thumb;
}

}  // namespace ombrelia
