// Exporting a range of images into a folder as picture files named by image
// number ("00012.PNG"), each with its offset file ("Placements/00012.txt"),
// on worker threads.
//
// The range is split among workers by its size: up to 100 images one worker,
// up to 500 two, up to 1000 four, more 2 x processors + 1. A worker that is
// past its 500th image while fewer than processors + 1 workers run hands the
// rest of its range to processors / 2 + 1 new workers and ends. Workers call
// the library's Get at the same time; nothing may edit the library while an
// export runs (the editor's busy flag keeps every other command out).
//
// Use: ExportImages, which runs the workers and waits for them on the calling
// thread with a progress delegate; or, for a caller with its own timer, Start,
// then poll Running and Handled, then Finish, which waits for the workers and
// gives the result. Stop asks every worker to end after its current image.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/GameImages.h"
#include "pictures/ImageFormat.h"
#include "transfers/Transfer.h"

namespace ombrelia {

// Image numbers first to last, inclusive; empty when first > last.
struct TExportRange {
  int32_t first = 0;
  int32_t last = -1;
  int64_t Count() const { return last >= first ? int64_t(last) - first + 1 : 0; }
  friend bool operator==(const TExportRange&, const TExportRange&) = default;
};

// The workers' ranges for the images s to e on a machine with the given
// number of processors.
std::vector<TExportRange> SplitExportRange(int32_t s, int32_t e, int processors);

// Whether a worker at the a-th image of its range hands over, with
// threadCount workers counted.
bool ShouldHandOver(int64_t a, int threadCount, int processors);

// The ranges of the new workers when a worker hands over at image i (the a-th
// of its range, which ends at max).
std::vector<TExportRange> HandOverRanges(int32_t i, int32_t max, int64_t a, int processors);

class TBatchExport;

// One worker: exports m_nMin to m_nMax unless told to stop or it hands over.
class TSaveToImageFile {
public:
  TSaveToImageFile(TBatchExport& owner, int32_t aMin, int32_t aMax) : m_Owner(owner), m_nMin(aMin), m_nMax(aMax) {}
  TSaveToImageFile(const TSaveToImageFile&) = delete;
  TSaveToImageFile& operator=(const TSaveToImageFile&) = delete;

  int32_t Min() const { return m_nMin; }
  int32_t Max() const { return m_nMax; }
  // Images handled so far (read while the worker runs).
  int32_t Count() const { return m_nCount.load(std::memory_order_relaxed); }
  // The images this worker handled: m_nMin to the last one it finished.
  TExportRange Handled() const { return {m_nMin, m_nLast.load(std::memory_order_acquire)}; }
  void Terminate() { m_boTerminated.store(true, std::memory_order_relaxed); }

private:
  friend class TBatchExport;
  void Execute();

  TBatchExport& m_Owner;
  const int32_t m_nMin;
  const int32_t m_nMax;
  std::atomic<int32_t> m_nCount{0};
  std::atomic<int32_t> m_nLast{m_nMin - 1};
  std::atomic<bool> m_boTerminated{false};
  std::thread m_Thread;
};

class TBatchExport {
public:
  // processors: the count the split and the hand-over assume; 0 takes the
  // machine's.
  TBatchExport(TGameImages& library, std::filesystem::path folder, TImageFormat format, int processors = 0);
  // Stops and waits for every worker.
  ~TBatchExport();
  TBatchExport(const TBatchExport&) = delete;
  TBatchExport& operator=(const TBatchExport&) = delete;

  // Checks the range (last >= first >= 0, last below the image count), makes
  // the folder and its Placements folder when missing, and starts the
  // workers. False with nothing started for a range outside the library
  // (error names the range and the image count) or a folder that cannot be
  // made (error names it).
  bool Start(int32_t first, int32_t last, std::string* error = nullptr);
  // Starts one worker per range, for callers that choose their own split
  // (the ranges must not overlap and must lie in the library).
  bool StartWorkers(const std::vector<TExportRange>& ranges, std::string* error = nullptr);

  // Whether a worker has not ended yet.
  bool Running() const;
  // Images handled so far by all workers, and the images of the export.
  int64_t Handled() const;
  int64_t Total() const { return m_nTotal; }
  // Asks every worker to end after its current image.
  void Stop();
  // Waits for every worker and frees them. done: pictures written, skipped:
  // images the library could not give, failed: images whose picture or
  // offset file could not be written (error names the first). The message is
  // "图片导出成功 ！！！" when every image was written or skipped, and
  // "图片导出失败 ！！！" otherwise; a stopped export fails without a message.
  TTransferResult Finish();

  // What each worker handled, in the order the workers were made.
  std::vector<TExportRange> HandledRanges() const;
  int WorkerCount() const;
  int Processors() const { return m_nProcessors; }

private:
  friend class TSaveToImageFile;
  // A worker past its 500th image: hands the rest over when it should.
  bool TryHandOver(TSaveToImageFile& worker, int32_t i, int64_t a);
  void WorkerEnded();
  void ExportImage(int32_t index, std::vector<uint8_t>& buffer);
  void RecordFailure(const std::string& error);
  void Launch(const std::vector<TSaveToImageFile*>& workers);

  TGameImages& m_Library;
  const std::filesystem::path m_Folder;
  const TImageFormat m_ImageFormat;
  const int m_nProcessors;
  int64_t m_nTotal = 0;

  mutable std::mutex m_ThreadLock;  // guards m_nThreadCount and m_ThreadList
  int m_nThreadCount = 0;
  std::vector<std::unique_ptr<TSaveToImageFile>> m_ThreadList;
  std::atomic<bool> m_boStop{false};

  std::atomic<int32_t> m_nWritten{0}, m_nSkipped{0}, m_nFailed{0};
  std::mutex m_ErrorLock;
  std::string m_sFirstError;
};

// Exports the images first to last into folder and waits for the workers,
// calling progress (Begin, Step, End) on the calling thread as they advance.
// When the delegate cancels, every worker ends after the picture it is
// writing: no picture is left half-written, the pictures written before stay,
// and the result is cancelled. Otherwise the result is Finish's. processors
// as for TBatchExport.
TTransferResult ExportImages(TGameImages& library, const std::filesystem::path& folder, TImageFormat format,
                             int32_t first, int32_t last, IProgress* progress = nullptr, int processors = 0);

}  // namespace ombrelia
