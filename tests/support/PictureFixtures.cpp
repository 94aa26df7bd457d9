/*
 * Builds a PNG file in memory from a PngFixture: the signature, an IHDR made from the fixture's
 * fields, the extra chunks in their order, then PLTE and tRNS when not empty, one deflated IDAT
 * and an empty IEND. AppendChunk writes every CRC itself, so only a claimed length can make a
 * chunk damaged.
 */
#include "support/PictureFixtures.h"

#include <zlib.h>

#include <stdexcept>

namespace ombrelia::test {
namespace {

// Most significant byte first, as PNG stores every four-byte field.
void AppendU32BE(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// Length (the data's unless another is claimed), type, data, CRC-32 over
// type and data.
void AppendChunk(Bytes& png, const char* type, const Bytes& data, std::optional<uint32_t> claimed = {}) {
  AppendU32BE(png, claimed.value_or(uint32_t(data.size())));
  // The CRC starts at the type, not at the length, so the type's position is kept before it goes
  // in.
  const size_t typePos = png.size();
  png.insert(png.end(), type, type + 4);
  Append(png, data);
  const uLong crc = crc32(0, png.data() + typePos, uInt(png.size() - typePos));
  AppendU32BE(png, uint32_t(crc));
}

}  // namespace

Bytes MakePng(const PngFixture& f) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  AppendU32BE(ihdr, f.Width);
  AppendU32BE(ihdr, f.Height);
  // Compression, filter and interlace methods are all 0, so the picture is never interlaced.
  Append(ihdr, {f.BitDepth, f.ColorType, 0, 0, 0});
  AppendChunk(png, "IHDR", ihdr);
  for (const PngChunk& c : f.Extra) AppendChunk(png, c.Type.c_str(), c.Data, c.ClaimedLength);
  if (!f.Palette.empty()) AppendChunk(png, "PLTE", f.Palette);
  if (!f.Transparency.empty()) AppendChunk(png, "tRNS", f.Transparency);

  // Bytes per row come from Rows, not from Width and BitDepth: 6 bytes over a Height of 2 give 3
  // per row, and a Height of 0 gives no rows.
  const size_t rowBytes = f.Height ? f.Rows.size() / f.Height : 0;
  Bytes raw;
  for (uint32_t y = 0; y < f.Height; ++y) {
    // Filter type 0 before each row leaves the samples unchanged in the stream.
    raw.push_back(0);
    raw.insert(raw.end(), f.Rows.begin() + y * rowBytes, f.Rows.begin() + (y + 1) * rowBytes);
  }
  uLongf size = compressBound(uLong(raw.size()));
  Bytes idat(size);
  if (compress2(idat.data(), &size, raw.data(), uLong(raw.size()), 6) != Z_OK) throw std::runtime_error("deflate");
  idat.resize(size);
  AppendChunk(png, "IDAT", idat);
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace ombrelia::test
