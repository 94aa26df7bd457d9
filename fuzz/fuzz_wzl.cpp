// WZL with its index: the input holds both files (see SplitInput), read from
// memory. Some inputs (AlsoThroughFiles) are then written to files, and the
// library is converted into a package, rewritten, and given an offset
// written in place.
#include "FuzzSupport.h"
#include "formats/Wzl.h"
#include "transfers/ConvertLibrary.h"

using namespace ombrelia;

namespace {

void ReadImageInfos(const TWzl& library) {
  for (int32_t i = -1; i <= library.RecordCount(); ++i) {
    if (const uint8_t* info = library.GetImageInfo(i)) {
      volatile uint8_t last = info[15];
      (void)last;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [wzl, wzx] = fuzz::SplitInput(data, size);
  {
    TWzl library("fuzz.wzl");
    library.UseStreams(TFileStream::InMemory("fuzz.wzl", {wzl.begin(), wzl.end()}),
                       TFileStream::InMemory("fuzz.wzx", {wzx.begin(), wzx.end()}));
    fuzz::Guarded([&] { library.Initialize(); });
    if (!library.Initialized()) return 0;
    fuzz::ReadEveryImage(library);
    ReadImageInfos(library);
  }
  if (!fuzz::AlsoThroughFiles(data, size)) return 0;

  const auto folder = fuzz::FreshFolder();
  const std::string path = (folder / "fuzz.wzl").string();
  fuzz::WriteBytes(path, wzl);
  fuzz::WriteBytes(folder / "fuzz.wzx", wzx);

  int32_t written = -1;
  {
    TWzl library(path);
    fuzz::Guarded([&] { library.Initialize(); });
    if (!library.Initialized()) fuzz::Fail("the WZL read from memory does not open from its files");
    // Conversion reads the files anew, before any change.
    fuzz::ConvertAndRead(path, ckWzlToPak, library.RecordCount());
    if (fuzz::TrimAndRewrite(library)) written = library.RecordCount();
  }
  if (written < 0) return 0;
  TPoint moved;
  {
    TWzl rewritten(path);
    fuzz::Guarded([&] { rewritten.Initialize(); });
    if (!rewritten.Initialized() || rewritten.RecordCount() != written)
      fuzz::Fail("the rewritten WZL does not open with its images");
    fuzz::ReadEveryImage(rewritten, false);
    ReadImageInfos(rewritten);
    moved = fuzz::MoveFirstImage(rewritten);
  }
  TWzl reopened(path);
  fuzz::Guarded([&] { reopened.Initialize(); });
  if (!reopened.Initialized() || reopened.RecordCount() != written)
    fuzz::Fail("the WZL does not open after an offset was written in place");
  if (!(reopened.GetPoint(0) == moved)) fuzz::Fail("an offset written in place does not read back");
  return 0;
}
