/*
 * Counts a library's images by its index, first writing the file name and cause to standard error
 * when Diagnose reports damage.
 */
#include "cli/ImageRows.h"

#include <cstdio>

namespace ombrelia::cli {

int32_t ImagesOf(const TGameImages& library) {
  const TLibraryDamage damage = library.Diagnose();
  if (damage.kind != TLibraryDamage::dkSound)
    std::fprintf(stderr, "%s: %s%s\n", library.FileName().c_str(), damage.cause.c_str(),
                 library.HeaderImageCount() != library.ImageCount() ? "; going by the index" : "");
  return IndexedImageCount(library);
}

}  // namespace ombrelia::cli
