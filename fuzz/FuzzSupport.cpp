/*
 * Supports the fuzz targets with a scratch folder, length-prefixed input splitting, image-reading
 * and rewriting passes over a library, and a plain form of package files. Root creates the folder
 * on first use under TMPDIR, or under /dev/shm when possible, and stores it in g_Root; RemoveRoot
 * deletes it at normal exit. Each reading pass wraps its library calls in Guarded and hands every
 * bitmap to CheckBitmap, which calls Fail to abort on any inconsistency. PackageFromInput and
 * InputFromPackage both go through CipherParts with the same header position and "secret" key, so
 * one turns the plain form into a package and the other turns a package back.
 */
#include "FuzzSupport.h"

#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/ByteOrder.h"
#include "core/Dib.h"
#include "core/GameImages.h"
#include "formats/PackageCipher.h"
#include "formats/Quilbrent.h"
#include "formats/Wzl.h"
#include "transfers/ConvertLibrary.h"

namespace ombrelia::fuzz {
namespace {

// Stays empty until Root first runs; RemoveRoot checks this, so a process that never made a folder
// deletes nothing.
std::filesystem::path g_Root;
// 2^18 = 262144 pixels, so a 512×512 first image is still trimmed and a 513×512 one is not.
constexpr int64_t kMaxTrimPixels = int64_t(1) << 18;
// Each image of a damaged library may decode to a large picture of zeros;
// reading stops after this many bytes of pictures, which keeps the search
// fast without hiding any kind of image.
constexpr int64_t kMaxDecodedBytes = int64_t(48) << 20;
// Thumbnails decode once more; the first few images are enough to test them.
constexpr int32_t kThumbnails = 3;
// Stops the run when any byte of the range is not addressable.
void CheckAddressable(const void* data, size_t size, const std::string& what) {
  // A zero-length range is never checked; the message is the caller's "where: " prefix followed by
  // the fault.
  if (size > 0 && __asan_region_is_poisoned(const_cast<void*>(data), size)) Fail(what + "buffer not addressable");
}

void RemoveRoot() {
  std::error_code ec;
  if (!g_Root.empty()) std::filesystem::remove_all(g_Root, ec);
}

const std::filesystem::path& Root() {
  if (g_Root.empty()) {
    // In memory where the system offers a memory file system: every input is
    // written to files and every rewrite synced, which on a disk costs more
    // than reading the input.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    // /dev/shm is used only when TMPDIR is unset or empty, so an explicit TMPDIR always wins.
    if (!(tmp && *tmp) && ::access("/dev/shm", W_OK | X_OK) == 0) base = "/dev/shm";
    std::string pattern = base + "/ombrelia-fuzz-XXXXXX";
    // mkdtemp replaces the XXXXXX inside the buffer itself, so afterwards pattern holds the path
    // of the folder it made.
    if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder");
    g_Root = pattern;
    // Registered only once, because later calls find g_Root set; Fail aborts without running
    // atexit handlers, so a finding leaves its folder behind.
    std::atexit(RemoveRoot);
  }
  return g_Root;
}

// Version 0 gives 5, version 1 gives 10, and any other value gives 13.
int32_t HeaderPosition(uint8_t version) { return version == 0 ? 5 : version == 1 ? 10 : 13; }
// The first byte an image header may occupy: 262 for version 0, 266 for version 1, 269 for version
// 2.
int32_t DataStart(uint8_t version) { return HeaderPosition(version) + (version == 0 ? 257 : 256); }

// Enciphers (or deciphers) in place the header, the index and the image
// headers of a package file of the given version, as the reader finds them
// with the password "secret". Parts the file cannot hold are left alone.
void CipherParts(Bytes& file, uint8_t version, bool encipher) {
  const TPackageSecrets secrets;
  const size_t at = size_t(HeaderPosition(version));
  // A file too short to hold the whole header is left unchanged.
  if (file.size() < at + kPakHeaderSize) return;
  Bytes header(file.begin() + long(at), file.begin() + long(at + kPakHeaderSize));
  // When deciphering, the header is deciphered before parsing so the image count and index offset
  // are read in plain form; when enciphering, it is already plain.
  if (!encipher) DecipherHeader(header, version, secrets);
  const TPakFileHeader h = ParsePakHeader(header.data());
  const TPackageKey key = PasswordKey(kPassword, secrets);

  // The index, read exactly as the reader reads it.
  const bool newer = h.bfType != 0;
  const size_t entrySize = newer ? 4 : 8;
  Bytes index;
  // These limits keep ImageCount × entrySize under 2^31.
  if (h.ImageCount > 0 && h.ImageCount < (newer ? 1u << 29 : 1u << 28)) {
    // Counts the whole entries between IndexOffset and the end of the file, or 0 when the offset
    // lies past the end. For example, a 100-byte file with IndexOffset 90 and 4-byte entries gives
    // 10 / 4 = 2.
    const int64_t fits = std::max<int64_t>(0, (int64_t(file.size()) - int64_t(h.IndexOffset)) / int64_t(entrySize));
    const size_t count = size_t(std::min<int64_t>(h.ImageCount, fits));
    if (count > 0) index.assign(file.begin() + long(h.IndexOffset), file.begin() + long(h.IndexOffset + count * entrySize));
  }
  // The index must be plain before positions are taken from it, so both directions collect the
  // same positions.
  if (!encipher) DecipherBytes(index.data(), index.data(), index.size(), key);

  // A set drops duplicates, so an image header named by several entries is transformed exactly
  // once.
  std::set<int64_t> positions;
  for (size_t i = 0; i + entrySize <= index.size(); i += entrySize) {
    const int32_t position = GetI32(&index[i]);
    // Newer entries are skipped when they point before the data start. Older entries are skipped
    // when the position is negative or their second 32-bit field is not positive.
    if (newer ? position < DataStart(version) : (position < 0 || GetI32(&index[i + 4]) <= 0)) continue;
    positions.insert(position);
  }
  const size_t headerSize = newer ? 16 : 12;
  for (const int64_t position : positions) {
    // Headers that would run past the end of the file are left alone.
    if (size_t(position) + headerSize > file.size()) continue;
    uint8_t* p = file.data() + position;
    if (encipher) {
      EncipherBytes(p, p, headerSize, key);
    } else {
      DecipherBytes(p, p, headerSize, key);
    }
  }
  // The index is enciphered only after its plain positions have been used.
  if (encipher) EncipherBytes(index.data(), index.data(), index.size(), key);
  // The index is written back over the bytes it was copied from; an empty index leaves the file
  // untouched.
  if (!index.empty()) std::copy(index.begin(), index.end(), file.begin() + long(h.IndexOffset));
  // The header is enciphered last, because its plain fields located the index.
  if (encipher) EncipherHeader(header, version, secrets);
  std::copy(header.begin(), header.end(), file.begin() + long(at));
}

}  // namespace

void Fail(const std::string& message) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", message.c_str());
  // Aborting makes the fuzzer record a crash together with the message printed above it.
  std::abort();
}

std::filesystem::path FreshFolder() {
  const std::filesystem::path work = Root() / "work";
  std::error_code ec;
  // Removes the files of the previous input and ignores errors; create_directories, called without
  // an error code, throws if it fails.
  std::filesystem::remove_all(work, ec);
  std::filesystem::create_directories(work);
  return work;
}

void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  TFileStream file(path, TOpenMode::OpenOrCreate);
  // Truncating first keeps the tail of a longer earlier file from surviving.
  file.Truncate(0);
  if (!bytes.empty()) file.WriteAt(0, bytes.data(), bytes.size());
}

Bytes ReadBytes(const std::filesystem::path& path) { return ReadWholeFile(path); }

bool AlsoThroughFiles(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  // An empty input keeps the start value 2166136261, which leaves 5 modulo 8, so it never goes
  // through files.
  return hash % 8 == 0;
}

std::pair<std::span<const uint8_t>, std::span<const uint8_t>> SplitInput(const uint8_t* data, size_t size) {
  // With fewer than 4 bytes there is no length, and both parts are empty.
  if (size < 4) return {{}, {}};
  const size_t rest = size - 4;
  // The length is clamped to what remains. For example, size 10 with a length field of 100 gives
  // rest 6, a first part of 6 bytes and an empty second part.
  const size_t first = std::min<size_t>(GetU32(data), rest);
  return {std::span<const uint8_t>(data + 4, first), std::span<const uint8_t>(data + 4 + first, rest - first)};
}

Bytes JoinParts(std::span<const uint8_t> first, std::span<const uint8_t> second) {
  Bytes out(4);
  // Writes the prefix that SplitInput reads back, so splitting the result returns the same two
  // parts.
  PutU32(out.data(), uint32_t(first.size()));
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

void CheckBitmap(const TDIB* bitmap, const char* where) {
  // A null bitmap is not a finding.
  if (!bitmap) return;
  const std::string what = std::string(where) + ": ";
  if (bitmap->Width() < 0 || bitmap->Height() < 0) Fail(what + "negative size");
  if (!TDIB::IsValidBitCount(bitmap->BitCount())) Fail(what + "depth " + std::to_string(bitmap->BitCount()));
  // Products are taken in size_t so large dimensions cannot overflow int.
  if (bitmap->RowBytes() != TDIB::RowBytesFor(bitmap->Width(), bitmap->BitCount()))
    Fail(what + "row length does not fit the width");
  if (bitmap->BitsSize() != size_t(bitmap->RowBytes()) * size_t(bitmap->Height()))
    Fail(what + "pixel buffer does not fit the size");
  CheckAddressable(bitmap->Bits(), bitmap->BitsSize(), what);
  // The alpha plane holds one byte per pixel.
  if (const TPNGObject* alpha = AsAlphaGraphic(bitmap)) {
    if (alpha->AlphaPlane().size() != size_t(bitmap->Width()) * size_t(bitmap->Height()))
      Fail(what + "alpha plane does not fit the size");
    CheckAddressable(alpha->AlphaPlane().data(), alpha->AlphaPlane().size(), what);
  }
}

void ReadEveryImage(TGameImages& library, bool everyWay) {
  // A WIS library keeps no records, only its index.
  const int32_t count = library.ImageType() == t_Wis ? library.ImageCount() : library.RecordCount();
  int64_t decoded = 0;
  // Runs from -1 to count inclusive, which reaches one index on each side of the list. The byte
  // limit is checked before each index, so the last picture read may pass it.
  for (int32_t i = -1; i <= count && decoded <= kMaxDecodedBytes; ++i) {
    Guarded([&] {
      int32_t x = 0, y = 0;
      const auto bitmap = library.Get(i, x, y);
      CheckBitmap(bitmap.get(), "Get");
      // Only pictures from Get count toward the decoded total.
      if (bitmap) decoded += int64_t(bitmap->BitsSize());
    });
    Guarded([&] { (void)library.GetPoint(i); });
    (void)library.StoredSize(i);
    Guarded([&] { (void)library.StorageOf(i); });
    if (!everyWay) continue;
    Guarded([&] { CheckBitmap(library.GetBitmap(i), "GetBitmap"); });
    // Thumbnails are made only for indices -1, 0, 1 and 2.
    if (i >= kThumbnails) continue;
    Guarded([&] {
      // Passed by reference: StretchBlt may change the box, and the result must match the returned
      // size and fit within 48×32.
      int32_t width = 48, height = 32;
      const auto thumbnail = library.StretchBlt(i, width, height);
      CheckBitmap(thumbnail.get(), "StretchBlt");
      if (thumbnail && (thumbnail->Width() > 48 || thumbnail->Height() > 32 || thumbnail->Width() != width ||
                        thumbnail->Height() != height))
        Fail("StretchBlt: thumbnail outside its box");
    });
  }
}

TPoint MoveFirstImage(TGameImages& library) {
  Guarded([&] {
    TPoint moved = library.GetPoint(0);
    // The cast to int16_t wraps, so 32767 becomes -32768.
    moved.X = int16_t(moved.X + 1);
    library.SetPoint(0, moved);
  });
  // Read outside Guarded, so an error here ends the run.
  return library.GetPoint(0);
}

bool TrimAndRewrite(TGameImages& library) {
  // Trimming visits every pixel through a callback; on the largest pictures
  // a damaged header may claim, that would slow the search to a crawl.
  bool small = false;
  Guarded([&] {
    const TDIB* first = library.GetBitmap(0);
    // The 64-bit product avoids overflow; a missing first image leaves small false, so nothing is
    // trimmed.
    small = first && int64_t(first->Width()) * first->Height() <= kMaxTrimPixels;
  });
  bool wrote = false;
  library.BeginUpdate(-1);
  if (small) Guarded([&] { (void)library.AutoChange(0); });
  // EndUpdate runs even when AutoChange threw, which closes the update that BeginUpdate opened; if
  // EndUpdate throws, wrote stays false.
  Guarded([&] { wrote = library.EndUpdate(); });
  return wrote;
}

void ConvertAndRead(const std::filesystem::path& source, int kind, int32_t sourceImages) {
  const auto convertKind = TConvertKind(kind);
  const std::filesystem::path target = source.parent_path() / (std::string("converted") + TargetExtension(convertKind));
  try {
    // A false result or a std::runtime_error skips the checks; other exceptions propagate.
    if (!ConvertFile(source.string(), target.string(), kPassword, convertKind, 0)) return;
  } catch (const std::runtime_error&) {
    return;
  }
  std::unique_ptr<TGameImages> made;
  if (IsPackageKind(convertKind)) {
    auto package = std::make_unique<TQuilbrent>(target.string());
    package->InputPassWord(kPassword);
    if (!package->CheckPassword()) Fail("a converted package refuses its password");
    made = std::move(package);
  } else {
    made = std::make_unique<TWzl>(target.string());
  }
  Guarded([&] { made->Initialize(); });
  // A failed Initialize inside Guarded leaves Initialized false, which is a finding here.
  if (!made->Initialized() || made->RecordCount() != sourceImages)
    Fail("a converted library does not hold one image for each of its source's");
  ReadEveryImage(*made, false);
}

Bytes PackageFromInput(std::span<const uint8_t> input) {
  if (input.empty()) return {};
  const uint8_t flags = input[0];
  Bytes file(input.begin() + 1, input.end());
  // The low two bits give the version; the value 3 passes the rest through unchanged.
  const uint8_t version = flags & 3;
  if (version == kRawFile) return file;

  const size_t at = size_t(HeaderPosition(version));
  // A short file is padded with zeros so the whole header exists to write into and encipher.
  if (file.size() < at + kPakHeaderSize) file.resize(at + kPakHeaderSize, 0);
  if (!(flags & kKeepSignature)) {
    static const char* const kSignatures[] = {"D3DM2", "\x09QUILBRENT", "\x0AQUILBRENT2"};
    std::memcpy(file.data(), kSignatures[version], std::strlen(kSignatures[version]));
  }
  const TPackageSecrets secrets;
  const TPackageKey key = PasswordKey(kPassword, secrets);
  uint8_t* header = file.data() + at;
  if (flags & kSetCheckCode) {
    const TCheckCode check = MakeCheckCode(secrets.CheckTexts[version], key);
    // The check code goes at offset 68 of the header.
    std::memcpy(header + 68, check.data(), check.size());
  }
  // Applies only to version 0 and runs after the check-code step, so flag 16 clears any code that
  // flag 4 wrote.
  if ((flags & kKeyInHeader) && version == 0) {
    std::memset(header + 68, 0, kCheckCodeSize);
    std::memcpy(header + 108, key.KeyData.data(), key.KeyData.size());
    std::memcpy(header + 236, key.Chain.data(), key.Chain.size());
  }
  // Ciphering comes last, so every plain edit above is enciphered along with the rest.
  CipherParts(file, version, true);
  return file;
}

Bytes InputFromPackage(std::span<const uint8_t> file, uint8_t flags) {
  const std::optional<uint8_t> version = PackageVersionOf(file.data(), file.size());
  if (!version) return {};
  Bytes plain(file.begin(), file.end());
  CipherParts(plain, *version, false);
  // Keeps the caller's upper flag bits and replaces the low two bits with the detected version.
  plain.insert(plain.begin(), uint8_t((flags & ~3) | *version));
  return plain;
}

}  // namespace ombrelia::fuzz
