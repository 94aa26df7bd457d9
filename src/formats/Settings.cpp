/*
 * Builds TOmbreliaSettings from the settings file, starting from the built-in defaults and
 * replacing only the keys that parse through ParseNumber or ReadString; the package values are
 * gathered on a copy and adopted only as a whole.
 */
#include "formats/Settings.h"

#include <charconv>

#include "core/IniFile.h"

namespace ombrelia {
namespace {

// A whole number in decimal or, with "0x", hexadecimal, within [0, max].
bool ParseNumber(const std::string& text, uint64_t max, uint64_t& out) {
  std::string_view digits = text;
  int base = 10;
  // The size test keeps a bare "0x" as decimal, where from_chars stops at the 'x' and it is
  // rejected.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The end test rejects trailing text such as "12ab", and the max test rejects a value like 256
  // for a 0-255 field.
  if (ec != std::errc() || end != digits.data() + digits.size() || value > max) return false;
  out = value;
  return true;
}

}  // namespace

TOmbreliaSettings LoadSettings(const std::filesystem::path& path) {
  TOmbreliaSettings settings;
  const TIniFile ini = TIniFile::Load(path);
  // A partly unusable set of package values never mixes with the defaults: all or none.
  TPackageSecrets secrets = settings.Secrets;
  secrets.DefaultPassword = ini.ReadString("Package", "DefaultPassword", secrets.DefaultPassword);
  for (size_t v = 0; v < 3; ++v) {
    uint64_t number;
    if (auto text = ini.Value("Package", "HeaderKey" + std::to_string(v)); text && ParseNumber(*text, 0xFFFFFFFF, number))
      secrets.HeaderKeyNumbers[v] = uint32_t(number);
    secrets.CheckTexts[v] = ini.ReadString("Package", "CheckText" + std::to_string(v), secrets.CheckTexts[v]);
  }
  uint64_t fill;
  if (auto text = ini.Value("Package", "ChainFill"); text && ParseNumber(*text, 255, fill)) secrets.ChainFill = uint8_t(fill);
  if (SecretsUsable(secrets)) settings.Secrets = secrets;
  settings.CodePage = ini.ReadString("Text", "CodePage", settings.CodePage);
  // An empty "CodePage=" line reads as an empty string, so GBK is restored.
  if (settings.CodePage.empty()) settings.CodePage = "GBK";
  uint64_t megabytes;
  if (auto text = ini.Value("Images", "MaxImageMB"); text && ParseNumber(*text, 1024, megabytes) && megabytes > 0)
    settings.MaxImageBytes = int64_t(megabytes) << 20;
  return settings;
}

}  // namespace ombrelia
