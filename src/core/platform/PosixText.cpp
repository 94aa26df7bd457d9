// Code-page conversion through iconv.
#include "core/platform/Text.h"

#include <cerrno>

#include <iconv.h>

namespace ombrelia::platform {
namespace {

class IconvHandle {
public:
  // iconv_open signals failure with (iconv_t)-1, which Valid tests; only a valid handle is closed.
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

std::optional<std::string> ConvertCodePage(const std::string& text, const std::string& from, const std::string& to) {
  IconvHandle cd(to.c_str(), from.c_str());
  if (!cd.Valid()) return std::nullopt;

  // The first guess is twice the input plus 16 bytes (36 for 10 input bytes); E2BIG doubles it.
  std::string out(text.size() * 2 + 16, '\0');
  // iconv takes a non-const char** for its input but only reads through it.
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
    // Recomputed after every call, including one that stopped at E2BIG. iconv has advanced in and
    // inLeft, so the next round resumes where it stopped.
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

}  // namespace ombrelia::platform
