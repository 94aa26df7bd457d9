/*
 * Decodes a PNG byte buffer without libpng. It first walks the chunk list, keeping the IHDR
 * fields, the palette, tRNS and all IDAT data joined in order. It then inflates that data with
 * zlib into one buffer of rows, each led by a filter byte, and undoes the filters in place against
 * the row above. Last, it widens every sample to 8 bits and writes RGBA. Interlaced images return
 * right after the chunk pass with an empty Rgba. A chunk whose length runs past the file, or zlib
 * data that cannot fill the row buffer, gives nullopt.
 */
#include "PngReference.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace ombrelia::test {
namespace {

// Big-endian read: bytes 00 00 01 02 give 258.
uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Samples per pixel for each colour type; any type not listed, 6 included, counts as 4.
int Channels(int colorType) {
  switch (colorType) {
    case 0: case 3: return 1;
    case 2: return 3;
    case 4: return 2;
    default: return 4;
  }
}

// Inflates in one call into the caller-sized buffer. The call succeeds only when that buffer is
// filled exactly, so a short stream fails, while data decoded beyond its size is dropped.
bool Inflate(const Bytes& in, Bytes& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int rc = inflate(&z, Z_FINISH);
  const bool ok = (rc == Z_STREAM_END || rc == Z_BUF_ERROR) && z.avail_out == 0;
  inflateEnd(&z);
  return ok;
}

// Returns whichever of left a, above b and upper-left c lies closest to a+b-c, ties going to a,
// then b. With a=10, b=20, c=15, p is 15 and c wins.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

std::optional<ReferenceImage> DecodeReferencePng(const Bytes& file) {
  if (file.size() < 8) return std::nullopt;
  ReferenceImage img;
  int bitDepth = 0;
  Bytes idat, palette, trns;
  // Each chunk costs 12 bytes on top of its data (length, type, CRC), and the CRC is not checked.
  // The 8 signature bytes are skipped unread.
  for (size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t length = BE32(&file[pos]);
    // The bound is written as a subtraction so that pos + 12 + length cannot overflow; the loop
    // condition keeps the subtraction from going below zero.
    if (length > file.size() - pos - 12) return std::nullopt;
    const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    const uint8_t* data = &file[pos + 8];
    if (type == "IHDR") {
      img.Width = BE32(data);
      img.Height = BE32(data + 4);
      bitDepth = data[8];
      img.ColorType = data[9];
      img.Interlaced = data[12] != 0;
    } else if (type == "PLTE") {
      palette.assign(data, data + length);
    } else if (type == "tRNS") {
      trns.assign(data, data + length);
    } else if (type == "IDAT") {
      idat.insert(idat.end(), data, data + length);
    }
    pos += size_t(length) + 12;
  }
  if (img.ColorType == 4 || img.ColorType == 6) trns.clear();  // not allowed there
  // Set before the interlace return, so interlaced images still report it.
  img.HasTransparency = img.ColorType == 4 || img.ColorType == 6 || !trns.empty();
  if (img.Interlaced) return img;

  const int channels = Channels(img.ColorType);
  const size_t bitsPerPixel = size_t(channels) * size_t(bitDepth);
  // Width 5 at 2-bit grey gives stride (10+7)/8 = 2 and bpp 1; the filters never step back less
  // than one byte. 16-bit RGB gives bpp 6.
  const size_t stride = (img.Width * bitsPerPixel + 7) / 8, bpp = std::max<size_t>(1, bitsPerPixel / 8);
  // One extra byte per row for the filter type.
  Bytes raw(img.Height * (stride + 1));
  if (!Inflate(idat, raw)) return std::nullopt;

  // Undo the filters in place.
  Bytes prev(stride, 0);
  // prev starts as zeros, so the first row sees zeros above it.
  for (uint32_t y = 0; y < img.Height; ++y) {
    uint8_t* row = &raw[y * (stride + 1)];
    const uint8_t filter = row[0];
    uint8_t* cur = row + 1;
    for (size_t i = 0; i < stride; ++i) {
      // Bytes before the first whole pixel take 0 as their left and upper-left neighbours.
      const int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      switch (filter) {
        // The uint8_t casts make each sum wrap modulo 256; the average in case 3 is taken before
        // any wrap.
        case 1: cur[i] = uint8_t(cur[i] + a); break;
        case 2: cur[i] = uint8_t(cur[i] + b); break;
        case 3: cur[i] = uint8_t(cur[i] + (a + b) / 2); break;
        case 4: cur[i] = uint8_t(cur[i] + Paeth(a, b, c)); break;
        // Filter 0 and unknown filter values leave the row as stored.
        default: break;
      }
    }
    // Keeps the rebuilt row, because the next row's filters need these values and not the stored
    // ones.
    std::memcpy(prev.data(), cur, stride);
  }

  // Samples below 8 bits are packed from the high bit down. At depth 2, index 5 is bit 10: byte 1,
  // shift 8-2-2 = 4, mask 3.
  auto sample = [&](const uint8_t* row, size_t index) -> uint32_t {
    if (bitDepth == 16) return (uint32_t(row[2 * index]) << 8) | row[2 * index + 1];
    if (bitDepth == 8) return row[index];
    const size_t bit = index * size_t(bitDepth);
    return (row[bit / 8] >> (8 - bitDepth - bit % 8)) & ((1u << bitDepth) - 1);
  };
  const uint32_t maxValue = (1u << bitDepth) - 1;
  // Scales with rounding to 0..255. At depth 2, maxValue is 3 and v=1 gives (255+1)/3 = 85; at
  // depth 16, 65535 gives 255.
  auto to8 = [&](uint32_t v) { return uint8_t((v * 255 + maxValue / 2) / maxValue); };
  // For grey and truecolour, tRNS holds one 16-bit big-endian value per channel.
  auto trnsValue = [&](size_t i) { return (uint32_t(trns[2 * i]) << 8) | trns[2 * i + 1]; };

  img.Rgba.resize(size_t(img.Width) * img.Height * 4);
  for (uint32_t y = 0; y < img.Height; ++y) {
    const uint8_t* row = &raw[y * (stride + 1) + 1];
    for (uint32_t x = 0; x < img.Width; ++x) {
      uint8_t* out = &img.Rgba[(size_t(y) * img.Width + x) * 4];
      const size_t s = size_t(x) * size_t(channels);
      switch (img.ColorType) {
        case 0: {
          const uint32_t g = sample(row, s);
          out[0] = out[1] = out[2] = to8(g);
          // The comparison uses the raw sample, before scaling.
          out[3] = (trns.size() >= 2 && g == trnsValue(0)) ? 0 : 255;
          break;
        }
        case 2: {
          const uint32_t r = sample(row, s), g = sample(row, s + 1), b = sample(row, s + 2);
          out[0] = to8(r);
          out[1] = to8(g);
          out[2] = to8(b);
          out[3] = (trns.size() >= 6 && r == trnsValue(0) && g == trnsValue(1) && b == trnsValue(2)) ? 0 : 255;
          break;
        }
        case 3: {
          const uint32_t i = sample(row, s);
          // Indices past the end of the palette read as black.
          for (int c = 0; c < 3; ++c) out[c] = 3 * i + c < palette.size() ? palette[3 * i + c] : 0;
          // For indexed images tRNS holds one alpha per index; indices past its end are opaque.
          out[3] = i < trns.size() ? trns[i] : 255;
          break;
        }
        case 4:
          out[0] = out[1] = out[2] = to8(sample(row, s));
          out[3] = to8(sample(row, s + 1));
          break;
        // Type 6 lands here: four samples taken in order.
        default:
          for (int c = 0; c < 4; ++c) out[c] = to8(sample(row, s + size_t(c)));
          break;
      }
    }
  }
  return img;
}

}  // namespace ombrelia::test
