// Two readers of PNG files that check what our own decoder never looks at
// (it stops after the image data): every chunk's CRC, IEND included, the
// order of the chunks, the zlib stream and its length. Each returns "" for a
// sound file and otherwise says what it found wrong first.
#pragma once

#include <filesystem>
#include <string>

#include "support/Bytes.h"

namespace ombrelia::test {

// A walk of the chunks written independently of libpng and of the writer:
// the signature; IHDR first with a valid header; PLTE where the colour type
// needs one; IDAT chunks in one run; IEND empty and last; every CRC checked
// with zlib's crc32; the IDAT stream inflated with zlib to exactly the
// filtered rows IHDR announces, each row's filter type 0 to 4.
std::string PngChunkProblem(const Bytes& file);

// libpng's classic reader as strict as it goes: a CRC error in any chunk, a
// benign error or a warning counts, and after the rows png_read_end reads
// the chunks that follow them up to IEND.
std::string StrictLibpngProblem(const Bytes& file);

// Both of the above over a file on disk, the name of the check first.
std::string PngFileProblem(const std::filesystem::path& file);

}  // namespace ombrelia::test
