// PNG reading through libpng's classic interface, PNG writing of our own.
//
// libpng reports errors by longjmp back to the last setjmp. Every function
// below that calls setjmp keeps only plain data in its frame and calls nothing
// but libpng after it, so a longjmp never skips a destructor; C++ objects
// (the picture, the row pointers, the output buffer) live in the callers'
// frames, which a longjmp never leaves.
#include "pictures/PngCodec.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "core/ReusePool.h"

namespace ombrelia {
namespace {

// Deflate cannot inflate by more than about 1032 to 1; raw image data larger
// than that multiple of the IDAT bytes cannot be in the file, so a tiny file
// that claims a huge image is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1100;
constexpr uint64_t kInflateSlack = 1 << 16;

struct TMemoryInput {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* in = static_cast<TMemoryInput*>(png_get_io_ptr(png));
  if (n > in->Size - in->Pos) png_error(png, "unexpected end of file");
  std::memcpy(out, in->Data + in->Pos, n);
  in->Pos += n;
}

// Quiet handlers: a damaged file is ordinary input, not something to print.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// The total length of the IDAT chunks, found by walking the chunk list (length,
// type, data, CRC). A broken list ends the walk; libpng then reports it.
uint64_t IdatBytes(std::span<const uint8_t> file) {
  uint64_t total = 0;
  size_t pos = 8;
  while (pos <= file.size() && file.size() - pos >= 12) {
    const uint32_t length = (uint32_t(file[pos]) << 24) | (uint32_t(file[pos + 1]) << 16) |
                            (uint32_t(file[pos + 2]) << 8) | uint32_t(file[pos + 3]);
    // Only the bytes present count: a length running past the end claims nothing.
    if (std::memcmp(file.data() + pos + 4, "IDAT", 4) == 0) total += std::min<uint64_t>(length, file.size() - pos - 8);
    if (uint64_t(length) + 12 > file.size() - pos) break;
    pos += size_t(length) + 12;
  }
  return total;
}

struct TPngLayout {
  png_uint_32 Width = 0, Height = 0;
  int BitDepth = 0, ColorType = 0, Interlace = 0;
  bool HasTrns = false;
  int OutBitCount = 0;  // 8, 24 or 32
  size_t RowBytes = 0;  // bytes libpng writes per output row
  png_colorp Palette = nullptr;
  int PaletteSize = 0;
};

// Reads the chunks before the image data and sets the transformations that
// bring every kind of PNG to one of the three output layouts.
bool ReadLayout(png_structp png, png_infop info, TPngLayout& layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_get_IHDR(png, info, &layout.Width, &layout.Height, &layout.BitDepth, &layout.ColorType, &layout.Interlace,
               nullptr, nullptr);
  layout.HasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const bool alpha = (layout.ColorType & PNG_COLOR_MASK_ALPHA) != 0 || layout.HasTrns;

  png_set_scale_16(png);
  if (alpha) {
    // Everything with transparency becomes blue, green, red, alpha.
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    layout.OutBitCount = 32;
  } else if (layout.ColorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);  // one index per byte
    png_get_PLTE(png, info, &layout.Palette, &layout.PaletteSize);
    layout.OutBitCount = 8;
  } else if (layout.ColorType == PNG_COLOR_TYPE_GRAY) {
    png_set_expand_gray_1_2_4_to_8(png);
    layout.OutBitCount = 8;
  } else {
    png_set_bgr(png);
    layout.OutBitCount = 24;
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout.RowBytes = png_get_rowbytes(png, info);
  return true;
}

// libpng allocates the whole length of a variable-length ancillary chunk
// before it reads it, so a damaged length would take gigabytes for a file of
// a few bytes. Those chunks (text, suggested palettes, calibrations, Exif)
// and chunks libpng does not know are of no use here: they are skipped
// without being held. Decompressed text and kept chunks are bounded too.
constexpr png_alloc_size_t kMaxAncillaryChunkBytes = 8 << 20;

void LimitChunkMemory(png_structp png) {
  static const png_byte kSkippedChunks[] = {'i', 'T', 'X', 't', 0, 't', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0,
                                            's', 'P', 'L', 'T', 0, 'p', 'C', 'A', 'L', 0, 's', 'C', 'A', 'L', 0,
                                            'e', 'X', 'I', 'f', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, int(sizeof kSkippedChunks / 5));
  png_set_chunk_malloc_max(png, kMaxAncillaryChunkBytes);
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// Raw (filtered, before inflating) bytes of a non-interlaced image; an
// interlaced one is of the same order.
uint64_t RawImageBytes(const TPngLayout& l) {
  const int channels = l.ColorType == PNG_COLOR_TYPE_RGB        ? 3
                       : l.ColorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : l.ColorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                                  : 1;
  const uint64_t rowBits = uint64_t(l.Width) * uint64_t(channels) * uint64_t(l.BitDepth);
  return uint64_t(l.Height) * (1 + (rowBits + 7) / 8);
}

class TReadStruct {
public:
  TReadStruct() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png) info = png_create_info_struct(png);
  }
  ~TReadStruct() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  TReadStruct(const TReadStruct&) = delete;
  TReadStruct& operator=(const TReadStruct&) = delete;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Writing. The file is laid out here chunk by chunk: the signature, IHDR,
// PLTE for indexed pictures, the image data in IDAT chunks and IEND. The
// image data is one zlib stream of the filtered rows, made by libdeflate,
// which compresses a whole buffer at once: at the level below it writes
// smaller streams than zlib's level 9 (on the sprites of game libraries some
// 5 to 10 percent smaller) in half the time or less.
constexpr int kDeflateLevel = 6;
// Longest IDAT chunk written; a longer stream continues in the next chunk.
constexpr size_t kMaxIdatBytes = size_t(1) << 30;

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColorTypePalette = 3, kColorTypeRgb = 2, kColorTypeRgba = 6;
constexpr uint8_t kFilterNone = 0, kFilterPaeth = 4;

struct TCompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Compressors are reused: making one costs more than compressing a small
// sprite.
struct TCompressor {
  std::unique_ptr<libdeflate_compressor, TCompressorDeleter> compressor{libdeflate_alloc_compressor(kDeflateLevel)};
};

TReusePool<TCompressor>& Compressors() {
  static TReusePool<TCompressor> pool;
  return pool;
}

void PutBigEndian32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// Length, type, data, and the CRC of type and data.
void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  uint8_t head[8];
  PutBigEndian32(head, uint32_t(size));
  std::memcpy(head + 4, type, 4);
  out.insert(out.end(), head, head + 8);
  uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  // Given a null pointer, libdeflate_crc32 returns the initial value 0 and
  // drops the CRC passed in (zlib's crc32 does the same): an empty chunk such
  // as IEND must not reach it, or its CRC comes out 00000000.
  if (size) {
    out.insert(out.end(), data, data + size);
    crc = libdeflate_crc32(crc, data, size);
  }
  uint8_t tail[4];
  PutBigEndian32(tail, crc);
  out.insert(out.end(), tail, tail + 4);
}

// Pictures of at most this many colours are like indexed ones: their rows
// compress best unfiltered.
constexpr size_t kFewColours = 256;

// Whether a truecolour picture has at most kFewColours colours (the fourth
// byte of 32-bit pixels counts).
bool HasFewColours(const TDIB& picture) {
  const int bpp = picture.BytesPerPixel();
  if (bpp == 2) {
    std::vector<bool> seen(65536);
    size_t count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      const uint8_t* row = picture.ScanLine(y);
      for (int x = 0; x < picture.Width(); ++x) {
        const uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
        if (!seen[v]) {
          seen[v] = true;
          if (++count > kFewColours) return false;
        }
      }
    }
    return true;
  }
  // An open-addressed set of up to kFewColours + 1 values.
  constexpr size_t kSlots = 1024;
  uint32_t slots[kSlots];
  bool used[kSlots] = {};
  size_t count = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += bpp) {
      uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
      if (bpp == 4) v |= uint32_t(p[3]) << 24;
      size_t i = size_t((v * 2654435761u) >> 22);
      while (used[i] && slots[i] != v) i = (i + 1) % kSlots;
      if (!used[i]) {
        used[i] = true;
        slots[i] = v;
        if (++count > kFewColours) return false;
      }
    }
  }
  return true;
}

// Row y of the picture in PNG's byte order: index bytes; red, green, blue;
// or red, green, blue, alpha. 16-bit pixels are widened to 8 bits a channel
// by repeating the high bits, as TDIB::Color does.
void PngRow(const TDIB& picture, int y, uint8_t* out) {
  const uint8_t* in = picture.ScanLine(y);
  const int width = picture.Width();
  switch (picture.BitCount()) {
    case 8:
      std::memcpy(out, in, size_t(width));
      break;
    case 16:
      for (int x = 0; x < width; ++x, out += 3) {
        const uint32_t v = uint32_t(in[2 * x] | (in[2 * x + 1] << 8));
        const uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
        out[0] = uint8_t((r << 3) | (r >> 2));
        out[1] = uint8_t((g << 2) | (g >> 4));
        out[2] = uint8_t((b << 3) | (b >> 2));
      }
      break;
    case 24:
      for (int x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
      break;
    default:
      for (int x = 0; x < width; ++x, in += 4, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
      }
      break;
  }
}

// The Paeth filter of one row against the row above (zeros above the first
// row) with bpp bytes a pixel.
void PaethFilter(const uint8_t* row, const uint8_t* above, size_t size, size_t bpp, uint8_t* out) {
  for (size_t i = 0; i < size; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    out[i] = uint8_t(row[i] - predicted);
  }
}

// The image data before compression: each row its filter type byte and the
// row, filtered as that byte says.
std::vector<uint8_t> FilteredImageData(const TDIB& picture, size_t rowBytes, size_t bpp, uint8_t filter) {
  const size_t height = size_t(picture.Height());
  std::vector<uint8_t> data(height * (1 + rowBytes));
  std::vector<uint8_t> rows(filter == kFilterNone ? 0 : 2 * rowBytes);
  uint8_t* above = rows.data();
  uint8_t* current = rows.data() + rows.size() / 2;
  uint8_t* out = data.data();
  for (size_t y = 0; y < height; ++y, out += 1 + rowBytes) {
    out[0] = filter;
    if (filter == kFilterNone) {
      PngRow(picture, int(y), out + 1);
    } else {
      PngRow(picture, int(y), current);
      PaethFilter(current, above, rowBytes, bpp, out + 1);
      std::swap(above, current);
    }
  }
  return data;
}
}  // namespace

bool DecodePng(std::span<const uint8_t> file, TDIB& picture, TPngInfo* info) {
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return false;
  TReadStruct rs;
  if (!rs.png || !rs.info) return false;
  TMemoryInput input{file.data(), file.size(), 0};
  png_set_read_fn(rs.png, &input, ReadFromMemory);
  LimitChunkMemory(rs.png);

  TPngLayout layout;
  if (!ReadLayout(rs.png, rs.info, layout)) return false;
  if (layout.Width == 0 || layout.Height == 0 || layout.Width > 0x7FFFFFFF || layout.Height > 0x7FFFFFFF) return false;
  if (RawImageBytes(layout) > IdatBytes(file) * kMaxInflateRatio + kInflateSlack) return false;

  TDIB decoded;
  if (!decoded.SetSize(int(layout.Width), int(layout.Height), layout.OutBitCount)) return false;
  if (layout.RowBytes > size_t(decoded.RowBytes())) return false;
  if (layout.OutBitCount == 8) {
    TRGBQuads& table = decoded.ColorTable();
    table.fill(TRGBQuad{});
    if (layout.Palette) {
      for (int i = 0; i < std::min(layout.PaletteSize, 256); ++i) {
        table[size_t(i)] = {layout.Palette[i].blue, layout.Palette[i].green, layout.Palette[i].red, 0};
      }
    } else {
      for (int i = 0; i < 256; ++i) table[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }
  }

  std::vector<png_bytep> rows(layout.Height);
  for (png_uint_32 y = 0; y < layout.Height; ++y) rows[y] = decoded.ScanLine(int(y));
  if (!ReadRows(rs.png, rows.data())) return false;

  picture = std::move(decoded);
  if (info) {
    info->ColorType = layout.ColorType;
    info->HasAlpha = layout.OutBitCount == 32;
  }
  return true;
}

bool CompressPngImage(const TDIB& picture, std::vector<uint8_t>& stream) {
  if (picture.Empty() || !TDIB::IsValidBitCount(picture.BitCount())) return false;
  const uint8_t colorType = PngColorTypeOf(picture);
  const size_t bpp = colorType == kColorTypePalette ? 1 : colorType == kColorTypeRgb ? 3 : 4;
  const size_t rowBytes = size_t(picture.Width()) * bpp;
  // Indexed rows and truecolour rows of few colours (sprites drawn from a
  // small palette) are stored unfiltered, which on them compresses better
  // and faster than any filter; other truecolour rows take the Paeth filter,
  // which on pictures of this kind compresses as well as trying every filter
  // per row and costs less.
  const uint8_t filter = colorType == kColorTypePalette || HasFewColours(picture) ? kFilterNone : kFilterPaeth;
  try {
    const std::vector<uint8_t> data = FilteredImageData(picture, rowBytes, bpp, filter);
    const auto held = Compressors().Take();
    libdeflate_compressor* compressor = held->compressor.get();
    if (!compressor) return false;
    stream.resize(libdeflate_zlib_compress_bound(compressor, data.size()));
    const size_t streamBytes = libdeflate_zlib_compress(compressor, data.data(), data.size(), stream.data(), stream.size());
    stream.resize(streamBytes);
    return streamBytes != 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

uint8_t PngColorTypeOf(const TDIB& picture) {
  const int bitCount = picture.BitCount();
  return bitCount == 8 ? kColorTypePalette : bitCount == 32 ? kColorTypeRgba : kColorTypeRgb;
}

void StartPngFile(std::vector<uint8_t>& file, const TDIB& picture) {
  file.insert(file.end(), std::begin(kPngSignature), std::end(kPngSignature));
  uint8_t header[13];
  PutBigEndian32(header, uint32_t(picture.Width()));
  PutBigEndian32(header + 4, uint32_t(picture.Height()));
  header[8] = 8;  // bits per sample or index
  header[9] = PngColorTypeOf(picture);
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, not interlaced
  AppendChunk(file, "IHDR", header, sizeof header);
}

void AppendPngChunk(std::vector<uint8_t>& file, const char (&type)[5], const uint8_t* data, size_t size) {
  AppendChunk(file, type, data, size);
}

bool EncodePng(const TDIB& picture, std::vector<uint8_t>& out) {
  const uint8_t colorType = PngColorTypeOf(picture);
  try {
    std::vector<uint8_t> stream;
    if (!CompressPngImage(picture, stream)) return false;
    const size_t streamBytes = stream.size();

    std::vector<uint8_t> file;
    file.reserve(streamBytes + 1024);
    StartPngFile(file, picture);
    if (colorType == kColorTypePalette) {
      uint8_t palette[3 * 256];
      for (size_t i = 0; i < 256; ++i) {
        const TRGBQuad& q = picture.ColorTable()[i];
        palette[3 * i] = q.rgbRed;
        palette[3 * i + 1] = q.rgbGreen;
        palette[3 * i + 2] = q.rgbBlue;
      }
      AppendChunk(file, "PLTE", palette, sizeof palette);
    }
    for (size_t pos = 0; pos < streamBytes; pos += kMaxIdatBytes)
      AppendChunk(file, "IDAT", stream.data() + pos, std::min(kMaxIdatBytes, streamBytes - pos));
    AppendChunk(file, "IEND", nullptr, 0);
    out = std::move(file);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace ombrelia
