// The pixel block decoders: DecodeBlock of every block type, InflateBlock
// with a bounded output, the run-length decoder of WIS images and the alpha
// planes of WZL blocks. Blocks that decode completely must survive a round
// trip through the encoders.
//
// Input: block type u8, width i16, height i16, bytes per pixel u8, output
// bound u16 (for InflateBlock), then the block.
#include <cstring>

#include "FuzzSupport.h"
#include "core/ByteOrder.h"
#include "formats/Wis.h"
#include "formats/Wzl.h"

using namespace ombrelia;

namespace {

// Larger outputs are not asked for: the decoders' own bounds are what is
// tested, not the machine's memory.
constexpr size_t kMaxOutput = size_t(1) << 20;
constexpr size_t kMaxRoundTrip = size_t(64) << 10;

void RoundTrip(uint8_t blockType, const std::vector<uint8_t>& pixels, int32_t w, int32_t h, int32_t p) {
  const std::vector<uint8_t> block = EncodeBlock(blockType, pixels.data(), w, h, p);
  std::vector<uint8_t> again(pixels.size(), 0xCD);
  if (!DecodeBlock(blockType, block.data(), block.size(), again.data(), w, h, p) || again != pixels)
    fuzz::Fail("block type " + std::to_string(blockType) + " does not decode to what was encoded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint8_t blockType = data[0];
  const int32_t w = GetI16(data + 1), h = GetI16(data + 3), p = data[5] % 6;
  const size_t bound = GetU16(data + 6);
  const uint8_t* block = data + 8;
  const size_t blockSize = size - 8;

  const size_t bytes = BlockByteCount(w, h, p);
  if (bytes <= kMaxOutput) {
    std::vector<uint8_t> pixels(bytes, 0xCD);
    bool complete = false;
    fuzz::Guarded([&] { complete = DecodeBlock(blockType, block, blockSize, pixels.data(), w, h, p); });
    if (complete && bytes > 0 && bytes <= kMaxRoundTrip) {
      RoundTrip(bkRunLength, pixels, w, h, p);
      RoundTrip(bkZlib, pixels, w, h, p);
      RoundTrip(bkStored, pixels, w, h, p);
    }
  }

  fuzz::Guarded([&] {
    const std::vector<uint8_t> inflated = InflateBlock(block, blockSize, bound);
    if (inflated.size() > bound) fuzz::Fail("InflateBlock passed its output bound");
    // What came out of a complete stream deflates and inflates back.
    const std::vector<uint8_t> whole = InflateBlock(block, blockSize, kMaxRoundTrip);
    const std::vector<uint8_t> deflated = DeflateBlock(whole.data(), whole.size());
    if (InflateBlock(deflated.data(), deflated.size()) != whole) fuzz::Fail("DeflateBlock does not inflate back");
  });

  if (w > 0 && h > 0 && size_t(w) * size_t(h) <= kMaxOutput) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h), 0xCD);
    TWis::DecodeRunLength(block, blockSize, pixels);
    const auto alpha = DecodeWzlAlphaPlane(block, blockSize, w, h);
    fuzz::CheckBitmap(alpha.get(), "DecodeWzlAlphaPlane");
    if (alpha && (alpha->Width() != w || alpha->Height() != h || alpha->BitCount() != 8))
      fuzz::Fail("DecodeWzlAlphaPlane: plane of the wrong size");
  }
  return 0;
}
