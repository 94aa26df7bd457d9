// BMP reading: the input is the file.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrelia::fuzz::FuzzPicture(data, size, ombrelia::ifBMP);
  return 0;
}
