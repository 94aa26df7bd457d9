// The offset file beside a picture ("Placements/<stem>.txt", two decimal
// lines) and the offset typed for all pictures ("12,-4"). An offset that was
// read must be written and read back unchanged. The first bytes also give an
// image number whose exported picture must find its exported offset file.
#include <string>

#include "FuzzSupport.h"
#include "transfers/Placements.h"

using namespace ombrelia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto folder = fuzz::FreshFolder();
  const auto picture = folder / "fuzz.png";
  const auto offsetFile = OffsetFileName(picture);
  std::filesystem::create_directories(offsetFile.parent_path());
  fuzz::WriteBytes(offsetFile, {data, size});

  const TPoint read = ReadOffsetFile(offsetFile);
  fuzz::Guarded([&] {
    WriteOffsetFile(offsetFile, read);
    if (!(ReadOffsetFile(offsetFile) == read)) fuzz::Fail("an offset file does not read back what was written");
  });

  // An exported picture and its offset file are named from the image number;
  // importing finds the offset file by the picture's name. Both must agree
  // for every number.
  if (size >= 5) {
    const int32_t index = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                                  uint32_t(data[3]) << 24);
    const auto picture = ExportPictureName(folder, index, TImageFormat(data[4] % 4));
    if (OffsetFileName(picture) != ExportOffsetName(folder, index))
      fuzz::Fail("an exported picture's offset file is not found by its name");
  }

  const std::string typed(reinterpret_cast<const char*>(data), size);
  const TPoint same = ParseSameOffset(typed);
  const std::string again = std::to_string(same.X) + "," + std::to_string(same.Y);
  if (!(ParseSameOffset(again) == same)) fuzz::Fail("a typed offset does not parse back");
  return 0;
}
