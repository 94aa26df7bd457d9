// PNG through libpng's classic interface.
//
// libpng reports errors by longjmp back to the last setjmp. Every function
// below that calls setjmp keeps only plain data in its frame and calls nothing
// but libpng after it, so a longjmp never skips a destructor; C++ objects
// (the picture, the row pointers, the output buffer) live in the callers'
// frames, which a longjmp never leaves.
#include "pictures/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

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

struct TMemoryOutput {
  std::vector<uint8_t>* Out;
};

void WriteToMemory(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<TMemoryOutput*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    out->Out->insert(out->Out->end(), data, data + n);
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, "out of memory");
}

void FlushMemory(png_structp) {}

struct TPngWriteJob {
  png_uint_32 Width, Height;
  int ColorType;
  png_colorp Palette;  // 256 entries for indexed output
  bool Bgr;
  png_bytepp Rows;
  int Filter;      // PNG_FILTER_NONE or PNG_FILTER_PAETH
  int WindowBits;  // deflate window, 9 to 15
};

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

// The deflate window: the smallest one that reaches two rows back (matches
// in sprites come from the pixels just before and the row just above), at
// most the 32 KB of the format. A smaller window makes zlib's level-9 search
// shorter, which on sprites of a few colours halves the time for a few
// percent more bytes; the stream stays a level-9 stream.
int WindowBitsFor(size_t rowBytes) {
  int bits = 9;
  while (bits < 15 && (size_t(1) << bits) < 2 * rowBytes) ++bits;
  return bits;
}

bool WriteImage(png_structp png, png_infop info, const TPngWriteJob& job) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, job.Width, job.Height, 8, job.ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (job.ColorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, job.Palette, 256);
  png_set_compression_level(png, 9);
  png_set_compression_window_bits(png, job.WindowBits);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, job.Filter);
  png_write_info(png, info);
  if (job.Bgr) png_set_bgr(png);
  png_write_image(png, job.Rows);
  png_write_end(png, info);
  return true;
}

class TWriteStruct {
public:
  TWriteStruct() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png) info = png_create_info_struct(png);
  }
  ~TWriteStruct() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
  TWriteStruct(const TWriteStruct&) = delete;
  TWriteStruct& operator=(const TWriteStruct&) = delete;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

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

bool EncodePng(const TDIB& picture, std::vector<uint8_t>& out) {
  if (picture.Empty() || !TDIB::IsValidBitCount(picture.BitCount())) return false;
  const int width = picture.Width(), height = picture.Height();

  TPngWriteJob job{png_uint_32(width), png_uint_32(height), 0, nullptr, false, nullptr, PNG_FILTER_NONE, 15};
  std::vector<png_color> palette;
  std::vector<uint8_t> converted;  // 16-bit pictures are widened to 8 bits per channel
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  switch (picture.BitCount()) {
    case 8: {
      job.ColorType = PNG_COLOR_TYPE_PALETTE;
      palette.resize(256);
      for (size_t i = 0; i < 256; ++i) {
        const TRGBQuad& q = picture.ColorTable()[i];
        palette[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
      }
      job.Palette = palette.data();
      break;
    }
    case 16: {
      job.ColorType = PNG_COLOR_TYPE_RGB;
      // 5 and 6 bits widened to 8 by repeating the high bits, as TDIB::Color does.
      uint8_t five[32], six[64];
      for (uint32_t v = 0; v < 32; ++v) five[v] = uint8_t((v << 3) | (v >> 2));
      for (uint32_t v = 0; v < 64; ++v) six[v] = uint8_t((v << 2) | (v >> 4));
      converted.resize(size_t(width) * 3 * size_t(height));
      for (int y = 0; y < height; ++y) {
        const uint8_t* in = picture.ScanLine(y);
        uint8_t* row = converted.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
          const uint32_t v = uint32_t(in[2 * x] | (in[2 * x + 1] << 8));
          row[3 * x] = five[v >> 11];
          row[3 * x + 1] = six[(v >> 5) & 0x3F];
          row[3 * x + 2] = five[v & 0x1F];
        }
        rows[size_t(y)] = row;
      }
      break;
    }
    case 24:
      job.ColorType = PNG_COLOR_TYPE_RGB;
      job.Bgr = true;
      break;
    default:
      job.ColorType = PNG_COLOR_TYPE_RGB_ALPHA;
      job.Bgr = true;
      break;
  }
  if (picture.BitCount() != 16) {
    // libpng only reads the rows it is given.
    for (int y = 0; y < height; ++y) rows[size_t(y)] = const_cast<uint8_t*>(picture.ScanLine(y));
  }
  job.Rows = rows.data();
  // Indexed rows and truecolour rows of few colours (sprites drawn from a
  // small palette) are stored unfiltered, which on them compresses better
  // and faster than any filter; other truecolour rows take the Paeth filter,
  // which on pictures of this kind compresses as well as trying every filter
  // per row and costs less.
  job.Filter = job.ColorType == PNG_COLOR_TYPE_PALETTE || HasFewColours(picture) ? PNG_FILTER_NONE : PNG_FILTER_PAETH;
  const int channels = job.ColorType == PNG_COLOR_TYPE_PALETTE ? 1 : job.ColorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
  job.WindowBits = WindowBitsFor(size_t(width) * size_t(channels));

  TWriteStruct ws;
  if (!ws.png || !ws.info) return false;
  std::vector<uint8_t> encoded;
  encoded.reserve(picture.BitsSize() / 2 + 1024);
  TMemoryOutput output{&encoded};
  png_set_write_fn(ws.png, &output, WriteToMemory, FlushMemory);
  if (!WriteImage(ws.png, ws.info, job)) return false;
  out = std::move(encoded);
  return true;
}

}  // namespace ombrelia
