#include "formats/LibraryFiles.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/ByteOrder.h"
#include "core/LibraryLimits.h"
#include "core/ReplaceTogether.h"

namespace ombrelia {

std::vector<int32_t> ReadIndexEntries(const TFileStream& index, int headerSize) {
  uint8_t countBytes[4] = {};
  index.ReadAt(44, countBytes, sizeof countBytes);
  const int64_t available = std::max<int64_t>(0, (index.Size() - headerSize) / 4);
  const int64_t count = std::clamp<int64_t>(GetI32(countBytes), 0, available);
  std::vector<uint8_t> bytes(size_t(count) * 4);
  bytes.resize(index.ReadAt(headerSize, bytes.data(), bytes.size()) / 4 * 4);
  std::vector<int32_t> entries(bytes.size() / 4);
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = GetI32(bytes.data() + i * 4);
  return entries;
}

TMissingBytes::TMissingBytes(int64_t fileSize) : m_nFileSize(fileSize), m_nLeft(kMaxMissingBytes) {}

bool TMissingBytes::Take(int64_t position, int64_t dataSize) {
  if (dataSize > std::numeric_limits<int32_t>::max()) return false;
  const int64_t inFile = position < 0 ? 0 : std::max<int64_t>(0, m_nFileSize - position);
  const int64_t missing = std::max<int64_t>(0, dataSize - inFile);
  if (missing > m_nLeft) return false;
  m_nLeft -= missing;
  return true;
}

std::unique_ptr<TImageData> ReadRecordAt(const TFileStream& file, int64_t position, int32_t headerSize,
                                         int32_t dataSize) {
  auto record = TImageData::Allocate(headerSize, dataSize);
  record->OffSet = int32_t(position);
  const size_t got = file.ReadAt(position, record->Image.get(), size_t(dataSize));
  std::memset(record->Image.get() + got, 0, size_t(dataSize) - got);
  return record;
}

std::vector<int32_t> RewriteDataAndIndex(
    std::unique_ptr<TFileStream>& data, std::unique_ptr<TFileStream>& index, const std::string& dataPath,
    std::span<const uint8_t> fileHeader, const std::vector<std::unique_ptr<TImageData>>& records,
    const std::function<int32_t(TBufferedWriter&, const TImageData&)>& writeRecord,
    const std::function<std::vector<uint8_t>(const std::vector<int32_t>&)>& indexBytes, IProgress* progress) {
  const std::filesystem::path indexPath = index->Path();
  CheckReplaceable(dataPath);
  CheckReplaceable(indexPath);
  TReplacementFile newData(dataPath);
  TReplacementFile newIndex(indexPath);

  std::vector<int32_t> entries;
  entries.reserve(records.size());
  TProgressRun run(progress, int64_t(records.size()));
  {
    TBufferedWriter out(newData.Stream());
    out.Write(fileHeader.data(), fileHeader.size());
    for (const auto& record : records) {
      run.Check();
      entries.push_back(writeRecord(out, *record));
      run.Done();
    }
    out.Flush();
  }
  const std::vector<uint8_t> indexFile = indexBytes(entries);
  newIndex.Stream().WriteAt(0, indexFile.data(), indexFile.size());

  run.Check();  // the last moment at which stopping leaves the files untouched
  // Both files are put in place as one step: a process killed between the
  // two renames leaves a marker from which the next opening finishes.
  CommitTogether(newData, newIndex);
  data = newData.Release();
  index = newIndex.Release();
  return entries;
}

}  // namespace ombrelia
