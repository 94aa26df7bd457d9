// Packages of every version and both layouts, opened with the password
// "secret": the input is a package in plain form (see PackageFromInput), or
// with the flags 3 the file itself, which mostly tests the password check.
// The package is read from memory; some inputs (AlsoThroughFiles) are then
// written to a file, opened from it, rewritten, given an offset written in
// place and a new password (half of them keeping a backup).
#include "FuzzSupport.h"
#include "formats/LibraryFactory.h"
#include "formats/Quilbrent.h"

using namespace ombrelia;

namespace {

void ReadImageInfos(const TQuilbrent& package) {
  for (int32_t i = -1; i <= package.RecordCount(); ++i) {
    if (const auto info = package.GetImageInfo(i); info && info->size() != 12 && info->size() != 16)
      fuzz::Fail("PAK: image header of " + std::to_string(info->size()) + " bytes");
  }
}

// Opens the package with a wrong password, then with the right one.
bool Open(TQuilbrent& package, const std::string& password) {
  bool accepted = false;
  fuzz::Guarded([&] {
    package.InputPassWord("not the password");
    if (package.CheckPassword()) fuzz::Fail("PAK: a wrong password was accepted");
    package.InputPassWord(password);
    accepted = package.CheckPassword();
    if (accepted) package.Initialize();
  });
  return accepted && package.Initialized();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Bytes file = fuzz::PackageFromInput({data, size});
  {
    TQuilbrent package("fuzz.Pak");
    package.UseStream(TFileStream::InMemory("fuzz.Pak", file));
    if (!Open(package, fuzz::kPassword)) return 0;
    fuzz::ReadEveryImage(package);
    ReadImageInfos(package);
  }
  if (!fuzz::AlsoThroughFiles(data, size)) return 0;

  const auto folder = fuzz::FreshFolder();
  const std::string path = (folder / "fuzz.Pak").string();
  fuzz::WriteBytes(path, file);
  fuzz::Guarded([&] { (void)DetectImageType(path); });

  int32_t written = -1;
  {
    TQuilbrent package(path);
    if (!Open(package, fuzz::kPassword)) fuzz::Fail("PAK: the package read from memory does not open from its file");
    if (fuzz::TrimAndRewrite(package)) written = package.RecordCount();
  }
  if (written < 0) return 0;
  TPoint moved;
  {
    TQuilbrent rewritten(path);
    if (!Open(rewritten, fuzz::kPassword) || rewritten.RecordCount() != written)
      fuzz::Fail("PAK: the rewritten package does not open with its images");
    fuzz::ReadEveryImage(rewritten, false);
    ReadImageInfos(rewritten);
    moved = fuzz::MoveFirstImage(rewritten);
    // Half of the changes keep a copy of the package as it was.
    const bool backup = size % 2 == 1;
    const fuzz::Bytes before = fuzz::ReadBytes(path);
    bool changed = false;
    fuzz::Guarded([&] { changed = rewritten.ChangePassword("another", backup); });
    if (!changed) return 0;
    if (backup && fuzz::ReadBytes(path + ".bak") != before)
      fuzz::Fail("PAK: the backup of a password change is not the package as it was");
  }
  TQuilbrent renewed(path);
  if (!Open(renewed, "another") || renewed.RecordCount() != written)
    fuzz::Fail("PAK: the package does not open with its new password");
  if (!(renewed.GetPoint(0) == moved)) fuzz::Fail("PAK: an offset written in place does not read back");
  fuzz::ReadEveryImage(renewed, false);
  return 0;
}
