// Shared by the fuzz targets and the seed generator: the per-process scratch
// folder, splitting one input into the files of a library, the calls that
// read every image of a library and rewrite it, and the plain form of
// packages that lets the fuzzer change their enciphered parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/FileStream.h"
#include "core/GameImages.h"
#include "formats/BlockCodec.h"

namespace ombrelia::fuzz {

using Bytes = std::vector<uint8_t>;

// The scratch folder of this process, emptied: each input starts from nothing.
// The folder is removed when the process ends normally.
std::filesystem::path FreshFolder();

void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
Bytes ReadBytes(const std::filesystem::path& path);

// Whether this input also goes through files (written to the scratch folder,
// converted, trimmed and rewritten) after it was read from memory: one input
// in eight, chosen by its bytes so that a run of the same input repeats it.
// Reading from memory costs a fraction of writing files, so the readers see
// many more inputs in the same time, and the writers still see inputs the
// fuzzer found.
bool AlsoThroughFiles(const uint8_t* data, size_t size);

// Two files in one input: a 32-bit little-endian length L, then L bytes of the
// first file (fewer when the input ends), then the second file.
std::pair<std::span<const uint8_t>, std::span<const uint8_t>> SplitInput(const uint8_t* data, size_t size);
Bytes JoinParts(std::span<const uint8_t> first, std::span<const uint8_t> second);

// Runs f; the failures the library API documents for damaged files (a damaged
// zlib stream, a file error) are expected results and are swallowed.
// Anything else propagates and ends the run as a finding.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const EZDecompressionError&) {
  } catch (const EFileError&) {
  }
}

// Stops the run when a bitmap handed out by a reader is inconsistent: a depth
// it cannot have, a pixel buffer or an alpha plane of the wrong size, or one
// that is not wholly addressable under the address sanitizer.
void CheckBitmap(const TDIB* bitmap, const char* where);
[[noreturn]] void Fail(const std::string& message);

// Reads every image, also at the indices just outside the list: Get,
// GetPoint, StoredSize and StorageOf, and with everyWay also GetBitmap and (of the first images) a
// thumbnail. A library read again after a rewrite needs only the first.
void ReadEveryImage(TGameImages& library, bool everyWay = true);

// Moves image 0 one pixel to the right in place (SetPoint, as an offset
// change in the editor does) and returns the offset the library then gives
// for it, which a reopened library must give as well.
TPoint MoveFirstImage(TGameImages& library);

// Trims image 0 and writes the library anew (BeginUpdate(-1), AutoChange(0),
// EndUpdate). Returns whether it wrote.
bool TrimAndRewrite(TGameImages& library);

// Converts a library file the way the editor does (into a package, or a WIL
// library into WZL), then opens what was made and reads it; the result must
// hold one image for each of the source's. The errors ConvertFile documents
// for an unreadable source or a failed read or write end the conversion.
void ConvertAndRead(const std::filesystem::path& source, int kind, int32_t sourceImages);

// Packages --------------------------------------------------------------------

inline constexpr const char* kPassword = "secret";

// The first byte of a package input chooses how the rest becomes a file:
//   bits 0-1  the version (0, 1, 2) whose header key and signature are used;
//             3: the rest is the file as it is
//   bit 2     put the check code of "secret" into the header
//   bit 3     keep the input's signature bytes (otherwise the version's own)
//   bit 4     (version 0) an old header carrying the key of "secret" and no
//             check code, which opening upgrades
// The rest is the package with its header, index and image headers in plain
// form; they are enciphered as a reader expects them.
enum : uint8_t { kRawFile = 3, kSetCheckCode = 4, kKeepSignature = 8, kKeyInHeader = 16 };
Bytes PackageFromInput(std::span<const uint8_t> input);
// The input PackageFromInput turns back into the package file (version taken
// from its signature; empty when it is not a package).
Bytes InputFromPackage(std::span<const uint8_t> file, uint8_t flags);

}  // namespace ombrelia::fuzz
