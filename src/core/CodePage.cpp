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

std::string ToLegacyCodePage(const std::string& utf8, const std::string& codePage) {
  if (IsAscii(utf8)) return utf8;
  IconvHandle cd(codePage.c_str(), "UTF-8");
  if (!cd.Valid()) return utf8;

  std::string out(utf8.size() + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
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
      return utf8;  // EILSEQ or EINVAL: not convertible
    }
  }
  out.resize(written);
  return out;
}

}  // namespace ombrelia
