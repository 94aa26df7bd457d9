// Code-page conversion through MultiByteToWideChar and WideCharToMultiByte:
// every text goes through UTF-16, the system's own form.
#include "core/platform/Text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/platform/Win32Path.h"

namespace ombrelia::platform {
namespace {

// Windows' code page numbers for UTF-16 little- and big-endian; ToWide and FromWide handle both by
// hand.
constexpr UINT kUtf16Le = 1200;
constexpr UINT kUtf16Be = 1201;

// The Windows code page of an iconv name; nothing for one Windows lacks.
std::optional<UINT> CodePageOf(std::string name) {
  // Upper-casing makes the lookup ignore case: "utf-8" and "Utf-8" both match "UTF-8".
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  struct TName {
    const char* name;
    UINT codePage;
  };
  // Several iconv names share one code page: GB2312, EUC-CN, GBK and CP936 all give 936.
  static constexpr TName kNames[] = {
      {"UTF-8", CP_UTF8},   {"UTF8", CP_UTF8},     {"UTF-16LE", kUtf16Le}, {"UTF-16BE", kUtf16Be},
      {"GBK", 936},         {"CP936", 936},        {"GB2312", 936},        {"EUC-CN", 936},
      {"GB18030", 54936},   {"BIG5", 950},         {"CP950", 950},         {"SHIFT_JIS", 932},
      {"CP932", 932},       {"EUC-KR", 949},       {"CP949", 949},         {"CP1252", 1252},
      {"WINDOWS-1252", 1252}, {"ISO-8859-1", 28591}, {"LATIN1", 28591},    {"ASCII", 20127},
      {"US-ASCII", 20127},
  };
  for (const TName& known : kNames)
    if (name == known.name) return known.codePage;
  // Any other "CP" followed by digits passes its number on unchecked: "cp1251" gives 1251, while
  // "CP" alone or "CP12A" give nothing. Whether Windows has that page shows only when converting.
  if (name.rfind("CP", 0) == 0 && name.size() > 2 &&
      std::all_of(name.begin() + 2, name.end(), [](unsigned char c) { return std::isdigit(c); }))
    return UINT(std::stoul(name.substr(2)));
  return std::nullopt;
}

// Swaps the bytes of each pair; a lone last byte would stay, but both callers pass even sizes.
void SwapBytes(std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); i += 2) std::swap(text[i], text[i + 1]);
}

// UTF-16 input is read as little-endian pairs after swapping big-endian ones: big-endian bytes 00
// 41 swap to 41 00, which is L'A'. An odd byte count fails. Every other page goes through
// MultiByteToWideChar with MB_ERR_INVALID_CHARS, so a byte sequence invalid in that page fails
// instead of becoming a replacement character.
std::optional<std::wstring> ToWide(const std::string& text, UINT codePage) {
  if (codePage == kUtf16Le || codePage == kUtf16Be) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes = text;
    if (codePage == kUtf16Be) SwapBytes(bytes);
    std::wstring wide(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < wide.size(); ++i)
      wide[i] = wchar_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    // An unpaired surrogate is no text.
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                              nullptr) == 0)
      return std::nullopt;
    return wide;
  }
  const int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
  // n is 0 on failure. Empty text never arrives here because ConvertCodePage returns first.
  if (n <= 0) return std::nullopt;
  std::wstring wide(size_t(n), L'\0');
  ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

// For UTF-16 each unit is written low byte then high byte, then swapped for big-endian: L'A' gives
// 41 00, or 00 41.
std::optional<std::string> FromWide(const std::wstring& wide, UINT codePage) {
  if (codePage == kUtf16Le || codePage == kUtf16Be) {
    std::string bytes(wide.size() * 2, '\0');
    for (size_t i = 0; i < wide.size(); ++i) {
      bytes[2 * i] = char(uint16_t(wide[i]) & 0xFF);
      bytes[2 * i + 1] = char(uint16_t(wide[i]) >> 8);
    }
    if (codePage == kUtf16Be) SwapBytes(bytes);
    return bytes;
  }
  // A character the code page lacks must fail, not become "?": UTF-8 reports
  // it through WC_ERR_INVALID_CHARS, the others through the default character
  // (which UTF-8 and UTF-7 may not be asked for).
  const bool utf = codePage == CP_UTF8;
  // The system sets this when some character had no mapping and the default character was used. It
  // is checked after the sizing call, so the filling call runs only for text that maps fully.
  BOOL defaulted = FALSE;
  // WC_NO_BEST_FIT_CHARS stops lookalike substitutes, so an unmapped character lands on the
  // default character and is caught.
  const DWORD flags = utf ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int n = ::WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                      utf ? nullptr : &defaulted);
  if (n <= 0 || defaulted) return std::nullopt;
  std::string text(size_t(n), '\0');
  ::WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), text.data(), n, nullptr,
                        utf ? nullptr : &defaulted);
  return text;
}

}  // namespace

// Both names are resolved first, so an unknown name fails even for empty text. Known names with
// empty text give an empty string without calling Windows. Otherwise the text goes source bytes,
// then UTF-16, then target bytes, and a failure at either step gives nothing.
std::optional<std::string> ConvertCodePage(const std::string& text, const std::string& from, const std::string& to) {
  const auto source = CodePageOf(from);
  const auto target = CodePageOf(to);
  if (!source || !target) return std::nullopt;
  if (text.empty()) return std::string();
  const auto wide = ToWide(text, *source);
  if (!wide) return std::nullopt;
  return FromWide(*wide, *target);
}

}  // namespace ombrelia::platform
