/*
 * Helpers shared by the formats that keep an index file beside a data file of stored records. They
 * read index entries and record headers while tolerating files cut short, and build records that
 * point into the file. They decide whether a WIL record's pixel rows can be copied, and write a
 * record from memory, the old file, or zeros where the file ended. RewriteDataAndIndex drives the
 * writing: both files are built as replacements, the index comes from the offsets that writeRecord
 * returns, and the pair is committed together only at the end.
 */
#include "formats/LibraryFiles.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/ByteOrder.h"
#include "core/LibraryLimits.h"
#include "core/ReplaceTogether.h"

namespace ombrelia {

// The entry count is read from offset 44 and clamped to the whole entries that fit after
// headerSize. For example, a 56-byte index with a 48-byte header allows 2 entries, even if the
// count field says 10. A negative count gives none.
std::vector<int32_t> ReadIndexEntries(const TFileStream& index, int headerSize) {
  uint8_t countBytes[4] = {};
  index.ReadAt(44, countBytes, sizeof countBytes);
  const int64_t available = std::max<int64_t>(0, (index.Size() - headerSize) / 4);
  const int64_t count = std::clamp<int64_t>(GetI32(countBytes), 0, available);
  std::vector<uint8_t> bytes(size_t(count) * 4);
  // A short read keeps only the whole 4-byte entries it got.
  bytes.resize(index.ReadAt(headerSize, bytes.data(), bytes.size()) / 4 * 4);
  std::vector<int32_t> entries(bytes.size() / 4);
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = GetI32(bytes.data() + i * 4);
  return entries;
}

bool ReadStoredHeader(const TFileStream& file, const TMissingBytes& missing, int64_t position, uint8_t* header,
                      size_t n) {
  // Only the header bytes that lay inside the file at opening are read. For example, with a file
  // size of 100, position 90 and n 16, held is 10. A negative position or one past the end reads
  // nothing and returns true.
  const int64_t held = position < 0 ? 0 : std::clamp<int64_t>(missing.FileSize() - position, 0, int64_t(n));
  try {
    return held == 0 || int64_t(file.ReadAt(position, header, size_t(held))) == held;
  } catch (const EFileError&) {
    return false;  // an I/O error (a removed medium)
  }
}

std::unique_ptr<TImageData> LostRecord(const uint8_t* zeroHeader, const TMissingBytes& missing, int64_t position,
                                       int32_t headerSize) {
  // The data size equals the header size, so the record holds only the given header and no pixel
  // bytes.
  return TImageData::InFile(zeroHeader, missing.FileSize(), position, headerSize, headerSize);
}

std::unique_ptr<TImageData> RecordInFile(const uint8_t* storedHeader, const TMissingBytes& missing,
                                         int64_t position, int32_t headerSize, int32_t dataSize) {
  return TImageData::InFile(storedHeader, missing.FileSize(), position, headerSize, dataSize);
}

std::optional<TCopyableRows> CopyableWilRows(const TImageData* source, const TGameImages& gameImages,
                                             uint8_t btEncr0, int32_t targetHeaderSize) {
  // The image header is read from the record's own header, which holds all
  // 8 bytes.
  if (btEncr0 != 0 || gameImages.ImageType() != t_Wil || !source || source->IsEmptySlot() || source->DataSize < 8 ||
      source->HeaderSize < 8 || source->HeaderSize > source->DataSize)
    return std::nullopt;
  const uint8_t* p = source->Image.get();
  const TCopyableRows rows{GetI16(p), GetI16(p + 2), GetI16(p + 4), GetI16(p + 6),
                           size_t(source->DataSize - source->HeaderSize)};
  // Images of at most 4 pixels are not copied row by row.
  if (int32_t(rows.width) * rows.height <= 4) return std::nullopt;
  // The new record's size, header plus pixel bytes, must still fit the int32 size fields.
  if (size_t(targetHeaderSize) + rows.pixelBytes > size_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
  return rows;
}

void WriteStoredRecord(TBufferedWriter& out, const TImageData& record, const TFileStream& oldFile,
                       bool headerAsInFile) {
  if (record.IsEmptySlot()) return;
  if (!record.boInFile) {
    out.Write(record.Image.get(), size_t(record.DataSize));
    return;
  }
  const int64_t header = std::clamp(record.HeaderSize, 0, record.DataSize);
  int64_t written = 0;
  // The header is written from memory unless the caller asks for the file's own header and the
  // file holds all of it. For example, with DataSize 100, header 8 and FileBytes 60, 8 bytes come
  // from memory, 52 are copied from OffSet+8, and 40 zero bytes follow.
  if (!headerAsInFile || record.FileBytes < header) {
    out.Write(record.Image.get(), size_t(header));
    written = header;
  }
  out.CopyFrom(oldFile, int64_t(record.OffSet) + written, std::max<int64_t>(0, record.FileBytes - written));
  written = std::max<int64_t>(written, record.FileBytes);
  // What lay past the end of the file at opening reads as zeros: written so.
  static const std::vector<uint8_t> zeros(size_t(64) << 10, 0);
  for (int64_t left = record.DataSize - written; left > 0;) {
    const size_t n = size_t(std::min<int64_t>(left, int64_t(zeros.size())));
    out.Write(zeros.data(), n);
    left -= int64_t(n);
  }
}

std::vector<int32_t> RewriteDataAndIndex(
    std::unique_ptr<TFileStream>& data, std::unique_ptr<TFileStream>& index, const std::string& dataPath,
    std::span<const uint8_t> fileHeader, const std::vector<std::unique_ptr<TImageData>>& records,
    const std::function<int32_t(TBufferedWriter&, const TImageData&)>& writeRecord,
    const std::function<std::vector<uint8_t>(const std::vector<int32_t>&)>& indexBytes, IProgress* progress,
    const std::function<void()>& beforeCommit) {
  const std::filesystem::path indexPath = index->Path();
  // Both files are checked before anything is written, so a failure here leaves no replacement
  // started.
  CheckReplaceable(dataPath);
  CheckReplaceable(indexPath);
  TReplacementFile newData(dataPath);
  TReplacementFile newIndex(indexPath);

  std::vector<int32_t> entries;
  entries.reserve(records.size());
  TProgressRun run(progress, int64_t(records.size()));
  {
    // The writer lives in its own scope and is flushed before the index is built. This puts every
    // data byte into the replacement stream first.
    TBufferedWriter out(newData.Stream());
    out.Write(fileHeader.data(), fileHeader.size());
    for (const auto& record : records) {
      run.Check();
      entries.push_back(writeRecord(out, *record));
      run.Done();
    }
    out.Flush();
  }
  // The index is built from the values that writeRecord returned, one per record, in record order.
  const std::vector<uint8_t> indexFile = indexBytes(entries);
  newIndex.Stream().WriteAt(0, indexFile.data(), indexFile.size());

  run.Check();  // the last moment at which stopping leaves the files untouched
  if (beforeCommit) beforeCommit();
  // Both files are put in place as one step: a process killed between the
  // two renames leaves a marker from which the next opening finishes.
  CommitTogether(newData, newIndex);
  // The caller's streams are swapped only after the commit. If anything throws earlier, data and
  // index still hold the old files.
  data = newData.Release();
  index = newIndex.Release();
  return entries;
}

}  // namespace ombrelia
