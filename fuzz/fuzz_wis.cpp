// WIS: the input is the file. The format has no writer; its one change, an
// offset written in place, is made and read back. The library is also
// converted into a package.
#include "FuzzSupport.h"
#include "formats/Wis.h"
#include "transfers/ConvertLibrary.h"

using namespace ombrelia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto folder = fuzz::FreshFolder();
  const std::string path = (folder / "fuzz.wis").string();
  fuzz::WriteBytes(path, {data, size});

  TWis library(path);
  fuzz::Guarded([&] { library.Initialize(); });
  if (!library.Initialized()) return 0;
  fuzz::ConvertAndRead(path, ckWisToPak, library.ImageCount());
  fuzz::ReadEveryImage(library);
  for (int32_t i = -1; i <= library.ImageCount(); ++i) (void)library.StoredSize(i);

  TPoint moved;
  fuzz::Guarded([&] {
    moved = library.GetPoint(0);
    moved.X = int16_t(moved.X + 1);
    library.SetPoint(0, moved);
  });
  // An image header may lie inside the index of a damaged file, so the
  // reopened file may list other images; it must still read safely.
  TWis reopened(path);
  fuzz::Guarded([&] { reopened.Initialize(); });
  if (reopened.Initialized()) fuzz::ReadEveryImage(reopened, false);
  return 0;
}
