// WIL with its index: the input holds both files (see SplitInput), read from
// memory. Some inputs (AlsoThroughFiles) are then written to files, and the
// library is converted into a package or a WZL library, rewritten, and
// given an offset written in place.
#include "FuzzSupport.h"
#include "formats/Wil.h"
#include "transfers/ConvertLibrary.h"

using namespace ombrelia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [wil, wix] = fuzz::SplitInput(data, size);
  {
    TWil library("fuzz.wil");
    library.UseStreams(TFileStream::InMemory("fuzz.wil", {wil.begin(), wil.end()}),
                       TFileStream::InMemory("fuzz.WIX", {wix.begin(), wix.end()}));
    fuzz::Guarded([&] { library.Initialize(); });
    if (!library.Initialized()) return 0;
    fuzz::ReadEveryImage(library);
  }
  if (!fuzz::AlsoThroughFiles(data, size)) return 0;

  const auto folder = fuzz::FreshFolder();
  const std::string path = (folder / "fuzz.wil").string();
  fuzz::WriteBytes(path, wil);
  fuzz::WriteBytes(folder / "fuzz.WIX", wix);

  int32_t written = -1;
  {
    TWil library(path);
    fuzz::Guarded([&] { library.Initialize(); });
    if (!library.Initialized()) fuzz::Fail("the WIL read from memory does not open from its files");
    // Conversion reads the files anew, before any change.
    fuzz::ConvertAndRead(path, size % 2 ? ckWilToPak : ckWilToWzl, library.RecordCount());
    if (fuzz::TrimAndRewrite(library)) written = library.RecordCount();
  }
  if (written < 0) return 0;
  TPoint moved;
  {
    TWil rewritten(path);
    fuzz::Guarded([&] { rewritten.Initialize(); });
    if (!rewritten.Initialized() || rewritten.RecordCount() != written)
      fuzz::Fail("the rewritten WIL does not open with its images");
    fuzz::ReadEveryImage(rewritten, false);
    moved = fuzz::MoveFirstImage(rewritten);
  }
  TWil reopened(path);
  fuzz::Guarded([&] { reopened.Initialize(); });
  if (!reopened.Initialized() || reopened.RecordCount() != written)
    fuzz::Fail("the WIL does not open after an offset was written in place");
  // A blank image (at most 4 pixels) always reads at (0, 0).
  const TPoint point = reopened.GetPoint(0);
  if (!(point == moved) && !(point == TPoint{})) fuzz::Fail("an offset written in place does not read back");
  return 0;
}
