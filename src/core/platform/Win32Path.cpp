#include "core/platform/Win32Path.h"

#include <cerrno>
#include <cwchar>

// Narrow text is UTF-8 everywhere in this program, file names included. The
// C runtime of MinGW (msvcrt) reads narrow text in its "C" locale, byte by
// byte, and cannot be set to UTF-8; std::filesystem::path turns a narrow
// string into the UTF-16 of Windows through the runtime's mbrtowc. This
// mbrtowc, which the program links in place of the runtime's, reads UTF-8:
// a path made from a std::string names the file its UTF-8 names. Characters
// beyond the 16 bits of one wchar_t are refused (the path cannot be made),
// never read as something else.
extern "C" size_t mbrtowc(wchar_t* out, const char* in, size_t n, mbstate_t*) {
  if (!in) return 0;
  if (n == 0) return size_t(-2);
  const auto* bytes = reinterpret_cast<const unsigned char*>(in);
  const unsigned lead = bytes[0];
  const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
  if (length == 0) {
    errno = EILSEQ;
    return size_t(-1);
  }
  if (n < length) return size_t(-2);
  unsigned value = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
  for (size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) {
      errno = EILSEQ;
      return size_t(-1);
    }
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  // Overlong forms and surrogates are no UTF-8.
  if ((length == 2 && value < 0x80) || (length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF)))) {
    errno = EILSEQ;
    return size_t(-1);
  }
  if (out) *out = wchar_t(value);
  return value == 0 ? 0 : length;
}

namespace ombrelia::platform {

std::wstring SystemPath(const std::filesystem::path& path) {
  std::wstring wide = path.wstring();
  // Short paths go as they are: the system resolves them against the current
  // folder and reads "/" as "\".
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  std::error_code ec;
  std::wstring absolute = std::filesystem::absolute(path, ec).wstring();
  if (ec) absolute = wide;
  for (wchar_t& c : absolute)
    if (c == L'/') c = L'\\';
  // "\\server\share\..." becomes "\\?\UNC\server\share\...".
  if (absolute.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace ombrelia::platform
