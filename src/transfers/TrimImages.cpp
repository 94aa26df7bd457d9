/*
 * Trims images to their visible content through the library's AutoChange and saves the library
 * only when something changed. Each call returns a TTransferResult whose message starts as the
 * failure text and becomes the success text only at the end. TrimAllImages opens one edit bracket
 * over the whole library, trims every image under a progress run that can be cancelled, and writes
 * once at the end. WriteEdits is the shared last step of both.
 */
#include "transfers/TrimImages.h"

#include <cstdio>
#include <string>

namespace ombrelia {
namespace {

// Writes the bracket's edits; fills r when that fails.
bool WriteEdits(TEditBracket& bracket, TGameImages& library, TTransferResult& r) {
  // Set before the write, so a Write that fails leaves the result marked unsaved; it is cleared
  // only after a successful write.
  r.unsaved = true;
  if (!bracket.Write()) {
    r.error = NotWritableError(library);
    return false;
  }
  r.unsaved = false;
  return true;
}

}  // namespace

std::string TrimAllMessage(int32_t done) {
  char text[64];
  std::snprintf(text, sizeof text, "优化成功(%d)！！！", done);
  return text;
}

TTransferResult TrimImage(TGameImages& library, int32_t index) {
  TTransferResult r;
  r.shown = index;
  r.message = msg::kTrimFailed;
  // Checked before any bracket is opened, so a read-only library is left untouched in memory too.
  if (!library.IsWritable()) {
    r.error = NotWritableError(library);
    return r;
  }
  try {
    TEditBracket bracket(library, index);
    // A false return means nothing changed, so the image counts as skipped and nothing is written.
    if (!library.AutoChange(index)) {
      r.skipped = 1;
      r.error = library.FileName() + ": image " + std::to_string(index) + " was not trimmed";
      return r;
    }
    if (!WriteEdits(bracket, library, r)) return r;
  } catch (const std::exception& e) {
    r.error = library.FileName() + ": " + e.what();
    return r;
  }
  r.ok = true;
  r.done = 1;
  r.message = msg::kTrimOk;
  return r;
}

TTransferResult TrimAllImages(TGameImages& library, IProgress* progress) {
  TTransferResult r;
  r.message = msg::kTrimFailed;
  const int32_t count = library.ImageCount();
  if (!library.IsWritable()) {
    r.error = NotWritableError(library);
    return r;
  }
  // Declared outside the try so that every handler can report how far the loop got.
  int32_t j = 0;
  TProgressRun run(progress, count);
  TLibraryCancel cancel(library, progress);
  try {
    TEditBracket bracket(library, -1);
    for (; j < count; ++j) {
      run.Check();
      if (library.AutoChange(j)) ++r.done;
      run.Done();
    }
    r.shown = j;
    // Images AutoChange left alone, e.g. 10 images with 7 trimmed give skipped 3.
    r.skipped = count - r.done;
    if (r.done == 0) {
      r.error = library.FileName() + ": no image was trimmed";
      return r;
    }
    if (!WriteEdits(bracket, library, r)) return r;
  } catch (const ECancelled&) {
    r.shown = j;
    // Marked unsaved only when some image was trimmed in memory but the write was never reached.
    r.unsaved = r.done > 0;
    SetCancelled(r, library.FileName());
    return r;
  } catch (const std::exception& e) {
    r.shown = j;
    r.unsaved = r.done > 0;
    r.error = library.FileName() + ": " + e.what();
    return r;
  }
  r.ok = true;
  r.message = TrimAllMessage(r.done);
  return r;
}

}  // namespace ombrelia
