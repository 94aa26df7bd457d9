// The offset file beside a picture ("Placements/<stem>.txt", two decimal
// lines) and the offset typed for all pictures ("12,-4"). An offset that was
// read must be written and read back unchanged.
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

  const std::string typed(reinterpret_cast<const char*>(data), size);
  const TPoint same = ParseSameOffset(typed);
  const std::string again = std::to_string(same.X) + "," + std::to_string(same.Y);
  if (!(ParseSameOffset(again) == same)) fuzz::Fail("a typed offset does not parse back");
  return 0;
}
