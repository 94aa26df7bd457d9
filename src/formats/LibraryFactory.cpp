#include "formats/LibraryFactory.h"

#include "core/FileStream.h"
#include "core/StringUtil.h"
#include "formats/PakPasswordList.h"
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wis.h"
#include "formats/Wzl.h"

namespace ombrelia {

TImageType DetectImageType(const std::string& fileName) {
  const std::string ext = ExtractFileExt(fileName);
  if (SameText(ext, ".Wis")) return t_Wis;
  if (SameText(ext, ".Wzl")) return t_Wzl;
  if (SameText(ext, ".Pak")) {
    TFileStream file(fileName, TOpenMode::Read);
    uint8_t first[13] = {};
    const size_t got = file.ReadAt(0, first, sizeof first);
    return PackageVersionOf(first, got) ? t_Quilbrent : t_Wil;
  }
  return t_Wil;
}

std::unique_ptr<TGameImages> CreateLibrary(TImageType type, const std::string& fileName,
                                           const TOmbreliaSettings& settings) {
  std::unique_ptr<TGameImages> library;
  switch (type) {
    case t_Wil: library = std::make_unique<TWil>(fileName); break;
    case t_Wis: library = std::make_unique<TWis>(fileName); break;
    case t_Wzl: library = std::make_unique<TWzl>(fileName); break;
    case t_Quilbrent: library = std::make_unique<TQuilbrent>(fileName, settings.Secrets, settings.CodePage); break;
  }
  if (library) library->SetMaxImageBytes(settings.MaxImageBytes);
  return library;
}

namespace {

// The password rounds of a package; false when the user cancelled.
bool AcceptPassword(TQuilbrent& pak, const std::string& fileName, const TOpenOptions& options) {
  if (!pak.HoldsPasswordCheck())
    throw EFileError("\"" + fileName + "\" is damaged or not a package: its header holds no password check");
  std::string password = options.passwords ? options.passwords->GetPakPassword(fileName) : std::string();
  if (password.empty()) {
    if (!options.prompt) return false;
    auto answer = options.prompt->AskPassword(fileName, password, false);
    if (!answer) return false;
    password = answer->empty() ? options.settings.Secrets.DefaultPassword : *answer;
  }
  for (;;) {
    pak.InputPassWord(password);
    if (pak.CheckPassword()) return true;
    if (!options.prompt) return false;
    auto answer = options.prompt->AskPassword(fileName, password, true);
    if (!answer) return false;
    password = *answer;  // taken as typed, even when empty
  }
}

}  // namespace

std::unique_ptr<TGameImages> OpenLibrary(const std::string& fileName, const TOpenOptions& options) {
  // A replacement killed after the old file was moved aside, before the new
  // one took its name, left the library under the aside name.
  RestoreMovedAside(fileName);
  auto library = CreateLibrary(DetectImageType(fileName), fileName, options.settings);
  if (!library) return nullptr;
  if (auto* pak = dynamic_cast<TQuilbrent*>(library.get())) {
    if (!AcceptPassword(*pak, fileName, options)) return nullptr;
  }
  library->FOnBeginRead = options.onBeginRead;
  library->FOnRead = options.onRead;
  library->FOnEndRead = options.onEndRead;
  library->SetProgress(options.progress);
  library->Initialize();
  library->SetProgress(nullptr);
  // What a save that was killed left beside the files (its temporary
  // files; a save running now in another program keeps its own).
  for (const auto& file : library->OpenedFiles()) RemoveStaleTemporaryFiles(file);
  return library;
}

}  // namespace ombrelia
