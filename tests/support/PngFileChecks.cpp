/*
 * Checks a PNG file in two independent ways and reports the first fault found as text, or "" when
 * none. PngChunkProblem walks the chunks itself, checking each CRC with zlib, the order of the
 * chunks and IHDR's fields. It gathers the IDAT payloads into one stream and hands it with the
 * header to ImageDataProblem, which inflates it and checks its length and filter bytes.
 * StrictLibpngProblem runs libpng's reader over the same bytes through ReadInput, with OnError and
 * OnWarning keeping the first message in a TLibpngRecord. PngFileProblem runs libpng only when the
 * walk finds nothing.
 */
#include "support/PngFileChecks.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace ombrelia::test {
namespace {

uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::string Hex32(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// PNG keeps chunk lengths, widths and heights at or below 2^31 - 1.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

struct THeader {
  uint32_t Width = 0, Height = 0;
  uint8_t BitDepth = 0, ColorType = 0, Interlace = 0;
};

// "" when IHDR's fields form a valid header.
std::string HeaderProblem(const THeader& h, const uint8_t* data) {
  // Width and height must each be 1 to 2^31 - 1.
  if (h.Width == 0 || h.Height == 0 || h.Width > kMaxChunkLength || h.Height > kMaxChunkLength)
    return "IHDR: size " + std::to_string(h.Width) + "x" + std::to_string(h.Height);
  const int d = h.BitDepth;
  bool depthOk = false;
  // Grey takes depths 1 to 16, indexed at most 8, and the colour and alpha types 8 or 16; any
  // other colour type is refused before its depth is looked at.
  switch (h.ColorType) {
    case 0: depthOk = d == 1 || d == 2 || d == 4 || d == 8 || d == 16; break;
    case 3: depthOk = d == 1 || d == 2 || d == 4 || d == 8; break;
    case 2: case 4: case 6: depthOk = d == 8 || d == 16; break;
    default: return "IHDR: colour type " + std::to_string(h.ColorType);
  }
  if (!depthOk) return "IHDR: bit depth " + std::to_string(d) + " with colour type " + std::to_string(h.ColorType);
  // Bytes 10 and 11 are the compression and filter methods, read from the chunk because THeader
  // does not keep them; only 0 is accepted for both, and interlace may be 0 or 1.
  if (data[10] != 0 || data[11] != 0 || h.Interlace > 1) return "IHDR: compression, filter or interlace method";
  return "";
}

// Samples per pixel: 3 for colour type 2, 2 for type 4, 4 for type 6, and 1 for grey and indexed
// pictures.
int Channels(uint8_t colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

// The rows of the image as the IDAT stream holds them: one (width, height)
// per pass, seven for Adam7, passes of no pixels left out.
struct TPass {
  uint64_t Width, Height;
};
std::vector<TPass> Passes(const THeader& h) {
  if (h.Interlace == 0) return {{h.Width, h.Height}};
  static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
  static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
  std::vector<TPass> passes;
  for (int p = 0; p < 7; ++p) {
    // Counts the pixels at start, start + step and so on below the size; step - 1 - start is never
    // negative, so the sum cannot wrap. Width 5 in the second pass (start 4, step 8) gives (5 + 7
    // - 4) / 8 = 1 column; width 3 gives 6 / 8 = 0, and that pass is left out.
    const uint64_t w = (uint64_t(h.Width) + kStep[p][0] - 1 - kStart[p][0]) / kStep[p][0];
    const uint64_t ht = (uint64_t(h.Height) + kStep[p][1] - 1 - kStart[p][1]) / kStep[p][1];
    if (w > 0 && ht > 0) passes.push_back({w, ht});
  }
  return passes;
}

// Inflates the IDAT stream and checks it is one zlib stream (its Adler-32
// checked by zlib) of exactly the filtered rows, nothing after it.
std::string ImageDataProblem(const Bytes& stream, const THeader& h) {
  const uint64_t bitsPerPixel = uint64_t(Channels(h.ColorType)) * h.BitDepth;
  uint64_t expected = 0;
  const std::vector<TPass> passes = Passes(h);
  // Each row is one filter byte plus its packed bits rounded up to whole bytes: colour type 2 at 8
  // bits and width 3 gives 1 + (72 + 7) / 8 = 10 bytes.
  for (const TPass& p : passes) expected += p.Height * (1 + (p.Width * bitsPerPixel + 7) / 8);
  // Keeps expected + 1 within the range of uInt, which avail_out takes.
  if (expected > (uint64_t(1) << 31)) return "IHDR: image too large to check";

  Bytes rows(size_t(expected) + 1);  // one byte more, to see a stream that runs longer
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "zlib: cannot start inflating";
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = uInt(stream.size());
  z.next_out = rows.data();
  z.avail_out = uInt(rows.size());
  // One call with all the input and Z_FINISH ends with Z_STREAM_END only if the stream ends within
  // the room given; a stream longer than the rows fills the spare byte and stops short of its end,
  // leaving total_out above expected.
  const int rc = inflate(&z, Z_FINISH);
  const uint64_t produced = z.total_out;
  const uInt unused = z.avail_in;
  // Read before inflateEnd ends the stream.
  const std::string message = z.msg ? z.msg : "";
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    if (produced > expected) return "IDAT: the stream inflates to more than the " + std::to_string(expected) + " bytes of the rows";
    return "IDAT: the zlib stream does not end (" + (message.empty() ? "cut short" : message) + ") after " +
           std::to_string(produced) + " of " + std::to_string(expected) + " bytes";
  }
  if (produced != expected)
    return "IDAT: the stream inflates to " + std::to_string(produced) + " bytes, the rows take " +
           std::to_string(expected);
  // Input left once the stream has ended is IDAT data past the end of the zlib stream.
  if (unused != 0) return "IDAT: " + std::to_string(unused) + " bytes after the end of the zlib stream";

  size_t pos = 0;
  for (const TPass& p : passes) {
    const size_t rowBytes = size_t((p.Width * bitsPerPixel + 7) / 8);
    // Only the filter byte at the head of each row is read; pos moves by one plus the row's bytes,
    // pass after pass in the stream's order, and stays below expected since produced equals it.
    for (uint64_t y = 0; y < p.Height; ++y, pos += 1 + rowBytes)
      if (rows[pos] > 4) return "IDAT: filter type " + std::to_string(rows[pos]) + " at byte " + std::to_string(pos);
  }
  return "";
}

// libpng reports through these; the messages go into the reader's record and
// an error ends the read by longjmp to the last setjmp.
struct TLibpngRecord {
  std::string Problem;
  const uint8_t* Data = nullptr;
  size_t Size = 0, Pos = 0;
};

void OnError(png_structp png, png_const_charp message) {
  // The record was given as the error pointer when the reader was made.
  auto* record = static_cast<TLibpngRecord*>(png_get_error_ptr(png));
  // Only the first message is kept, so a warning before an error is what gets reported.
  if (record->Problem.empty()) record->Problem = message;
  // Jumps back to the setjmp in ReadHeader or ReadRowsAndEnd, whichever ran last.
  png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
  auto* record = static_cast<TLibpngRecord*>(png_get_error_ptr(png));
  // A warning does not stop the read, but once recorded it makes the file fail the check.
  if (record->Problem.empty()) record->Problem = std::string("warning: ") + message;
}

void ReadInput(png_structp png, png_bytep out, size_t n) {
  auto* record = static_cast<TLibpngRecord*>(png_get_io_ptr(png));
  // Size - Pos never wraps, since Pos grows only by what was copied; a request beyond the end
  // becomes a libpng error instead of a read past the buffer.
  if (n > record->Size - record->Pos) png_error(png, "read past the end of the file");
  std::memcpy(out, record->Data + record->Pos, n);
  record->Pos += n;
}

struct TRowLayout {
  size_t RowBytes = 0;
  png_uint_32 Height = 0;
  int Passes = 0;
};

// The functions that call setjmp keep only plain data in their frames and
// call nothing but libpng after it, so a longjmp skips no destructor.
bool ReadHeader(png_structp png, png_infop info, TRowLayout& layout) {
  // setjmp returns non-zero when OnError jumps back here, and the header then counts as
  // unreadable.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  // Turns on libpng's handling of interlaced rows and gives the number of passes to read, so the
  // row size and height are taken only after png_read_update_info.
  layout.Passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout.RowBytes = png_get_rowbytes(png, info);
  layout.Height = png_get_image_height(png, info);
  return true;
}

bool ReadRowsAndEnd(png_structp png, png_infop endInfo, const TRowLayout& layout, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Every pass reads Height rows into the one buffer; the pixels are thrown away, only libpng's
  // checks matter.
  for (int pass = 0; pass < layout.Passes; ++pass)
    for (png_uint_32 y = 0; y < layout.Height; ++y) png_read_row(png, row, nullptr);
  // Reads the chunks after the image data up to IEND, so their CRCs are checked as well.
  png_read_end(png, endInfo);
  return true;
}

}  // namespace

std::string PngChunkProblem(const Bytes& file) {
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return "no PNG signature";
  THeader header;
  Bytes stream;
  bool sawHeader = false, sawPalette = false, idatEnded = false, sawEnd = false;
  std::string lastType;
  size_t pos = 8;
  while (pos < file.size()) {
    // Bytes left once IEND has been read are found at the top of the next round.
    if (sawEnd) return std::to_string(file.size() - pos) + " bytes after IEND";
    // A chunk takes at least 12 bytes: length, type and CRC with no data.
    if (file.size() - pos < 12) return "a chunk cut short at byte " + std::to_string(pos);
    const uint32_t length = BE32(&file[pos]);
    // Compared with what is left after the 12 fixed bytes, so the data and the CRC read below stay
    // within the file.
    if (length > kMaxChunkLength || length > file.size() - pos - 12)
      return "a chunk length of " + std::to_string(length) + " at byte " + std::to_string(pos) +
             " runs past the end of the file";
    const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    for (char c : type)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "a chunk type of other than letters";
    const uint8_t* data = &file[pos + 8];
    const uint32_t stored = BE32(data + length);
    // Over type and data in one call: the pointer is never null, so zlib's
    // convention for a null buffer cannot hide a fault here.
    const uint32_t computed = uint32_t(crc32(0, &file[pos + 4], uInt(4 + length)));
    if (stored != computed) return type + ": CRC " + Hex32(stored) + ", computed " + Hex32(computed);

    if (!sawHeader && type != "IHDR") return "the first chunk is " + type + ", not IHDR";
    // Set at the first chunk after an IDAT run, so any later IDAT would start a second run.
    if (lastType == "IDAT" && type != "IDAT") idatEnded = true;
    if (type == "IHDR") {
      if (sawHeader) return "a second IHDR";
      if (length != 13) return "IHDR of " + std::to_string(length) + " bytes";
      // Width, height, bit depth and colour type, then the interlace method from byte 12.
      header = {BE32(data), BE32(data + 4), data[8], data[9], data[12]};
      if (std::string problem = HeaderProblem(header, data); !problem.empty()) return problem;
      sawHeader = true;
    } else if (type == "PLTE") {
      // IDAT data already gathered counts as a PLTE after IDAT.
      if (sawPalette || !stream.empty()) return "PLTE twice or after IDAT";
      // 1 to 256 entries of three bytes each: 3 to 768 bytes.
      if (length == 0 || length % 3 != 0 || length > 3 * 256) return "PLTE of " + std::to_string(length) + " bytes";
      // Colour types 2 and 6 may carry a PLTE; only the grey types are refused.
      if (header.ColorType == 0 || header.ColorType == 4) return "PLTE in a grey picture";
      sawPalette = true;
    } else if (type == "IDAT") {
      if (idatEnded) return "IDAT chunks not in one run";
      if (header.ColorType == 3 && !sawPalette) return "IDAT before PLTE in an indexed picture";
      stream.insert(stream.end(), data, data + length);
    } else if (type == "IEND") {
      if (length != 0) return "IEND of " + std::to_string(length) + " bytes";
      sawEnd = true;
    } else if (type[0] >= 'A' && type[0] <= 'Z') {
      return "unknown critical chunk " + type;
    }
    lastType = type;
    pos += size_t(length) + 12;
  }
  // An IEND is required, and so is image data.
  if (!sawEnd) return "no IEND";
  if (stream.empty()) return "no IDAT";
  return ImageDataProblem(stream, header);
}

std::string StrictLibpngProblem(const Bytes& file) {
  TLibpngRecord record;
  record.Data = file.data();
  record.Size = file.size();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &record, OnError, OnWarning);
  if (!png) return "libpng: cannot create a reader";
  png_infop info = png_create_info_struct(png);
  png_infop endInfo = png_create_info_struct(png);
  if (info && endInfo) {
    png_set_read_fn(png, &record, ReadInput);
    // CRC errors in critical and ancillary chunks alike end the read.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    // Benign errors are raised as errors, so they also end the read through OnError.
    png_set_benign_errors(png, 0);
    TRowLayout layout;
    if (ReadHeader(png, info, layout)) {
      // The row buffer lives here, outside the functions that call setjmp, so its destructor runs
      // normally.
      Bytes row(layout.RowBytes);
      // After a clean read, bytes left unread past IEND are recorded as the fault.
      if (ReadRowsAndEnd(png, endInfo, layout, row.data()) && record.Problem.empty() && record.Pos != record.Size)
        record.Problem = std::to_string(record.Size - record.Pos) + " bytes after IEND";
    }
  } else {
    record.Problem = "cannot create the info structures";
  }
  // An info structure that was not made is passed as null.
  png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
  return record.Problem;
}

std::string PngFileProblem(const std::filesystem::path& file) {
  const Bytes bytes = ReadFile(file.string());
  // The chunk walk runs first; libpng is consulted only for a file the walk accepts.
  if (std::string problem = PngChunkProblem(bytes); !problem.empty()) return "chunk walk: " + problem;
  if (std::string problem = StrictLibpngProblem(bytes); !problem.empty()) return "libpng: " + problem;
  return "";
}

}  // namespace ombrelia::test
