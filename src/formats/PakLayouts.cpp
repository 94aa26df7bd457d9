// Image layouts of a package (all numbers little-endian):
//
// Newer layout (bfType != 0): a 16-byte header enciphered with the package
// key (format code, 2 reserved, alpha flag, width i16, height i16, x i16, y
// i16, compressed size i32), then the colour rows (bottom-up, padded to 4
// bytes) and, with the alpha flag, an alpha plane of padded 8-bit rows; raw,
// or one zlib stream of the compressed size.
//
// Older layout (bfType == 0): a 12-byte header enciphered with the package key
// (block type, 3 reserved, width, height, x, y), then the first
// width * height * bytes per pixel bytes of the padded pixel buffer, stored,
// run-length coded or zlib.
#include "formats/PakLayouts.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/ByteOrder.h"
#include "core/LibraryLimits.h"
#include "formats/BlockCodec.h"
#include "formats/FormatCode.h"

namespace ombrelia {

TPakNewerHeader ParsePakNewerHeader(const uint8_t* p) {
  return {p[0], p[3], GetI16(p + 4), GetI16(p + 6), GetI16(p + 8), GetI16(p + 10), GetI32(p + 12)};
}
TPakOlderHeader ParsePakOlderHeader(const uint8_t* p) { return {p[0], GetI16(p + 4), GetI16(p + 6), GetI16(p + 8), GetI16(p + 10)}; }

TPakNewerLengths PakNewerLengths(const TPakNewerHeader& h) {
  const int bits = DecodableBitCount(h.code);
  if (bits == 0 || h.width <= 0 || h.height <= 0) return {};
  TPakNewerLengths l;
  l.color = TDIB::RowBytesFor(h.width, bits) * h.height;
  if (h.alphaFlag) l.alpha = TDIB::RowBytesFor(h.width, 8) * h.height;
  return l;
}

namespace {

// The narrowest width not below width whose rows need no padding at the
// depth: the older layout stores only width * height * p bytes of the padded
// buffer, so a padded picture would lose the end of its top rows.
int UnpaddedWidth(int width, int bytesPerPixel) {
  int w = width;
  while ((int64_t(w) * bytesPerPixel) % 4 != 0) ++w;
  return w;
}

}  // namespace

TPakDecoded DecodePakNewerBlock(const uint8_t* header, const TBlockReader& read, size_t available,
                                int64_t maxImageBytes) {
  TPakDecoded out;
  const TPakNewerHeader h = ParsePakNewerHeader(header);
  out.width = h.width, out.height = h.height, out.x = h.x, out.y = h.y;
  out.compressed = h.compressedSize >= 1;
  if (h.width * h.height < 1) {
    out.blank = true;
    return out;
  }
  const int bits = DecodableBitCount(h.code);
  if (bits == 0 || h.width <= 0 || h.height <= 0) return out;
  const TPakNewerLengths l = PakNewerLengths(h);
  // Larger than any sprite: damaged, not decoded.
  if (l.color > kMaxBitmapBytes || l.color + l.alpha > maxImageBytes) return out;
  if (out.compressed) {
    const size_t stream = std::min(size_t(h.compressedSize), available);
    if (l.color + l.alpha > int64_t(stream) * kMaxExpansion + kMaxMissingBytes) return out;
    std::vector<uint8_t> deflated(stream);
    if (!read(0, deflated.data(), stream)) return out;
    // The colours inflate straight into the bitmap, the plane after them.
    auto color = std::make_unique<TDIB>(h.width, h.height, bits);
    const TInflatedParts parts =
        InflateBlockInto(deflated.data(), stream, std::span<uint8_t>(color->Bits(), size_t(l.color)), size_t(l.alpha));
    if (parts.firstBytes == 0) return out;
    out.color = std::move(color);
    if (h.alphaFlag) {
      out.alpha = std::make_unique<TDIB>(h.width, h.height, 8);
      // A stream that ends with the colours leaves no plane (and no buffer to copy from).
      const size_t planeBytes = std::min(parts.rest.size(), size_t(l.alpha));
      if (planeBytes > 0) std::memcpy(out.alpha->Bits(), parts.rest.data(), planeBytes);
    }
    return out;
  }
  if (l.color + l.alpha > int64_t(available) + kMaxMissingBytes) return out;
  // Raw: the rows are read straight into the bitmap, the plane into its own.
  auto color = std::make_unique<TDIB>(h.width, h.height, bits);
  if (!read(0, color->Bits(), std::min(available, size_t(l.color)))) return out;
  std::unique_ptr<TDIB> alpha;
  if (h.alphaFlag) {
    alpha = std::make_unique<TDIB>(h.width, h.height, 8);
    if (available > size_t(l.color) &&
        !read(size_t(l.color), alpha->Bits(), std::min(available - size_t(l.color), size_t(l.alpha))))
      return out;
  }
  out.color = std::move(color);
  out.alpha = std::move(alpha);
  return out;
}

TPakDecoded DecodePakOlderBlock(const uint8_t* header, const uint8_t* block, size_t available, int bitCount,
                                int64_t maxImageBytes) {
  TPakDecoded out;
  const TPakOlderHeader h = ParsePakOlderHeader(header);
  out.width = h.width, out.height = h.height, out.x = h.x, out.y = h.y;
  out.blockType = h.blockType;
  if (h.width * h.height < 1) {
    out.blank = true;
    return out;
  }
  if (h.width <= 0 || h.height <= 0) return out;
  const int p = bitCount / 8;
  const int64_t bitmapBytes = TDIB::RowBytesFor(h.width, bitCount) * h.height;
  if (bitmapBytes > kMaxBitmapBytes || bitmapBytes > maxImageBytes) return out;  // damaged, not decoded
  if (int64_t(h.width) * h.height * p > int64_t(available) * kMaxExpansion + kMaxMissingBytes) return out;
  out.color = std::make_unique<TDIB>(h.width, h.height, bitCount);
  DecodeBlock(h.blockType, block, available, out.color->Bits(), h.width, h.height, p);
  return out;
}

std::unique_ptr<TImageData> MakePakNewerRecord(const uint8_t* header16, const std::vector<uint8_t>& content,
                                               bool compress, const TPackageKey& key) {
  uint8_t header[kPakNewerHeaderSize];
  std::memcpy(header, header16, kPakNewerHeaderSize);
  std::vector<uint8_t> compressed;
  const bool useCompressed = compress && (compressed = DeflateBlock(content.data(), content.size())).size() <
                                             content.size();
  const std::vector<uint8_t>& block = useCompressed ? compressed : content;
  if (kPakNewerHeaderSize + block.size() > size_t(std::numeric_limits<int32_t>::max())) return nullptr;
  PutI32(header + 12, useCompressed ? int32_t(compressed.size()) : 0);
  auto record = TImageData::Allocate(kPakNewerHeaderSize, int32_t(kPakNewerHeaderSize + block.size()));
  record->boCompression = useCompressed;
  EncipherBytes(header, record->Image.get(), kPakNewerHeaderSize, key);
  if (!block.empty()) std::memcpy(record->Image.get() + kPakNewerHeaderSize, block.data(), block.size());
  return record;
}

std::unique_ptr<TImageData> EncodePakNewerImage(const TDIB& source, int32_t x, int32_t y, bool compress,
                                                const TDIB* alpha, const TPackageKey& key) {
  const bool withAlpha = alpha && alpha->BitCount() == 8 && alpha->Width() == source.Width() &&
                         alpha->Height() == source.Height();
  uint8_t header[kPakNewerHeaderSize] = {};
  header[0] = FormatCodeForBitCount(source.BitCount());
  header[3] = withAlpha ? 1 : 0;
  PutI16(header + 4, int16_t(source.Width()));
  PutI16(header + 6, int16_t(source.Height()));
  PutI16(header + 8, int16_t(x));
  PutI16(header + 10, int16_t(y));
  std::vector<uint8_t> content(source.Bits(), source.Bits() + source.BitsSize());
  if (withAlpha) content.insert(content.end(), alpha->Bits(), alpha->Bits() + alpha->BitsSize());
  return MakePakNewerRecord(header, content, compress, key);
}

std::unique_ptr<TImageData> EncodePakOlderImage(TDIB& source, int32_t x, int32_t y, uint8_t blockType,
                                                const TPackageKey& key) {
  const int p = source.BitCount() / 8;
  const int width = UnpaddedWidth(source.Width(), p);
  if (width != source.Width()) {
    // Transparent columns on the right; the offset still places the picture
    // where it was.
    TDIB widened(width, source.Height(), source.BitCount());
    for (int row = 0; row < source.Height(); ++row)
      std::memcpy(widened.ScanLine(row), source.ScanLine(row), size_t(source.Width()) * size_t(p));
    source = std::move(widened);
  }
  uint8_t header[kPakOlderHeaderSize] = {};
  header[0] = blockType;
  PutI16(header + 4, int16_t(source.Width()));
  PutI16(header + 6, int16_t(source.Height()));
  PutI16(header + 8, int16_t(x));
  PutI16(header + 10, int16_t(y));
  const std::vector<uint8_t> block = EncodeBlock(blockType, source.Bits(), source.Width(), source.Height(), p);
  if (kPakOlderHeaderSize + block.size() > size_t(std::numeric_limits<int32_t>::max())) return nullptr;
  auto record = TImageData::Allocate(kPakOlderHeaderSize, int32_t(kPakOlderHeaderSize + block.size()));
  record->boCompression = blockType != 0;
  EncipherBytes(header, record->Image.get(), kPakOlderHeaderSize, key);
  if (!block.empty()) std::memcpy(record->Image.get() + kPakOlderHeaderSize, block.data(), block.size());
  return record;
}

}  // namespace ombrelia
