// WIS: the input is the file, read from memory. Some inputs (AlsoThroughFiles)
// are then written to a file, converted into a package, and given the
// format's one change, an offset written in place (it has no writer), which
// is read back.
#include "FuzzSupport.h"
#include "formats/Wis.h"
#include "transfers/ConvertLibrary.h"

using namespace ombrelia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t count = 0;
  {
    TWis library("fuzz.wis");
    library.UseStream(TFileStream::InMemory("fuzz.wis", {data, data + size}));
    fuzz::Guarded([&] { library.Initialize(); });
    if (!library.Initialized()) return 0;
    fuzz::ReadEveryImage(library);
    count = library.ImageCount();
  }
  if (!fuzz::AlsoThroughFiles(data, size)) return 0;

  const auto folder = fuzz::FreshFolder();
  const std::string path = (folder / "fuzz.wis").string();
  fuzz::WriteBytes(path, {data, size});

  TWis library(path);
  fuzz::Guarded([&] { library.Initialize(); });
  if (!library.Initialized() || library.ImageCount() != count)
    fuzz::Fail("the WIS read from memory does not open from its file with its images");
  fuzz::ConvertAndRead(path, ckWisToPak, library.ImageCount());

  // The offset is written into the image header in place and read back.
  if (!library.StorageOf(0).empty()) {
    fuzz::Guarded([&] {
      TPoint moved = library.GetPoint(0);
      moved.X = int16_t(moved.X + 1);
      library.SetPoint(0, moved);
      if (!(library.GetPoint(0) == moved)) fuzz::Fail("an offset written in place does not read back");
    });
  }
  // An image header may lie inside the index of a damaged file, so the
  // reopened file may list other images; it must still read safely.
  TWis reopened(path);
  fuzz::Guarded([&] { reopened.Initialize(); });
  if (reopened.Initialized()) fuzz::ReadEveryImage(reopened, false);
  return 0;
}
