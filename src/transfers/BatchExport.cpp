#include "transfers/BatchExport.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "core/FileStream.h"
#include "core/OrderedWork.h"
#include "transfers/ExportPicture.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

// What a worker hands the writer for one image.
struct TEncodedImage {
  enum TKind : uint8_t { Skipped, Encoded, NotEncodable, Unreadable } kind = Skipped;
  TPoint offset;
  TImageFormat format = ifAuto;  // the picture's own format (ifAuto resolved)
  std::vector<uint8_t> bytes;
  std::string error;
};

// A range is first..last with last >= first >= 0 and last below the image
// count; outside that, error names the range and the count.
bool RangeInLibrary(const TGameImages& library, int32_t first, int32_t last, std::string& error) {
  if (last >= first && first >= 0 && last < library.ImageCount()) return true;
  error = library.FileName() + ": the range " + std::to_string(first) + "-" + std::to_string(last) +
          " holds no image (the library has " + std::to_string(library.ImageCount()) + " images)";
  return false;
}

bool MakeFolders(const std::filesystem::path& folder, std::string& error) {
  if (folder.empty()) {
    error = "no target folder given";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder / kPlacementsFolder, ec);
  if (!std::filesystem::is_directory(folder / kPlacementsFolder, ec)) {
    error = (folder / kPlacementsFolder).string() + ": cannot make the folder";
    return false;
  }
  return true;
}

// Reads and encodes one image; safe on several threads at once, as the
// library's Get is.
TEncodedImage EncodeImage(const TGameImages& library, int32_t index, TImageFormat format) {
  TEncodedImage e;
  try {
    const std::unique_ptr<TDIB> graphic = library.Get(index, e.offset.X, e.offset.Y);
    if (!graphic) return e;
    e.format = ExportFormatOf(*graphic, format);
    e.kind = EncodeExportPicture(*graphic, format, e.bytes) ? TEncodedImage::Encoded : TEncodedImage::NotEncodable;
  } catch (const std::exception& ex) {
    // A damaged record, or no memory for the picture.
    e.kind = TEncodedImage::Unreadable;
    e.error = library.FileName() + ": image " + std::to_string(index) + ": " + ex.what();
  }
  return e;
}

// Counts the outcome of every image and keeps the first error, on the
// writer's thread.
struct TExportTally {
  TTransferResult r;
  void Fail(const std::string& error) {
    ++r.failed;
    if (r.error.empty()) r.error = error;
  }
};

// Writes one image's offset file and then its picture, so that a picture
// never stands without its offset.
void WriteImage(const std::filesystem::path& folder, int32_t index, TEncodedImage&& e, TExportTally& tally) {
  switch (e.kind) {
    case TEncodedImage::Skipped: ++tally.r.skipped; return;
    case TEncodedImage::Unreadable: tally.Fail(e.error); return;
    default: break;
  }
  const std::filesystem::path picture = ExportPictureName(folder, index, e.format);
  try {
    WriteOffsetFile(ExportOffsetName(folder, index), e.offset);
    if (e.kind == TEncodedImage::NotEncodable) {
      tally.Fail(picture.string() + ": the picture cannot be encoded");
      return;
    }
    WriteWholeFile(picture, e.bytes);
  } catch (const std::exception& ex) {
    tally.Fail(ex.what());
    return;
  }
  ++tally.r.done;
}

}  // namespace

TTransferResult ExportImages(TGameImages& library, const std::filesystem::path& folder, TImageFormat format,
                             int32_t first, int32_t last, IProgress* progress, int workers) {
  TExportTally tally;
  if (!RangeInLibrary(library, first, last, tally.r.error) || !MakeFolders(folder, tally.r.error)) return tally.r;
  const int64_t total = TExportRange{first, last}.Count();
  // The encoded pictures in flight are bounded by their bytes, estimated
  // from the images' stored sizes.
  const TOrderedWorkOptions options = ByteBoundedWork(
      unsigned(std::max(workers, 0)), [&library, first](int64_t i) { return library.StoredSize(int32_t(first + i)); });
  TProgressRun run(progress, total);
  try {
    RunOrdered(
        total, [&](int64_t i) { return EncodeImage(library, int32_t(first + i), format); },
        [&](int64_t i, TEncodedImage&& e) {
          WriteImage(folder, int32_t(first + i), std::move(e), tally);
          run.Done();
        },
        progress, options);
  } catch (const ECancelled&) {
    TTransferResult& r = tally.r;
    const std::string firstError = r.error;
    SetCancelled(r, folder.string());
    // The pictures written before the cancel stay; say how far it went.
    r.error = folder.string() + ": cancelled after " + std::to_string(r.done) + " of " + std::to_string(total) +
              " pictures; no picture is half-written" + (firstError.empty() ? "" : " (" + firstError + ")");
    return r;
  } catch (const std::system_error& e) {
    // No thread for the workers: nothing was handed to the writer yet.
    tally.Fail(std::string("cannot start the export's workers: ") + e.what());
  }
  tally.r.ok = tally.r.failed == 0;
  tally.r.message = tally.r.ok ? msg::kExportOk : msg::kExportFailed;
  return tally.r;
}

TBatchExport::TBatchExport(TGameImages& library, std::filesystem::path folder, TImageFormat format, int workers)
    : m_Library(library), m_Folder(std::move(folder)), m_ImageFormat(format), m_nWorkers(std::max(workers, 0)) {}

TBatchExport::~TBatchExport() {
  Stop();
  if (m_Thread.joinable()) m_Thread.join();
}

bool TBatchExport::Start(int32_t first, int32_t last, std::string* error) {
  std::string refusal;
  if (!RangeInLibrary(m_Library, first, last, refusal) || !MakeFolders(m_Folder, refusal)) {
    if (error) *error = refusal;
    return false;
  }
  m_Range = {first, last};
  m_boRunning.store(true, std::memory_order_release);
  const auto run = [this] {
    m_Result = ExportImages(m_Library, m_Folder, m_ImageFormat, m_Range.first, m_Range.last, &m_Progress, m_nWorkers);
    m_boRunning.store(false, std::memory_order_release);
  };
  try {
    m_Thread = std::thread(run);
  } catch (const std::system_error&) {
    // No thread to spare: the export runs here, and has ended on return.
    run();
  }
  return true;
}

TTransferResult TBatchExport::Finish() {
  if (m_Thread.joinable()) m_Thread.join();
  return m_Result;
}

int TBatchExport::WorkerCount() const {
  return int(OrderedWorkThreads(TOrderedWorkOptions(unsigned(m_nWorkers)), Total()));
}

}  // namespace ombrelia
