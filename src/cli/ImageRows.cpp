#include "cli/ImageRows.h"

#include <cstdio>

namespace ombrelia::cli {

int32_t ImagesOf(const TGameImages& library) {
  const int32_t indexed = IndexedImageCount(library);
  if (indexed != library.ImageCount())
    std::fprintf(stderr, "%s: the header counts %d images but the index holds %d; going by the index\n",
                 library.FileName().c_str(), library.ImageCount(), indexed);
  return indexed;
}

}  // namespace ombrelia::cli
