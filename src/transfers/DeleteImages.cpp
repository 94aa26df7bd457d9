/*
 * Clamps a requested range to a library's images, then removes or blanks it through the library's
 * Delete or Fill. Progress advances once per image, and the window's selection is adjusted in the
 * result.
 */
#include "transfers/DeleteImages.h"

#include <algorithm>

namespace ombrelia {

TDeleteRange ClampDeleteRange(int32_t first, int32_t last, int32_t imageCount) {
  // Examples with 10 images: -3..20 gives 0..9, 12..15 gives 9..9, and 5..2 gives 2..2. A last
  // below 0, or a library of 0 images, gives the empty 0..-1.
  const int32_t lastImage = imageCount - 1;
  int32_t s = std::max(first, 0);
  int32_t e = std::min(last, lastImage);
  s = std::min(s, lastImage);
  if (e < s) s = e;
  if (!(e >= s && s >= 0 && e < imageCount)) return {0, -1};
  return {s, e};
}

TTransferResult DeleteImages(TGameImages& library, int32_t first, int32_t last, TDeleteMode mode,
                             int32_t selectedIndex, IProgress* progress) {
  TTransferResult r;
  r.shown = selectedIndex;
  if (!library.IsWritable()) {
    r.message = msg::kDeleteFailed;
    r.error = NotWritableError(library);
    return r;
  }
  const TDeleteRange range = ClampDeleteRange(first, last, library.ImageCount());
  // An empty range returns with no ok, no message and no error.
  if (range.Empty()) return r;
  const int64_t total = int64_t(range.last) - range.first + 1;
  TProgressRun run(progress, total);
  if (progress && progress->Cancelled()) {
    SetCancelled(r, library.FileName());
    return r;
  }
  TLibraryCancel cancel(library, progress);
  const TNotifyEvent step = [&](TGameImages&) { run.Done(); };
  if (mode == dmRemove && selectedIndex >= range.first && selectedIndex <= range.last) {
    r.selection = -1;
    r.shown = -1;
  }
  try {
    r.ok = mode == dmRemove ? library.Delete(range.first, range.last, step) : library.Fill(range.first, range.last, step);
  } catch (const ECancelled&) {
    // The library has put its records back as they are on disk, so the
    // selection stays.
    r.selection.reset();
    r.shown = selectedIndex;
    SetCancelled(r, library.FileName());
    return r;
  } catch (const std::exception& e) {
    // The records have changed in memory; the files have not.
    r.unsaved = true;
    r.error = library.FileName() + ": " + e.what();
  }
  // This is also reached after a caught exception: that error is kept and ok stays false.
  if (!r.ok && r.error.empty()) r.error = library.FileName() + ": the library refused the change";
  if (r.ok) r.done = int32_t(total);
  r.message = r.ok ? msg::kDeleteOk : msg::kDeleteFailed;
  return r;
}

}  // namespace ombrelia
