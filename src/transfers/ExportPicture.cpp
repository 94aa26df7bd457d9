#include "transfers/ExportPicture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>


#include "core/FileStream.h"
#include "core/PixelConvert.h"
#include "core/RgbaImage.h"
#include "core/platform/Files.h"
#include "pictures/BmpCodec.h"
#include "pictures/PngCodec.h"
#include "pictures/TgaCodec.h"

namespace ombrelia {
namespace {

// The colours of a graphic with its alpha plane in the fourth bytes.
TDIB WithAlphaInFourthByte(const TPNGObject& graphic) {
  TDIB out(graphic.Width(), graphic.Height(), 32);
  const bool planeFits = graphic.AlphaPlane().size() == size_t(graphic.Width()) * size_t(graphic.Height());
  for (int y = 0; y < graphic.Height(); ++y) {
    uint8_t* row = out.ScanLine(y);
    for (int x = 0; x < graphic.Width(); ++x) {
      const TRGB c = graphic.Color(x, y);
      row[4 * x] = c.b;
      row[4 * x + 1] = c.g;
      row[4 * x + 2] = c.r;
      row[4 * x + 3] = planeFits ? graphic.Alpha(x, y) : 0xFF;
    }
  }
  return out;
}

// The colours of a graphic at 24 bits.
TDIB AtTwentyFourBits(const TDIB& graphic) {
  TDIB out = graphic;
  ConvertBitmapDepth(out, 24);
  return out;
}

// A 32-bit bitmap whose fourth bytes hold alpha values, with the pixels that
// have a colour but a fourth byte of 0 made opaque.
TDIB WithVisiblePixelsOpaque(const TDIB& bitmap) {
  TDIB out = bitmap;
  for (int y = 0; y < out.Height(); ++y) {
    uint8_t* row = out.ScanLine(y);
    for (int x = 0; x < out.Width(); ++x) {
      uint8_t* p = row + 4 * x;
      if (p[3] == 0 && (p[0] | p[1] | p[2]) != 0) p[3] = 0xFF;
    }
  }
  return out;
}

bool EncodePngPicture(const TDIB& graphic, std::vector<uint8_t>& out) {
  if (const TPNGObject* alpha = AsAlphaGraphic(&graphic)) return EncodePng(WithAlphaInFourthByte(*alpha), out);
  if (graphic.BitCount() != 32) return EncodePng(graphic, out);
  if (!FourthBytesHoldValues(graphic)) return EncodePng(AtTwentyFourBits(graphic), out);
  return EncodePng(WithVisiblePixelsOpaque(graphic), out);
}

bool EncodeBmpPicture(const TDIB& graphic, std::vector<uint8_t>& out) {
  if (AsAlphaGraphic(&graphic)) {
    // The colours only: a plain copy drops the plane.
    const TDIB colours = graphic.BitCount() == 8 ? TDIB(graphic) : AtTwentyFourBits(graphic);
    return EncodeBmp(colours, out);
  }
  return EncodeBmp(graphic, out);
}

bool EncodeTgaPicture(const TDIB& graphic, std::vector<uint8_t>& out) {
  if (const TPNGObject* alpha = AsAlphaGraphic(&graphic)) return EncodeTga(WithAlphaInFourthByte(*alpha), out);
  if (graphic.BitCount() == 24 || graphic.BitCount() == 32) return EncodeTga(graphic, out);
  return EncodeTga(AtTwentyFourBits(graphic), out);
}

}  // namespace

TImageFormat ExportFormatOf(const TDIB& graphic, TImageFormat format) {
  if (format != ifAuto) return format;
  return AsAlphaGraphic(&graphic) ? ifPNG : ifBMP;
}

bool EncodeExportPicture(const TDIB& graphic, TImageFormat format, std::vector<uint8_t>& out) {
  if (graphic.Empty()) {
    const TDIB blank(1, 1, TDIB::IsValidBitCount(graphic.BitCount()) ? graphic.BitCount() : 8);
    return EncodeExportPicture(blank, format, out);
  }
  switch (ExportFormatOf(graphic, format)) {
    case ifPNG: return EncodePngPicture(graphic, out);
    case ifTGA: return EncodeTgaPicture(graphic, out);
    default: return EncodeBmpPicture(graphic, out);
  }
}

void WriteWholeFile(const std::filesystem::path& path, const uint8_t* bytes, size_t size) {
  // One open that empties the file, one write for the small files of an
  // export, and the error of the close checked too.
  std::FILE* file = platform::OpenStdioFile(path, "wb");
  if (!file) throw EFileError("cannot open \"" + path.string() + "\": " + std::strerror(errno));
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return;
  const int err = written ? errno : writeError;
  // An incomplete picture must not look like an exported one.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  throw EFileError("cannot write \"" + path.string() + "\": " + std::strerror(err));
}

}  // namespace ombrelia
