/*
 * Returns pure ASCII without using the converter and hands any other text to the platform's
 * code-page conversion.
 */
#include "core/CodePage.h"

#include <algorithm>

#include "core/platform/Text.h"

namespace ombrelia {
namespace {

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

}  // namespace

std::optional<std::string> ConvertText(const std::string& text, const std::string& from, const std::string& to) {
  // Empty text gives an empty string without calling the converter.
  if (text.empty()) return std::string();
  return platform::ConvertCodePage(text, from, to);
}

std::string ToLegacyCodePage(const std::string& utf8, const std::string& codePage) {
  if (IsAscii(utf8)) return utf8;
  return ConvertText(utf8, "UTF-8", codePage).value_or(utf8);
}

bool IsValidUtf8(const std::string& text) {
  if (IsAscii(text)) return true;
  // UTF-8 counts as valid when converting it to UTF-16LE succeeds.
  return ConvertText(text, "UTF-8", "UTF-16LE").has_value();
}

}  // namespace ombrelia
