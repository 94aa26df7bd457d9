/*
 * Finds the first image of a library worth showing as a thumbnail. FirstPicture checks that the
 * path is a regular file and loads the settings and the pak password list from the program folder.
 * It opens the library with a prompt that answers only once, then walks at most kImagesLookedAt
 * images, skipping empty slots and oversized ones. Each candidate is scaled through StretchBlt,
 * and the first with a nonzero fourth byte is kept. Every failure, thrown ones included, comes
 * back as text in error.
 */
#include "thumbnailer/FirstPicture.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include "core/AppDir.h"
#include "formats/LibraryFactory.h"
#include "formats/PakPasswordList.h"
#include "formats/Settings.h"

namespace ombrelia::thumbnailer {
namespace {

// Nobody is there to ask: the default password once, then give up.
class DefaultPasswordOnly : public IPasswordSource {
public:
  std::optional<std::string> AskPassword(const std::string&, const std::string&, bool retry) override {
    // A retry gets no answer, so each request is answered at most once.
    if (retry) return std::nullopt;
    return std::string();
  }
};

// Reads the fourth byte of each 4-byte pixel, so the picture must be 32 bits; a zero-sized picture
// counts as blank.
bool HasVisiblePixel(const TDIB& picture) {
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x)
      if (row[x * 4 + 3] != 0) return true;
  }
  return false;
}

}  // namespace

TFirstPicture FirstPicture(const std::string& file, int32_t size) {
  TFirstPicture result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    result.error = "no such library file";
    return result;
  }
  try {
    const std::filesystem::path folder = ProgramFolder();
    TOpenOptions open;
    open.settings = LoadSettings(folder / kSettingsFileName);
    TPakPasswordList list(folder, open.settings.Secrets.DefaultPassword, open.settings.CodePage);
    list.LoadPakPasswords();
    DefaultPasswordOnly prompt;
    open.passwords = &list;
    open.prompt = &prompt;
    const std::unique_ptr<TGameImages> library = OpenLibrary(file, open);
    if (!library) {
      result.error = "the package's password is neither in the password list nor the default one";
      return result;
    }
    if (!library->Initialized()) {
      result.error = "not a readable " + library->FormatName() + " library";
      return result;
    }
    const int32_t count = std::min(library->ImageCount(), kImagesLookedAt);
    for (int32_t index = 0; index < count; ++index) {
      // WIS keeps no records of its own: its images are read from the file alone.
      const TImageData* record = library->Record(index);
      // Record can be null, so only libraries with records are checked for empty slots; big images
      // are skipped before decoding.
      if ((record && record->IsEmptySlot()) || library->StoredSize(index) > kLargestStoredImage) continue;
      int32_t width = size, height = size;
      std::unique_ptr<TDIB> picture = library->StretchBlt(index, width, height);
      if (!picture || !HasVisiblePixel(*picture)) continue;
      result.picture = std::move(picture);
      result.index = index;
      return result;
    }
    // With 100 images and none visible, count is 64 and the message names the first 64.
    result.error = library->ImageCount() == 0 ? "the library has no images"
                                              : "none of the first " + std::to_string(count) +
                                                    " images has a visible pixel";
  } catch (const std::bad_alloc&) {
    result.error = "out of memory";
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  return result;
}

}  // namespace ombrelia::thumbnailer
