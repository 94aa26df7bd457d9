/*
 * Lists a folder's picture files, plans where imported images go, and runs the import.
 * PlanBatchImport turns the options, the image count and the source count into a mode, a start and
 * a count. BatchImport takes its sources from folder files or from a sprite sheet's frames.
 * Records are encoded on worker threads through RunOrdered and stored in order on the calling
 * thread inside one edit bracket. The library is written only after the last record, and a cancel
 * or an exception returns before that write.
 */
#include "transfers/BatchImport.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/OrderedWork.h"
#include "core/StringUtil.h"
#include "pictures/ImageFormat.h"
#include "transfers/Placements.h"
#include "transfers/SpriteSheet.h"

namespace ombrelia {

std::vector<std::filesystem::path> ListPictureFiles(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  if (folder.empty()) return files;
  std::error_code ec;
  // An error opening or stepping through the folder ends the listing with what was found so far;
  // nothing is thrown.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    const std::string ext = ExtractFileExt(it->path().filename().string());
    if (SameText(ext, ".bmp") || SameText(ext, ".png") || SameText(ext, ".tga")) files.push_back(it->path());
  }
  // Sorting by the path string puts "B.png" before "a.png", and this order is the order the
  // pictures are imported in.
  std::sort(files.begin(), files.end(),
            [](const std::filesystem::path& a, const std::filesystem::path& b) { return a.string() < b.string(); });
  return files;
}

TBatchImportPlan PlanBatchImport(const TBatchImportOptions& o, int32_t imageCount, int32_t pictureCount) {
  const int64_t N = imageCount, L = pictureCount;
  int64_t s = o.first, e = o.last;
  TBatchImportPlan plan;
  plan.mode = o.mode;
  int64_t n = 0;
  switch (o.mode) {
    case bmAppend:
      // Blank appends take their count from first, so first = 5 appends 5 blanks; otherwise each
      // source adds one image.
      n = o.content == bcBlank ? s : L;
      break;
    case bmInsert:
      // The insert point is clamped to the last image. A negative s (an empty library, where N - 1
      // is -1, or a negative first) turns the insert into an append.
      s = std::min(s, N - 1);
      if (s < 0) plan.mode = bmAppend;
      // Blank inserts take their count from last.
      n = o.content == bcBlank ? e : L;
      break;
    case bmOverwrite:
      // An overwrite is first swapped into order and both ends are clamped. For example, with N =
      // 10, first = 8, last = 20 and 5 pictures: s = 8, e = 9, then e = min(5 + 8 - 1, 9) = 9 and
      // n = 2. Only images 8 and 9 are replaced, and three pictures go unused.
      if (e < s) std::swap(s, e);
      s = std::min(s, N - 1);
      e = std::min(e, N - 1);
      if (s < 0 || e < 0) {
        n = 0;
      } else if (o.content == bcBlank) {
        n = e - s + 1;
      } else if (o.content == bcOffsets) {
        n = 0;
      } else {
        e = std::min(L + s - 1, e);
        n = std::min(e - s + 1, N);
      }
      break;
  }
  // An offsets-only import stores nothing in any mode.
  if (o.content == bcOffsets) n = 0;
  // Append starts at 0, including an insert turned into an append.
  plan.start = plan.mode == bmAppend ? 0 : int32_t(std::max<int64_t>(s, 0));
  // A negative count, such as a negative blank count, imports nothing.
  plan.count = int32_t(std::clamp<int64_t>(n, 0, INT32_MAX));
  return plan;
}

namespace {

// The pictures of an import spread over the threads, bounded by their file
// sizes (what is held in flight is mostly compressed records, far smaller).
TOrderedWorkOptions PictureWork(const std::vector<std::filesystem::path>& files, unsigned threads) {
  // A single thread needs no byte bound, so no file sizes are read.
  if (threads == 1) return {1u};
  // The size list is shared with the lambda kept in the returned options, so it outlives this
  // call.
  auto sizes = std::make_shared<std::vector<int64_t>>(files.size(), 0);
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(files[i], ec);
    (*sizes)[i] = ec ? 0 : int64_t(std::min<uintmax_t>(size, uintmax_t(INT64_MAX)));
  }
  return ByteBoundedWork(threads, [sizes](int64_t j) {
    // Indices outside the list weigh 0, as every index does for a sheet import, which passes no
    // files.
    return j >= 0 && size_t(j) < sizes->size() ? (*sizes)[size_t(j)] : int64_t(0);
  });
}

}  // namespace

TTransferResult BatchImport(TGameImages& library, const TBatchImportOptions& o, IProgress* progress) {
  TTransferResult r;
  // This is refused before any source is read, so the library stays unchanged.
  if (!library.IsWritable()) {
    r.message = msg::kImportFailed;
    r.error = NotWritableError(library);
    return r;
  }
  const bool pictures = o.content == bcPicturesAndOffsets || o.content == bcPictures;
  const bool fromSheet = pictures && !o.sheet.empty();
  std::error_code ec;
  // Only a folder import needs the folder; sheet, blank and offsets imports skip this check.
  if (pictures && !fromSheet && !std::filesystem::is_directory(o.folder, ec)) {
    // Nothing to import is not an import done.
    r.message = msg::kImportFailed;
    r.error = (o.folder.empty() ? std::string("no picture folder given") : o.folder + ": the folder does not exist");
    return r;
  }
  const std::vector<std::filesystem::path> files = pictures && !fromSheet ? ListPictureFiles(o.folder)
                                                                          : std::vector<std::filesystem::path>();
  TLoadedSheet sheet;
  if (fromSheet && !LoadSpriteSheet(o.sheet, sheet, r.error)) {
    r.message = msg::kImportFailed;
    return r;
  }
  // sources is 0 for blank and offsets imports, which plan from their own fields instead.
  const int32_t sources = int32_t(fromSheet ? sheet.frames.size() : files.size());
  const TPoint same = ParseSameOffset(o.sameOffset);
  const TBatchImportPlan plan = PlanBatchImport(o, library.ImageCount(), sources);
  const bool fromFiles = o.content == bcPicturesAndOffsets && o.offsetsFromFiles;

  try {
    if (plan.count > 0) {
      TProgressRun run(progress, plan.count);
      TLibraryCancel cancel(library, progress);
      TEditBracket bracket(library, plan.mode == bmAppend ? -1 : plan.start);
      // Reading, converting and compressing each picture touches nothing the
      // library keeps, so it runs on every processor, a few pictures ahead;
      // the records are stored here in the pictures' order, which makes the
      // library the one a single thread writes. Without compression the work
      // is mostly reading files, not worth a hand-over.
      auto encode = [&](int64_t j) {
        std::unique_ptr<TDIB> picture, alpha;
        TPoint offset = same;
        if (o.content == bcBlank) {
          picture = library.FillDIB();
          // When the library gives no fill picture, a 1x1 8-bit picture serves as the blank.
          if (!picture) picture = std::make_unique<TDIB>(1, 1, 8);
        } else if (fromSheet) {
          PrepareSheetFrame(sheet, size_t(j), library, picture, alpha);
          if (fromFiles) offset = sheet.frames[size_t(j)].offset;
        } else {
          LoadImportPicture(files[size_t(j)], library, picture, alpha);
          if (fromFiles) offset = ReadOffsetFile(OffsetFileName(files[size_t(j)]));
        }
        return library.EncodeImage(*picture, offset.X, offset.Y, o.btEncr0, alpha.get());
      };
      RunOrdered(plan.count, encode, [&](int64_t, std::unique_ptr<TImageData>&& record) {
        // Insert and Replace go where the cursor of the bracket stands and
        // move it on by one.
        bool stored = false;
        switch (plan.mode) {
          case bmAppend: stored = library.AddRecord(std::move(record)); break;
          case bmInsert: stored = library.InsertRecord(std::move(record)); break;
          case bmOverwrite: stored = library.ReplaceRecord(std::move(record)); break;
        }
        if (stored) {
          ++r.done;
          r.unsaved = true;
        } else {
          // A refused record is counted and the import goes on.
          ++r.skipped;
        }
        run.Done();
      }, progress, PictureWork(files, o.btEncr0 != 0 && o.content != bcBlank ? o.threads : 1u));
      // When no image was stored, nothing is written, and the result is still ok.
      if (r.done > 0) {
        // A failed write returns with unsaved still true, so the stored images exist only in
        // memory.
        if (!bracket.Write()) {
          r.message = msg::kImportFailed;
          r.error = NotWritableError(library);
          return r;
        }
        r.unsaved = false;
      }
    }
  } catch (const ECancelled&) {
    // This returns before Write, so the file is untouched; unsaved tells whether images were
    // already stored in memory.
    SetCancelled(r, library.FileName());
    return r;
  } catch (const std::exception& e) {
    r.message = msg::kImportFailed;
    r.error = library.FileName() + ": " + e.what();
    return r;
  }
  r.ok = true;
  r.message = msg::kImportOk;
  return r;
}

}  // namespace ombrelia
