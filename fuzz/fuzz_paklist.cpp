// The password list file "Pak.txt" in the program's folder; the same bytes
// are also read as the settings file.
#include "FuzzSupport.h"
#include "formats/PakPasswordList.h"
#include "formats/Settings.h"

using namespace ombrelia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto folder = fuzz::FreshFolder();
  // The same bytes are written to both files, so each input is parsed both as the password list
  // and as the settings file.
  fuzz::WriteBytes(folder / kPakListFileName, {data, size});
  fuzz::WriteBytes(folder / kSettingsFileName, {data, size});

  TPakPasswordList list(folder);
  fuzz::Guarded([&] { list.LoadPakPasswords(); });
  for (const TPakPassword& entry : list.Entries()) {
    // Whatever the bytes hold, the loader may keep an entry only if it has both a file name and a
    // password.
    if (entry.sFileName.empty() || entry.sPassWord.empty()) fuzz::Fail("Pak.txt: an entry without name or password");
    (void)list.GetPakPassword(entry.sFileName);
  }
  (void)list.GetPakPassword("Data/fuzz.Pak");
  // Any loaded list, even an empty one, must be savable.
  if (!list.SavePakPasswords(folder / "Saved.txt")) fuzz::Fail("Pak.txt: the list cannot be saved");
  TPakPasswordList saved(folder);
  // The saved file is reloaded from its explicit path by a second list.
  fuzz::Guarded([&] { saved.LoadPakPasswords((folder / "Saved.txt").string()); });

  fuzz::Guarded([&] {
    const TOmbreliaSettings settings = LoadSettings(folder / kSettingsFileName);
    // Settings parsed from these bytes must never contain package values that SecretsUsable
    // rejects.
    if (!SecretsUsable(settings.Secrets)) fuzz::Fail("Settings.ini: unusable package values were taken");
  });
  return 0;
}
