// Exporting a range of images into a folder as picture files named by image
// number ("00012.PNG"), each with its offset file ("Placements/00012.txt"),
// on worker threads.
//
// The export is one ordered run (core/OrderedWork.h): workers read and
// encode the images, any number at once within a window bounded by the
// bytes of the encoded pictures; the calling thread writes the offset file
// and the picture of each image in the images' order. So the images handled
// are always the first ones of the range, a cancel leaves exactly those
// written and none half-written, and the files are the same whatever the
// count of workers. Workers call the library's Get at the same time; nothing
// may edit the library while an export runs (the editor's busy flag keeps
// every other command out).
//
// Use: ExportImages, which runs the export on the calling thread with a
// progress delegate; or, for a caller with its own timer, TBatchExport:
// Start, then poll Running and Handled, then Finish, which waits for the
// export and gives the result. Stop asks it to end after the picture it is
// writing.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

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

// Exports the images first to last into folder on the given count of
// workers (0: one per processor) and returns when done, calling progress on
// the calling thread: Begin, Step after each image, End. The range must lie
// in the library (last >= first >= 0, last below the image count); the
// folder and its Placements folder are made when missing. A range outside
// the library fails with nothing written and no error (the dialog just stays
// idle); a folder that cannot be made fails with the error naming it. When
// the delegate cancels, the export ends after the picture it is writing: no
// picture is left half-written, the pictures written before stay, and the
// result is cancelled. Otherwise done counts the pictures written, skipped
// the images the library could not give, failed the images whose picture or
// offset file could not be written (error names the first), and the message
// is "图片导出成功 ！！！" when every image was written or skipped, and
// "图片导出失败 ！！！" otherwise.
TTransferResult ExportImages(TGameImages& library, const std::filesystem::path& folder, TImageFormat format,
                             int32_t first, int32_t last, IProgress* progress = nullptr, int workers = 0);

// ExportImages on a thread of its own, for a caller that watches it with a
// timer.
class TBatchExport {
public:
  // workers as for ExportImages.
  TBatchExport(TGameImages& library, std::filesystem::path folder, TImageFormat format, int workers = 0);
  // Stops and waits for the export.
  ~TBatchExport();
  TBatchExport(const TBatchExport&) = delete;
  TBatchExport& operator=(const TBatchExport&) = delete;

  // Checks the range and the folder as ExportImages does and starts the
  // export; false with nothing started when either is refused (error names
  // the range and the image count, or the folder that cannot be made).
  bool Start(int32_t first, int32_t last, std::string* error = nullptr);

  // Whether the export has not ended yet.
  bool Running() const { return m_boRunning.load(std::memory_order_acquire); }
  // Images handled so far (the first ones of the range), and the images of
  // the export.
  int64_t Handled() const { return m_Progress.handled.load(std::memory_order_relaxed); }
  int64_t Total() const { return m_Range.Count(); }
  // The images handled so far, first to last.
  TExportRange HandledRange() const { return {m_Range.first, int32_t(m_Range.first + Handled() - 1)}; }
  // Asks the export to end after the picture it is writing.
  void Stop() { m_Progress.stop.store(true, std::memory_order_relaxed); }
  // Waits for the export and gives ExportImages' result (cancelled when
  // stopped before the last image).
  TTransferResult Finish();

  // The workers the export runs on.
  int WorkerCount() const;

private:
  // Counts the images for Handled and answers Stop, on the export's thread.
  struct TWatch : IProgress {
    void Step(int64_t done, int64_t) override { handled.store(done, std::memory_order_relaxed); }
    bool Cancelled() override { return stop.load(std::memory_order_relaxed); }
    std::atomic<int64_t> handled{0};
    std::atomic<bool> stop{false};
  };

  TGameImages& m_Library;
  const std::filesystem::path m_Folder;
  const TImageFormat m_ImageFormat;
  const int m_nWorkers;
  TExportRange m_Range;
  TWatch m_Progress;
  std::atomic<bool> m_boRunning{false};
  TTransferResult m_Result;
  std::thread m_Thread;
};

}  // namespace ombrelia
