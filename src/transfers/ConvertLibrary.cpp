#include "transfers/ConvertLibrary.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "core/FileStream.h"
#include "core/OrderedWork.h"
#include "core/ReplaceTogether.h"
#include "core/StringUtil.h"
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wis.h"
#include "formats/Wzl.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;

const char* SourceExtension(TConvertKind kind) {
  switch (kind) {
    case ckWisToPak: return ".wis";
    case ckWzlToPak: return ".wzl";
    default: return ".Wil";
  }
}

// The most bytes an empty library of the source's format holds: the bytes
// before its first image. WIS: the leading block of 512 bytes (which an empty
// WIS file is exactly); WZL: the 64-byte file header; WIL: the file header
// (56 or 60 bytes) and the palette.
int64_t EmptyLibraryBytes(TConvertKind kind) {
  constexpr int64_t kWisLeadingBlock = 512;
  constexpr int64_t kWzlFileHeader = 64;
  constexpr int64_t kWilFileHeader = 60, kWilPalette = 256 * 4;
  switch (kind) {
    case ckWisToPak: return kWisLeadingBlock;
    case ckWzlToPak: return kWzlFileHeader;
    default: return kWilFileHeader + kWilPalette;
  }
}

std::unique_ptr<TGameImages> OpenSource(const std::string& source, TConvertKind kind) {
  std::unique_ptr<TGameImages> library;
  switch (kind) {
    case ckWisToPak: library = std::make_unique<TWis>(source); break;
    case ckWzlToPak: library = std::make_unique<TWzl>(source); break;
    default: library = std::make_unique<TWil>(source); break;
  }
  library->Initialize();
  // An unreadable source, one whose index is missing, or a file of another
  // kind in which the reader finds nothing, would give an empty target that
  // looks like a finished conversion.
  const bool indexed = kind == ckWisToPak || library->IsWritable();
  if (!library->Initialized() || !indexed)
    throw ENotALibrary("\"" + source + "\" is not a readable " + library->FormatName() + " library");
  const int32_t images = kind == ckWisToPak ? library->ImageCount() : library->RecordCount();
  std::error_code ec;
  const uintmax_t bytes = fs::file_size(source, ec);
  // A WIS file without images is its leading block and nothing else; a
  // smaller one holds no WIS library at all.
  const bool notEmptyLibrary =
      kind == ckWisToPak ? int64_t(bytes) != EmptyLibraryBytes(kind) : int64_t(bytes) > EmptyLibraryBytes(kind);
  if (images == 0 && !ec && notEmptyLibrary)
    throw ENotALibrary("\"" + source + "\" is not a " + library->FormatName() + " library: no image found in its " +
                       std::to_string(bytes) + " bytes");
  return library;
}

// How the images of a conversion are spread over the threads: bounded by
// the source bytes in flight, as compressing an image takes time in
// proportion to them.
TOrderedWorkOptions CompressionWork(const TGameImages& source, unsigned threads) {
  return ByteBoundedWork(threads, [&source](int64_t i) -> int64_t {
    const TImageData* record = source.Record(int32_t(i));
    return record ? std::max(record->DataSize, 0) : 0;
  });
}

// The files a target consists of: a package is one file, a WZL library two.
std::vector<fs::path> TargetFiles(const fs::path& target, TConvertKind kind) {
  if (IsPackageKind(kind)) return {target};
  return {target, fs::path(TWzl(target.string()).IndexFileName(true))};
}

// A target under a temporary name in the target's folder (without a
// library's extension), removed unless it was put in place.
class TPartialTarget {
public:
  TPartialTarget(const fs::path& target, TConvertKind kind)
      : m_Target(target), m_Partial(TemporaryFileName(target)), m_Kind(kind) {}
  ~TPartialTarget() {
    if (m_boDone) return;
    std::error_code ec;
    for (const fs::path& file : TargetFiles(m_Partial, m_Kind)) fs::remove(file, ec);
  }
  const fs::path& Path() const { return m_Partial; }
  void PutInPlace() {
    const auto from = TargetFiles(m_Partial, m_Kind);
    const auto to = TargetFiles(m_Target, m_Kind);
    // The files of a WZL target replace an existing pair as one step.
    std::vector<TFileMove> moves;
    for (size_t i = 0; i < from.size(); ++i) moves.push_back({from[i], to[i]});
    ReplaceTogether(moves);
    m_boDone = true;
  }

private:
  fs::path m_Target, m_Partial;
  TConvertKind m_Kind;
  bool m_boDone = false;
};

}  // namespace

const char* TargetExtension(TConvertKind kind) { return IsPackageKind(kind) ? ".Pak" : ".Wzl"; }

std::vector<std::string> FindSourceFiles(const std::string& dir, TConvertKind kind) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory(ec) || !SameText(ExtractFileExt(name), SourceExtension(kind))) continue;
    files.push_back((fs::path(dir) / name).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ConvertTargetName(const std::string& targetDir, const std::string& source, TConvertKind kind) {
  return (fs::path(targetDir) / (NameStem(source) + TargetExtension(kind))).string();
}

bool ConvertFile(const std::string& source, const std::string& target, const std::string& password,
                 TConvertKind kind, uint8_t btEncr0, const TOmbreliaSettings& settings, IProgress* progress,
                 unsigned threads) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return false;
  auto src = OpenSource(source, kind);
  const int total = kind == ckWisToPak ? src->ImageCount() : src->RecordCount();
  TProgressRun run(progress, total);

  TPartialTarget partial(target, kind);
  const std::string path = partial.Path().string();
  std::unique_ptr<TGameImages> out;
  if (IsPackageKind(kind)) {
    const std::string key = password.empty() ? settings.Secrets.DefaultPassword : password;
    auto pak = std::make_unique<TQuilbrent>(path, settings.Secrets, settings.CodePage);
    if (!pak->CreateFile(uint8_t(src->BitCount()), key)) return false;
    pak->InputPassWord(key);
    if (!pak->CheckPassword()) throw std::runtime_error("the new package \"" + target + "\" does not accept its password");
    out = std::move(pak);
  } else {
    out = std::make_unique<TWzl>(path);
    if (!out->CreateFile(0, "")) return false;
  }
  out->Initialize();
  // The target is written as the images come, straight into its files, so
  // that memory holds a few images whatever the library's size; a format
  // that cannot append keeps the records and writes them at the end.
  const bool streamed = out->BeginAppend(total);
  if (!streamed) out->BeginUpdate(-1);
  // The work per image (reading the source's record, converting and
  // compressing it) touches neither library's state, so it runs on every
  // processor, a few images ahead; AppendRecord takes the records here in
  // image order, which makes the files those of one thread, byte for byte.
  // Without compression the work is a copy, not worth a hand-over.
  // Without compression, a target that keeps the source's pixel bytes as
  // they are gets them copied from file to file (a head and the source's
  // record instead of a record).
  struct TConverted {
    std::unique_ptr<TImageData> record;
    std::unique_ptr<TImageData> head;
    const TImageData* copiedFrom = nullptr;
    bool readable = true;
  };
  auto convert = [&](int64_t i) {
    TConverted c;
    if (kind == ckWisToPak) {
      int32_t x = 0, y = 0;
      auto bitmap = src->Get(int32_t(i), x, y);
      c.readable = bitmap != nullptr;
      // An image that cannot be read keeps its number as an empty slot.
      if (!bitmap) bitmap = std::make_unique<TDIB>(1, 1, 8);
      c.record = out->EncodeImage(*bitmap, x, y, btEncr0, nullptr);
      if (!c.record) {
        TDIB blank(1, 1, 8);
        c.record = out->EncodeImage(blank, 0, 0, btEncr0, nullptr);
      }
    } else {
      const TImageData* record = src->Record(int32_t(i));
      c.head = out->ConvertedHead(record, *src, btEncr0);
      if (c.head) c.copiedFrom = record;
      else c.record = out->ConvertRecord(record, *src, btEncr0);
    }
    return c;
  };
  int readable = 0;
  RunOrdered(total, convert, [&](int64_t, TConverted&& c) {
    if (c.readable) ++readable;
    if (c.head) out->AppendCopiedRecord(std::move(c.head), *c.copiedFrom, *src);
    else out->AppendRecord(std::move(c.record));
    run.Done();
  }, progress, CompressionWork(*src, btEncr0 != 0 ? threads : 1u));
  // The WIS reader takes any file's last bytes for index entries when they
  // look like some: a file of another kind then gives images none of which
  // can be read.
  if (kind == ckWisToPak && total > 0 && readable == 0)
    throw ENotALibrary("\"" + source + "\" is not a WIS library: none of the " + std::to_string(total) +
                       " images its reader finds can be read");
  if (streamed) {
    out->EndAppend();
  } else {
    // Given back before the library goes.
    TLibraryCancel cancel(*out, progress);
    if (!out->EndUpdate()) throw std::runtime_error("cannot write \"" + target + "\"");
  }
  out.reset();
  partial.PutInPlace();
  return true;
}

std::string MissingSourceOrTargetError(const std::string& source, const std::string& target) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return source + ": no such library file";
  return target + ": the new library could not be created";
}

TTransferResult ConvertLibraryFile(const std::string& source, const std::string& target,
                                   const TConvertOptions& options, IProgress* progress) {
  TTransferResult r;
  r.path = target;
  try {
    if (!ConvertFile(source, target, options.password, options.kind, CompressionFlag(options.compression),
                     options.settings, progress)) {
      r.error = MissingSourceOrTargetError(source, target);
      return r;
    }
  } catch (const ECancelled&) {
    SetCancelled(r, target);
    return r;
  } catch (const ENotALibrary& e) {
    r.error = e.what();
    return r;
  } catch (const std::exception& e) {
    r.error = source + ": " + e.what();
    return r;
  }
  r.ok = true;
  r.message = msg::kConvertOk;
  return r;
}

}  // namespace ombrelia
