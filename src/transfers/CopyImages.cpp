/*
 * Copies a range of images into a writable library, or moves a range within one. CopyImages checks
 * the range and the place, then builds each target record on worker threads. CopiedRecord does
 * this by exporting the image as a picture, round-tripping it through PNG, preparing it as an
 * import and encoding it for the target. The records are stored in order inside one edit bracket,
 * and the target is written once. MoveImages hands its range to the library's own Move.
 */
#include "transfers/CopyImages.h"

#include <functional>
#include <memory>
#include <vector>

#include "core/OrderedWork.h"
#include "pictures/ImageFormat.h"
#include "pictures/PngCodec.h"
#include "transfers/ExportPicture.h"

namespace ombrelia {

namespace {

std::string RangeError(const TGameImages& library, int32_t first, int32_t last) {
  return library.FileName() + ": the range " + std::to_string(first) + "-" + std::to_string(last) +
         " holds no image (the library has " + std::to_string(library.ImageCount()) + " images)";
}

// The target's record of source's image `index`: its export picture read
// back as an import reads a PNG.
std::unique_ptr<TImageData> CopiedRecord(const TGameImages& source, int32_t index, TGameImages& target,
                                         uint8_t btEncr0) {
  // The offset comes from the source image and goes straight to EncodeImage; only the pixels pass
  // through the picture.
  TPoint offset;
  const std::unique_ptr<TDIB> graphic = source.Get(index, offset.X, offset.Y);
  std::unique_ptr<TDIB> picture, alpha;
  std::vector<uint8_t> png;
  TDIB decoded;
  TPngInfo info;
  // Any failed step (no pixels, a failed encode or decode) falls back to the blank image, so this
  // number still yields one record.
  if (graphic && EncodeExportPicture(*graphic, ifPNG, png) && DecodePng(png, decoded, &info))
    PrepareImportPng(std::move(decoded), info.HasAlpha, target, picture, alpha);
  else
    PrepareImportPng(TDIB(), false, target, picture, alpha);  // the target's blank image
  return target.EncodeImage(*picture, offset.X, offset.Y, btEncr0, alpha.get());
}

}  // namespace

TTransferResult CopyImages(const TGameImages& source, TGameImages& target, const TCopyOptions& o,
                           IProgress* progress) {
  TTransferResult r;
  r.message = msg::kImportFailed;
  if (!target.IsWritable()) {
    r.error = NotWritableError(target);
    return r;
  }
  // first and last are inclusive and must both lie in the source; a first above last is refused,
  // not swapped.
  if (!(0 <= o.first && o.first <= o.last && o.last < source.ImageCount())) {
    r.error = RangeError(source, o.first, o.last);
    return r;
  }
  if (o.mode != cmAppend && (o.at < 0 || o.at > target.ImageCount())) {
    r.error = target.FileName() + ": image " + std::to_string(o.at) + " is outside the library (it has " +
              std::to_string(target.ImageCount()) + " images)";
    return r;
  }
  // Example for cmReplace: a target of 10 images with at 8 and a range of 5 gives replaced 2.
  // Images 8 and 9 are replaced, and the other 3 records go through AddRecord.
  const int64_t count = int64_t(o.last) - o.first + 1;
  // Replacing past the last image appends the rest; inserting at the end is appending.
  const int64_t replaced = o.mode == cmReplace ? std::min<int64_t>(count, target.ImageCount() - o.at) : 0;
  const bool append = o.mode == cmAppend || (o.mode == cmInsert && o.at == target.ImageCount());
  try {
    TProgressRun run(progress, count);
    TLibraryCancel cancel(target, progress);
    // Reading and encoding run on every processor, a few images ahead;
    // take gets the records in the images' order.
    auto read = [&](const std::function<void(std::unique_ptr<TImageData>)>& take) {
      RunOrdered(
          count, [&](int64_t i) { return CopiedRecord(source, int32_t(o.first + i), target, o.btEncr0); },
          [&](int64_t, std::unique_ptr<TImageData>&& record) {
            take(std::move(record));
            run.Done();
          },
          progress, TOrderedWorkOptions{o.threads});
    };
    // Within one library, every image is read before the edit begins.
    std::vector<std::unique_ptr<TImageData>> held;
    // Reading first keeps the workers from reading images of this same library that the edit has
    // already shifted or replaced.
    if (&source == &target) read([&](std::unique_ptr<TImageData> record) { held.push_back(std::move(record)); });
    TEditBracket bracket(target, append ? -1 : o.at);
    int64_t stored = 0;
    // store is called once per record, in image order. For cmReplace it switches to AddRecord once
    // `replaced` records have been stored.
    auto store = [&](std::unique_ptr<TImageData> record) {
      bool ok = false;
      if (append)
        ok = target.AddRecord(std::move(record));
      else if (o.mode == cmInsert)
        ok = target.InsertRecord(std::move(record));
      else
        ok = stored < replaced ? target.ReplaceRecord(std::move(record)) : target.AddRecord(std::move(record));
      ++stored;
      if (ok) {
        ++r.done;
        r.unsaved = true;
      } else {
        ++r.skipped;
      }
    };
    if (&source == &target)
      for (auto& record : held) store(std::move(record));
    else
      read(store);
    // The target is written only when something was stored. If every record was refused, nothing
    // is written and the result is still ok.
    if (r.done > 0) {
      // A failed write returns with unsaved still true, because the records changed in memory but
      // not in the files.
      if (!bracket.Write()) {
        r.error = NotWritableError(target);
        return r;
      }
      r.unsaved = false;
    }
  } catch (const ECancelled&) {
    SetCancelled(r, target.FileName());
    return r;
  } catch (const std::exception& e) {
    r.error = target.FileName() + ": " + e.what();
    return r;
  }
  r.ok = true;
  r.message = msg::kImportOk;
  return r;
}

TTransferResult MoveImages(TGameImages& library, int32_t first, int32_t last, int32_t to, IProgress* progress) {
  TTransferResult r;
  if (!library.IsWritable()) {
    r.error = NotWritableError(library);
    return r;
  }
  const int32_t count = last - first + 1;
  if (!(0 <= first && first <= last && last < library.ImageCount())) {
    r.error = RangeError(library, first, last);
    return r;
  }
  // Example: with 10 images and first..last 2..4 (count 3), to may run from 0 to 7, so that the
  // three images still fit after the move.
  if (to < 0 || to > library.ImageCount() - count) {
    r.error = library.FileName() + ": the images cannot start at " + std::to_string(to) + " (the library has " +
              std::to_string(library.ImageCount()) + " images)";
    return r;
  }
  try {
    TLibraryCancel cancel(library, progress);
    r.ok = library.Move(first, last, to);
  } catch (const ECancelled&) {
    SetCancelled(r, library.FileName());
    return r;
  } catch (const std::exception& e) {
    r.unsaved = true;  // moved in memory, not in the files
    r.error = library.FileName() + ": " + e.what();
    return r;
  }
  // A false from Move without an exception is reported as a refusal, and done stays 0.
  if (!r.ok) r.error = library.FileName() + ": the library refused the change";
  if (r.ok) r.done = count;
  return r;
}

}  // namespace ombrelia
