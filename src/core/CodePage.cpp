#include "core/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace ombrelia {
namespace {

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

class IconvHandle {
public:
  IconvHandle(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (Valid()) iconv_close(FHandle);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return FHandle; }

private:
  iconv_t FHandle;
};

}  // namespace

std::optional<std::string> ConvertText(const std::string& text, const std::string& from, const std::string& to) {
  if (text.empty()) return std::string();
  IconvHandle cd(to.c_str(), from.c_str());
  if (!cd.Valid()) return std::nullopt;

  std::string out(text.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  size_t written = 0;
  // The second round (no input) writes the closing shift sequence of a
  // stateful code page.
  for (bool finishing = false;;) {
    char* outPtr = out.data() + written;
    size_t outLeft = out.size() - written;
    const size_t rc = finishing ? iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft)
                                : iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
    written = out.size() - outLeft;
    if (rc != size_t(-1)) {
      if (finishing) break;
      finishing = true;
    } else if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {
      return std::nullopt;  // EILSEQ or EINVAL: not convertible
    }
  }
  out.resize(written);
  return out;
}

std::string ToLegacyCodePage(const std::string& utf8, const std::string& codePage) {
  if (IsAscii(utf8)) return utf8;
  return ConvertText(utf8, "UTF-8", codePage).value_or(utf8);
}

bool IsValidUtf8(const std::string& text) {
  if (IsAscii(text)) return true;
  return ConvertText(text, "UTF-8", "UTF-16LE").has_value();
}

}  // namespace ombrelia
