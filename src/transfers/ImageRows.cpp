/*
 * Fills one TImageRow per image from the library's index entry and from decoding the image.
 * Offset, stored size and storage are filled even when decoding fails; size, alpha and CRC only
 * when it succeeds, and readable marks which case it was.
 */
#include "transfers/ImageRows.h"

#include "core/Crc32.h"

namespace ombrelia {

int32_t IndexedImageCount(const TGameImages& library) {
  return library.ImageCount();
}

TImageRow DescribeImage(TGameImages& library, int32_t index, std::unique_ptr<TDIB>* bitmapOut) {
  TImageRow row;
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
  // Moved out only after the row has read it, so a caller can compare pixels without decoding the
  // image a second time.
  if (bitmapOut) *bitmapOut = std::move(bitmap);
  return row;
}

}  // namespace ombrelia
