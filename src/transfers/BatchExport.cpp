#include "transfers/BatchExport.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/FileStream.h"
#include "transfers/ExportPicture.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

constexpr int64_t kHandOverAfter = 500;

// Ranges of k + 1 images from start on, the last worker taking the rest.
std::vector<TExportRange> EvenRanges(int32_t start, int32_t last, int workers, int64_t k) {
  std::vector<TExportRange> ranges;
  int64_t from = start;
  for (int i = 0; i < workers; ++i) {
    const int64_t to = i == workers - 1 ? last : std::min<int64_t>(from + k, last);
    // A range that would start past the end is empty; keep it inside 32 bits.
    ranges.push_back({int32_t(std::min<int64_t>(from, int64_t(last) + 1)), int32_t(to)});
    from += k + 1;
  }
  return ranges;
}

}  // namespace

std::vector<TExportRange> SplitExportRange(int32_t s, int32_t e, int processors) {
  const int64_t c = int64_t(e) - s + 1;
  if (c <= 0) return {};
  if (c <= 100) return {{s, e}};
  if (c <= 500) return {{s, int32_t(s + c / 2)}, {int32_t(s + c / 2 + 1), e}};
  const int workers = c <= 1000 ? 4 : 2 * std::max(processors, 1) + 1;
  return EvenRanges(s, e, workers, c / workers);
}

bool ShouldHandOver(int64_t a, int threadCount, int processors) {
  return a > kHandOverAfter && threadCount < processors + 1 && processors / 2 + 1 > 1;
}

std::vector<TExportRange> HandOverRanges(int32_t i, int32_t max, int64_t a, int processors) {
  const int m = processors / 2 + 1;
  return EvenRanges(i, max, m, a / m);
}

void TSaveToImageFile::Execute() {
  try {
    std::vector<uint8_t> buffer;
    for (int64_t i = m_nMin; i <= m_nMax; ++i) {
      if (m_boTerminated.load(std::memory_order_relaxed) || m_Owner.m_boStop.load(std::memory_order_relaxed)) break;
      const int64_t a = i - m_nMin + 1;
      if (a > kHandOverAfter && m_Owner.TryHandOver(*this, int32_t(i), a)) break;
      m_Owner.ExportImage(int32_t(i), buffer);
      m_nLast.store(int32_t(i), std::memory_order_release);
      const int32_t count = m_nCount.fetch_add(1, std::memory_order_relaxed) + 1;
      // A short rest now and then keeps the machine responsive.
      if (count % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } catch (const std::exception& e) {
    // Out of memory: the rest of this range is not exported, and says so.
    m_Owner.RecordFailure(e.what());
  }
  m_Owner.WorkerEnded();
}

TBatchExport::TBatchExport(TGameImages& library, std::filesystem::path folder, TImageFormat format, int processors)
    : m_Library(library),
      m_Folder(std::move(folder)),
      m_ImageFormat(format),
      m_nProcessors(processors > 0 ? processors : std::max(1, int(std::thread::hardware_concurrency()))) {}

TBatchExport::~TBatchExport() {
  Stop();
  Finish();
}

bool TBatchExport::Start(int32_t first, int32_t last, std::string* error) {
  if (!(last >= first && first >= 0 && last < m_Library.ImageCount())) {
    if (error)
      *error = m_Library.FileName() + ": the range " + std::to_string(first) + "-" + std::to_string(last) +
               " holds no image (the library has " + std::to_string(m_Library.ImageCount()) + " images)";
    return false;
  }
  return StartWorkers(SplitExportRange(first, last, m_nProcessors), error);
}

bool TBatchExport::StartWorkers(const std::vector<TExportRange>& ranges, std::string* error) {
  if (m_Folder.empty()) {
    if (error) *error = "no target folder given";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(m_Folder / kPlacementsFolder, ec);
  if (!std::filesystem::is_directory(m_Folder / kPlacementsFolder, ec)) {
    if (error) *error = (m_Folder / kPlacementsFolder).string() + ": cannot make the folder";
    return false;
  }
  m_boStop = false;
  std::vector<TSaveToImageFile*> workers;
  {
    std::lock_guard<std::mutex> lock(m_ThreadLock);
    for (const TExportRange& range : ranges) {
      m_nTotal += range.Count();
      m_ThreadList.push_back(std::make_unique<TSaveToImageFile>(*this, range.first, range.last));
      workers.push_back(m_ThreadList.back().get());
    }
    m_nThreadCount += int(workers.size());
  }
  Launch(workers);
  return true;
}

void TBatchExport::Launch(const std::vector<TSaveToImageFile*>& workers) {
  // A worker whose thread cannot be made runs on the calling thread, after
  // the others have started, so that its range is still exported.
  std::vector<TSaveToImageFile*> inline_;
  for (TSaveToImageFile* worker : workers) {
    try {
      worker->m_Thread = std::thread(&TSaveToImageFile::Execute, worker);
    } catch (const std::system_error&) {
      inline_.push_back(worker);
    }
  }
  for (TSaveToImageFile* worker : inline_) worker->Execute();
}

bool TBatchExport::TryHandOver(TSaveToImageFile& worker, int32_t i, int64_t a) {
  std::vector<TSaveToImageFile*> fresh;
  {
    std::lock_guard<std::mutex> lock(m_ThreadLock);
    if (m_boStop.load(std::memory_order_relaxed) || !ShouldHandOver(a, m_nThreadCount, m_nProcessors)) return false;
    for (const TExportRange& range : HandOverRanges(i, worker.m_nMax, a, m_nProcessors)) {
      m_ThreadList.push_back(std::make_unique<TSaveToImageFile>(*this, range.first, range.last));
      fresh.push_back(m_ThreadList.back().get());
    }
    m_nThreadCount += int(fresh.size());
  }
  Launch(fresh);
  return true;
}

void TBatchExport::WorkerEnded() {
  std::lock_guard<std::mutex> lock(m_ThreadLock);
  --m_nThreadCount;
}

void TBatchExport::RecordFailure(const std::string& error) {
  m_nFailed.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(m_ErrorLock);
  if (m_sFirstError.empty()) m_sFirstError = error;
}

void TBatchExport::ExportImage(int32_t index, std::vector<uint8_t>& buffer) {
  std::unique_ptr<TDIB> graphic;
  TPoint offset;
  try {
    graphic = m_Library.Get(index, offset.X, offset.Y);
  } catch (const std::exception& e) {
    RecordFailure(m_Library.FileName() + ": image " + std::to_string(index) + ": " + e.what());
    return;
  }
  if (!graphic) {
    m_nSkipped.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  const std::filesystem::path picture =
      ExportPictureName(m_Folder, index, ExportFormatOf(*graphic, m_ImageFormat));
  try {
    WriteOffsetFile(ExportOffsetName(m_Folder, index), offset);
    if (!EncodeExportPicture(*graphic, m_ImageFormat, buffer)) {
      RecordFailure(picture.string() + ": the picture cannot be encoded");
      return;
    }
    WriteWholeFile(picture, buffer);
  } catch (const std::exception& e) {
    RecordFailure(e.what());
    return;
  }
  m_nWritten.fetch_add(1, std::memory_order_relaxed);
}

bool TBatchExport::Running() const {
  std::lock_guard<std::mutex> lock(m_ThreadLock);
  return m_nThreadCount > 0;
}

int64_t TBatchExport::Handled() const {
  std::lock_guard<std::mutex> lock(m_ThreadLock);
  int64_t sum = 0;
  for (const auto& worker : m_ThreadList) sum += worker->Count();
  return sum;
}

void TBatchExport::Stop() {
  m_boStop = true;
  std::lock_guard<std::mutex> lock(m_ThreadLock);
  for (const auto& worker : m_ThreadList) worker->Terminate();
}

TTransferResult TBatchExport::Finish() {
  // Workers made by a hand-over are listed before the worker that made them
  // ends, so joining in list order reaches every one of them.
  for (size_t i = 0;; ++i) {
    TSaveToImageFile* worker;
    {
      std::lock_guard<std::mutex> lock(m_ThreadLock);
      if (i >= m_ThreadList.size()) break;
      worker = m_ThreadList[i].get();
    }
    if (worker->m_Thread.joinable()) worker->m_Thread.join();
  }
  TTransferResult r;
  r.done = m_nWritten.load();
  r.skipped = m_nSkipped.load();
  r.failed = m_nFailed.load();
  {
    std::lock_guard<std::mutex> lock(m_ErrorLock);
    r.error = m_sFirstError;
  }
  const bool stopped = m_boStop.load() && r.done + r.skipped + r.failed < m_nTotal;
  r.ok = r.failed == 0 && !stopped;
  if (stopped) {
    if (r.error.empty())
      r.error = "stopped after " + std::to_string(r.done + r.skipped + r.failed) + " of " + std::to_string(m_nTotal) +
                " images";
  } else {
    r.message = r.ok ? msg::kExportOk : msg::kExportFailed;
  }
  return r;
}

std::vector<TExportRange> TBatchExport::HandledRanges() const {
  std::lock_guard<std::mutex> lock(m_ThreadLock);
  std::vector<TExportRange> ranges;
  for (const auto& worker : m_ThreadList) ranges.push_back(worker->Handled());
  return ranges;
}

int TBatchExport::WorkerCount() const {
  std::lock_guard<std::mutex> lock(m_ThreadLock);
  return int(m_ThreadList.size());
}

TTransferResult ExportImages(TGameImages& library, const std::filesystem::path& folder, TImageFormat format,
                             int32_t first, int32_t last, IProgress* progress, int processors) {
  TBatchExport batch(library, folder, format, processors);
  TTransferResult r;
  const int64_t total = TExportRange{first, last}.Count();
  if (progress) progress->Begin(total);
  const auto cancelled = [progress] { return progress && progress->Cancelled(); };
  const auto step = [&] {
    if (progress) progress->Step(batch.Handled(), total);
  };
  bool stopped = cancelled();
  if (!stopped && batch.Start(first, last, &r.error)) {
    // The workers are polled often enough for a smooth bar and a prompt stop.
    constexpr auto kPollInterval = std::chrono::milliseconds(20);
    while (batch.Running()) {
      if (!stopped && cancelled()) {
        batch.Stop();
        stopped = true;
      }
      step();
      std::this_thread::sleep_for(kPollInterval);
    }
    r = batch.Finish();
    step();
  }
  if (progress) progress->End();
  if (stopped && r.done + r.skipped + r.failed < total) {
    const std::string firstError = r.failed > 0 ? r.error : "";
    SetCancelled(r, folder.string());
    // The pictures written before the stop stay; say how far it went.
    r.error = folder.string() + ": cancelled after " + std::to_string(r.done) + " of " + std::to_string(total) +
              " pictures; no picture is half-written" + (firstError.empty() ? "" : " (" + firstError + ")");
  }
  return r;
}

}  // namespace ombrelia
