#include "cli/ImageRows.h"

#include <cstdio>

#include "core/Crc32.h"

namespace ombrelia::cli {

int32_t ImagesOf(const TGameImages& library) {
  if (library.ImageType() == t_Wis) return library.ImageCount();
  const int32_t records = library.RecordCount();
  if (records != library.ImageCount())
    std::fprintf(stderr, "%s: the header counts %d images but the index holds %d; going by the index\n",
                 library.FileName().c_str(), library.ImageCount(), records);
  return records;
}

ImageRow DescribeImage(TGameImages& library, int32_t index, std::unique_ptr<TDIB>* bitmapOut) {
  ImageRow row;
  row.index = index;
  int32_t px = 0, py = 0;
  std::unique_ptr<TDIB> bitmap = library.Get(index, px, py);
  row.offset = library.GetPoint(index);
  row.bytes = static_cast<long long>(library.StoredSize(index));
  row.storage = library.StorageOf(index);
  if (bitmap) {
    row.readable = true;
    row.width = bitmap->Width();
    row.height = bitmap->Height();
    row.alpha = AsAlphaGraphic(bitmap.get()) != nullptr;
    row.crc = Crc32(bitmap->Bits(), bitmap->BitsSize());
  }
  if (bitmapOut) *bitmapOut = std::move(bitmap);
  return row;
}

}  // namespace ombrelia::cli
