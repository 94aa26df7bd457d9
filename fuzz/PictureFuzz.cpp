/*
 * Checks the picture codecs and the import path for one input. The input is decoded with the codec
 * of its format and checked; when it decodes and has at most 2^20 pixels, it is encoded again,
 * decoded again, and compared by size and by each pixel's colour. Whether it decodes or not, the
 * bytes are then written to a scratch file, loaded with automatic format detection, and imported
 * onto two process-wide libraries, an 8-bit WZL and a 16-bit WIL. Libraries builds these on first
 * call in their own temporary folder.
 */
#include "PictureFuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "core/Dib.h"
#include "formats/Wil.h"
#include "formats/Wzl.h"
#include "pictures/BmpCodec.h"
#include "pictures/PngCodec.h"
#include "pictures/TgaCodec.h"

namespace ombrelia::fuzz {
namespace {

// Pictures up to this many pixels are encoded again and compared.
constexpr int64_t kMaxRoundTripPixels = int64_t(1) << 20;

// Any format other than PNG or TGA goes to the BMP codec; Encode and Extension follow the same
// rule.
bool Decode(TImageFormat format, std::span<const uint8_t> bytes, TDIB& picture) {
  switch (format) {
    case ifPNG: return DecodePng(bytes, picture);
    case ifTGA: return DecodeTga(bytes, picture);
    default: return DecodeBmp(bytes, picture);
  }
}

bool Encode(TImageFormat format, const TDIB& picture, std::vector<uint8_t>& out) {
  switch (format) {
    case ifPNG: return EncodePng(picture, out);
    case ifTGA: return EncodeTga(picture, out);
    default: return EncodeBmp(picture, out);
  }
}

const char* Extension(TImageFormat format) {
  switch (format) {
    case ifPNG: return ".png";
    case ifTGA: return ".tga";
    default: return ".bmp";
  }
}

// The two libraries an import is prepared for, made once per process.
struct TLibraries {
  std::unique_ptr<TWzl> keepsDepth;
  std::unique_ptr<TWil> sixteenBits;
};

TLibraries& Libraries() {
  static TLibraries libraries = [] {
    TLibraries l;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ombrelia-fuzz-libs-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("cannot make a folder for the libraries");
    const std::filesystem::path folder = pattern;
    l.keepsDepth = std::make_unique<TWzl>((folder / "import.wzl").string());
    l.keepsDepth->CreateFile(8, "");
    l.keepsDepth->Initialize();
    l.sixteenBits = std::make_unique<TWil>((folder / "import.wil").string());
    l.sixteenBits->CreateFile(16, "");
    l.sixteenBits->Initialize();
    // The files are open; the folder is no longer needed by name.
    std::error_code ec;
    // Errors from the removal are ignored.
    std::filesystem::remove_all(folder, ec);
    return l;
  }();
  return libraries;
}

void Import(const std::filesystem::path& path, TGameImages& library) {
  std::unique_ptr<TDIB> picture, alpha;
  // Import runs outside Guarded, so any exception from LoadImportPicture ends the run.
  LoadImportPicture(path, library, picture, alpha);
  if (!picture) Fail("LoadImportPicture: no picture");
  CheckBitmap(picture.get(), "LoadImportPicture");
  CheckBitmap(alpha.get(), "LoadImportPicture alpha");
  // The depth must match only for libraries that do not keep picture depths.
  if (!library.KeepsPictureDepth() && picture->BitCount() != library.BitCount())
    Fail("LoadImportPicture: picture not brought to the library's depth");
  // An alpha plane must be 8 bits deep and exactly the picture's size.
  if (alpha && (alpha->BitCount() != 8 || alpha->Width() != picture->Width() || alpha->Height() != picture->Height()))
    Fail("LoadImportPicture: alpha plane does not fit the picture");
}

}  // namespace

void FuzzPicture(const uint8_t* data, size_t size, TImageFormat format) {
  const std::span<const uint8_t> bytes(data, size);
  TDIB picture;
  if (Decode(format, bytes, picture)) {
    CheckBitmap(&picture, "decode");
    if (picture.Empty()) Fail("a decoded picture has no pixels");
    // 2^20 = 1048576, so a 1024×1024 picture is still compared; the product is taken in int64_t.
    if (int64_t(picture.Width()) * picture.Height() <= kMaxRoundTripPixels) {
      std::vector<uint8_t> encoded;
      // An encoder that refuses is not a finding; only an encoding it does produce must decode
      // back.
      if (Encode(format, picture, encoded)) {
        TDIB again;
        if (!Decode(format, encoded, again)) Fail("an encoded picture does not decode");
        if (again.Width() != picture.Width() || again.Height() != picture.Height())
          Fail("an encoded picture decodes at another size");
        for (int y = 0; y < picture.Height(); ++y)
          for (int x = 0; x < picture.Width(); ++x)
            if (!(again.Color(x, y) == picture.Color(x, y))) Fail("an encoded picture decodes to other colours");
      }
    }
  }

  // The file is named with the format's extension inside a freshly emptied folder.
  const auto path = FreshFolder() / (std::string("fuzz") + Extension(format));
  WriteBytes(path, bytes);
  Guarded([&] {
    TDIB loaded;
    // A load that fails or throws an expected error is not a finding.
    if (LoadImageFile(path, loaded, ifAuto)) CheckBitmap(&loaded, "LoadImageFile");
  });
  // Both imports run even when decoding failed, so undecodable bytes still reach the import path.
  Import(path, *Libraries().keepsDepth);
  Import(path, *Libraries().sixteenBits);
}

}  // namespace ombrelia::fuzz
