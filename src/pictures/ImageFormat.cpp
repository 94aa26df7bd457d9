#include "pictures/ImageFormat.h"

#include <system_error>

#include "core/DefaultPalette.h"
#include "core/FileStream.h"
#include "core/GameImages.h"
#include "core/StringUtil.h"
#include "pictures/BmpCodec.h"
#include "pictures/ChangeBitCount.h"
#include "pictures/PngCodec.h"
#include "pictures/TgaCodec.h"

namespace ombrelia {
namespace {

// No picture file this program can use is larger; a larger file is refused
// as undecodable rather than read into memory.
constexpr int64_t kMaxPictureFileBytes = int64_t(1) << 30;

// Reads a picture file whole. Raises EFileError when it cannot be opened or
// read; returns false when it is too large to be a picture.
bool ReadPictureFile(const std::filesystem::path& fileName, std::vector<uint8_t>& bytes) {
  TFileStream file(fileName, TOpenMode::Read);
  const int64_t size = file.Size();
  if (size > kMaxPictureFileBytes) return false;
  bytes.resize(size_t(size));
  bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
  return true;
}

// Creates the file, or empties an existing one. Raises EFileError.
std::unique_ptr<TFileStream> CreatePictureFile(const std::filesystem::path& fileName) {
  auto file = std::make_unique<TFileStream>(fileName, TOpenMode::OpenOrCreate);
  file->Truncate(0);
  return file;
}

bool LoadPng(const std::filesystem::path& fileName, TDIB& picture, TPngInfo* info) {
  std::vector<uint8_t> bytes;
  return ReadPictureFile(fileName, bytes) && DecodePng(bytes, picture, info);
}

bool LoadBmp(const std::filesystem::path& fileName, TDIB& picture) {
  try {
    std::vector<uint8_t> bytes;
    return ReadPictureFile(fileName, bytes) && DecodeBmp(bytes, picture);
  } catch (const std::exception&) {
    return false;
  }
}

bool LoadTga(const std::filesystem::path& fileName, TDIB& picture) {
  try {
    std::vector<uint8_t> bytes;
    return ReadPictureFile(fileName, bytes) && DecodeTga(bytes, picture);
  } catch (const std::exception&) {
    return false;
  }
}

// The picture drawn onto an 8-bit bitmap with the default palette: every
// pixel takes the nearest palette colour.
std::unique_ptr<TDIB> OntoDefaultPalette(const TDIB& picture) {
  auto result = std::make_unique<TDIB>(picture.Width(), picture.Height(), 8);
  uint8_t nearest[256];
  for (size_t i = 0; i < 256; ++i) {
    const TRGBQuad& q = picture.ColorTable()[i];
    nearest[i] = NearestPaletteIndex(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* src = picture.ScanLine(y);
    uint8_t* dst = result->ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) dst[x] = nearest[src[x]];
  }
  return result;
}

// The PNG step of the import: the picture (8-bit pictures onto the default
// palette) and, for a PNG with transparency, its alpha plane; pixels with
// alpha 0 become 0. Nothing is set when the file cannot be decoded.
void SplitDecodedPng(TDIB decoded, bool hasAlpha, std::unique_ptr<TDIB>& picture, std::unique_ptr<TDIB>& alpha) {
  if (decoded.BitCount() == 8) {
    picture = OntoDefaultPalette(decoded);
    return;
  }
  picture = std::make_unique<TDIB>(std::move(decoded));
  if (!hasAlpha) return;
  alpha = std::make_unique<TDIB>(picture->Width(), picture->Height(), 8);
  for (int y = 0; y < picture->Height(); ++y) {
    uint8_t* row = picture->ScanLine(y);
    uint8_t* a = alpha->ScanLine(y);
    for (int x = 0; x < picture->Width(); ++x) {
      a[x] = row[4 * x + 3];
      if (a[x] == 0) row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 0;
    }
  }
}

void ImportPng(const std::filesystem::path& fileName, std::unique_ptr<TDIB>& picture, std::unique_ptr<TDIB>& alpha) {
  TDIB decoded;
  TPngInfo info;
  if (LoadPng(fileName, decoded, &info)) SplitDecodedPng(std::move(decoded), info.HasAlpha, picture, alpha);
}

std::unique_ptr<TDIB> BlankOf(TGameImages& library) {
  std::unique_ptr<TDIB> blank = library.FillDIB();
  return blank ? std::move(blank) : std::make_unique<TDIB>(1, 1, 8);
}

// The alpha plane follows the picture's size: a picture made 1 x 1 takes a
// 1 x 1 plane with alpha 0, a picture widened to 8 bits takes a plane whose
// added columns are 0, so the plane never is smaller than its picture.
void FitAlpha(const TDIB& picture, std::unique_ptr<TDIB>& alpha) {
  if (!alpha || (alpha->Width() == picture.Width() && alpha->Height() == picture.Height())) return;
  auto fitted = std::make_unique<TDIB>(picture.Width(), picture.Height(), 8);
  if (picture.Width() * int64_t(picture.Height()) > 1) {
    const int w = std::min(picture.Width(), alpha->Width()), h = std::min(picture.Height(), alpha->Height());
    for (int y = 0; y < h; ++y) std::copy(alpha->ScanLine(y), alpha->ScanLine(y) + w, fitted->ScanLine(y));
  }
  alpha = std::move(fitted);
}

// The steps after reading that every imported picture takes: a blank for a
// picture that could not be read, a 1 x 1 blank for a picture too small to
// be one, the library's depth, and the alpha plane fitted to the picture.
void FinishImportPicture(TGameImages& library, std::unique_ptr<TDIB>& picture, std::unique_ptr<TDIB>& alpha) {
  if (!picture) {
    picture = BlankOf(library);
    alpha.reset();
    return;
  }
  if (int64_t(picture->Width()) * picture->Height() <= 4) {
    // Too small to be a picture: a 1 x 1 blank at its depth.
    picture->SetSize(1, 1, TDIB::IsValidBitCount(picture->BitCount()) ? picture->BitCount() : 8);
  }
  if (!library.KeepsPictureDepth()) ChangeBitCount(*picture, library.BitCount());
  FitAlpha(*picture, alpha);
}

}  // namespace

TImageFormat GetImageFormat(const std::string& fileName) {
  const std::string ext = ExtractFileExt(fileName);
  if (SameText(ext, ".png")) return ifPNG;
  if (SameText(ext, ".tga")) return ifTGA;
  return ifBMP;
}

bool LoadImageFile(const std::filesystem::path& fileName, TDIB& picture, TImageFormat imageFormat) {
  if (imageFormat == ifAuto) imageFormat = GetImageFormat(fileName.string());
  switch (imageFormat) {
    case ifPNG: return LoadPng(fileName, picture, nullptr);
    case ifTGA: return LoadTga(fileName, picture);
    default: return LoadBmp(fileName, picture);
  }
}

bool SaveImageFile(const std::filesystem::path& fileName, const TDIB& picture, TImageFormat imageFormat) {
  if (imageFormat == ifAuto) imageFormat = GetImageFormat(fileName.string());
  std::vector<uint8_t> bytes;
  if (imageFormat == ifPNG) {
    auto file = CreatePictureFile(fileName);
    if (!EncodePng(picture, bytes)) return false;
    file->WriteAt(0, bytes.data(), bytes.size());
    return true;
  }
  try {
    if (imageFormat == ifTGA) {
      auto file = CreatePictureFile(fileName);
      if (!EncodeTga(picture, bytes)) return false;
      file->WriteAt(0, bytes.data(), bytes.size());
    } else {
      if (!EncodeBmp(picture, bytes)) return false;
      CreatePictureFile(fileName)->WriteAt(0, bytes.data(), bytes.size());
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void LoadImportPicture(const std::filesystem::path& fileName, TGameImages& library, std::unique_ptr<TDIB>& picture,
                       std::unique_ptr<TDIB>& alpha) {
  picture.reset();
  alpha.reset();
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec)) {
    picture = BlankOf(library);
    return;
  }
  switch (GetImageFormat(fileName.string())) {
    case ifBMP: {
      picture = std::make_unique<TDIB>();
      LoadBmp(fileName, *picture);  // a file that cannot be read leaves it empty
      break;
    }
    case ifTGA: {
      auto read = std::make_unique<TDIB>();
      if (!LoadTga(fileName, *read)) {
        picture = BlankOf(library);
        return;
      }
      picture = std::move(read);
      break;
    }
    default:
      try {
        ImportPng(fileName, picture, alpha);
      } catch (const std::exception&) {
        // an unreadable file imports as the blank bitmap
      }
      break;
  }
  FinishImportPicture(library, picture, alpha);
}

void PrepareImportPng(TDIB decoded, bool hasAlpha, TGameImages& library, std::unique_ptr<TDIB>& picture,
                      std::unique_ptr<TDIB>& alpha) {
  picture.reset();
  alpha.reset();
  if (!decoded.Empty()) SplitDecodedPng(std::move(decoded), hasAlpha, picture, alpha);
  FinishImportPicture(library, picture, alpha);
}

}  // namespace ombrelia
