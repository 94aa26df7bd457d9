// The settings shared by the editor and the command line, read from the
// settings file in the program's folder ("Settings.ini"). Every value has a
// built-in default; the file only needs the values a user wants to change,
// for example the package values of another writer whose packages are to be
// opened:
//
//   [Package]
//   DefaultPassword=torvelink
//   HeaderKey0=1764019283        ; header key numbers of versions 0, 1, 2
//   HeaderKey1=3270158419
//   HeaderKey2=592716044
//   CheckText0=Ombr0             ; check texts of versions 0, 1, 2
//   CheckText1=Ombrelia1
//   CheckText2=Ombrelia#2
//   ChainFill=165                ; 0-255, or 0xA5
//   [Text]
//   CodePage=GBK                 ; the legacy code page of passwords and Pak.txt
//   [Images]
//   MaxImageMB=256               ; an image whose pixels would take more is damaged
#pragma once

#include <filesystem>
#include <string>

#include "core/LibraryLimits.h"
#include "formats/PackageCipher.h"

namespace ombrelia {

inline constexpr const char* kSettingsFileName = "Settings.ini";

struct TOmbreliaSettings {
  TPackageSecrets Secrets;
  std::string CodePage = "GBK";
  // The most bytes one image's decoded pixels may take (TGameImages::
  // SetMaxImageBytes); 1 to 1024 MB in the file.
  int64_t MaxImageBytes = kDefaultMaxImageBytes;
};

// Reads the settings file; a missing file, a missing key or a value that does
// not parse keeps the default. Unusable package values (an empty password or
// check text, a check text longer than 12 bytes) also keep the defaults.
TOmbreliaSettings LoadSettings(const std::filesystem::path& path);

}  // namespace ombrelia
