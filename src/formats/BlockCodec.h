// Pixel blocks: the pixel bytes that follow an image's own header in a
// package or WZL file, stored plain, run-length coded or as one zlib stream.
//
// A block's geometry comes from the caller: w pixels per row, h rows, p bytes
// per pixel (1 to 4). The pixel bytes are w * h * p bytes, h rows of w * p
// bytes with no padding between them.
//
// Run-length packets follow each other with no separators:
//   header u8: bit 7 set   -> run,     count = (header & 0x7F) + 1, body: 1 pixel
//              bit 7 clear -> literal, count = header + 1,          body: count pixels
// The encoder writes the packets of row 0, then of row 1, ..., and never lets
// a packet cross a row end; the decoder only counts pixels, so a run over a
// row end written by another tool decodes as well.
//
// All functions are free of state and may run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

namespace ombrelia {

// The block type byte that an image header of the older package layout holds.
// Any other value is handled as bkStored.
enum TBlockKind : uint8_t { bkStored = 0, bkRunLength = 1, bkZlib = 2 };

// zlib's text for one of its result codes: -1 "file error", -2 "stream error",
// -3 "data error", -4 "insufficient memory", -5 "buffer error",
// -6 "incompatible version", 2 "need dictionary".
const char* ZLibErrorText(int zlibResult);

// A failure reported by zlib; what() is zlib's text for the result code.
class EZLibError : public std::runtime_error {
public:
  explicit EZLibError(int zlibResult);
  int Result() const { return FResult; }

private:
  int FResult;
};

// Raised by DeflateBlock.
class EZCompressionError : public EZLibError {
public:
  using EZLibError::EZLibError;
};

// Raised by InflateBlock and by DecodeBlock of a zlib block.
class EZDecompressionError : public EZLibError {
public:
  using EZLibError::EZLibError;
};

// w * h * p, or 0 when w or h is below 1 or p is not 1 to 4.
size_t BlockByteCount(int32_t w, int32_t h, int32_t p);

// Encodes the w * h * p bytes at source as a block of the given type:
// bkRunLength the packets above (at most twice the pixel bytes), bkZlib
// DeflateBlock of the pixel bytes, any other type a plain copy.
// Raises EZCompressionError.
std::vector<uint8_t> EncodeBlock(uint8_t blockType, const uint8_t* source, int32_t w, int32_t h, int32_t p);

// Decodes a block of the given type into the w * h * p bytes at destination
// and always writes every one of them:
//  - the block's bytes go first; a block that ends too early (a cut packet, a
//    short stored block, a zlib stream that inflates to less) leaves the rest
//    of the destination zero;
//  - what a block holds beyond w * h * p bytes (an overlong run or literal, a
//    stream that inflates to more) is dropped; a zlib block is not inflated
//    further than that;
//  - nothing is read outside [block, block + blockSize).
// Returns true when the block supplied all w * h * p bytes, false when zeros
// had to fill in. A run-length or stored block never raises; a zlib block
// raises EZDecompressionError when its stream is damaged before w * h * p
// bytes have come out.
bool DecodeBlock(uint8_t blockType, const uint8_t* block, size_t blockSize, uint8_t* destination, int32_t w,
                 int32_t h, int32_t p);

// One complete zlib stream (zlib header, deflate data, Adler-32) of n bytes,
// at zlib's default level. Raises EZCompressionError.
std::vector<uint8_t> DeflateBlock(const uint8_t* input, size_t n);

inline constexpr size_t kNoOutputLimit = std::numeric_limits<size_t>::max();

// Inflates the zlib stream in the n bytes at input. Inflating stops after
// maxOutput bytes: the result is then those bytes and the rest of the stream is
// neither inflated nor checked, so a small block that would inflate to
// gigabytes costs no more than maxOutput bytes of memory. Raises
// EZDecompressionError for a damaged stream ("data error"), a stream cut short
// ("buffer error") and a stream that needs a preset dictionary
// ("need dictionary").
std::vector<uint8_t> InflateBlock(const uint8_t* input, size_t n, size_t maxOutput = kNoOutputLimit);

// The same, inflating straight into first (a bitmap's pixels, so that the
// image is never held twice) and what follows it into rest, at most
// maxRest bytes of it (an alpha plane after the colours).
struct TInflatedParts {
  size_t firstBytes = 0;       // bytes written into first
  std::vector<uint8_t> rest;  // the bytes after them
};
TInflatedParts InflateBlockInto(const uint8_t* input, size_t n, std::span<uint8_t> first, size_t maxRest);

}  // namespace ombrelia
