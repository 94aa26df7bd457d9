/*
 * Creates an empty library of the chosen kind. The files it will consist of are checked first, and
 * the user is asked once before anything existing is replaced. Then a library object of the
 * matching format is made and told to create its file. The outcome is returned as a
 * TTransferResult.
 */
#include "transfers/NewLibrary.h"

#include <filesystem>
#include <memory>

#include "core/FileStream.h"
#include "core/StringUtil.h"
#include "formats/LibraryFactory.h"
#include "formats/Wil.h"
#include "formats/Wzl.h"

namespace ombrelia {
namespace {

// The files a new library of the kind consists of.
std::vector<std::string> LibraryFiles(TNewLibraryKind kind, const std::string& fileName) {
  switch (kind) {
    case nkWil: return {fileName, TWil(fileName).IndexFileName()};
    // The WZL index name is taken from the format class, so this list matches the files CreateFile
    // will write.
    case nkWzl: return {fileName, TWzl(fileName).IndexFileName(true)};
    default: return {fileName};
  }
}

}  // namespace

const char* NewLibraryExtension(TNewLibraryKind kind) {
  switch (kind) {
    case nkWil: return ".Wil";
    case nkWzl: return ".Wzl";
    case nkPak: return ".Pak";
    default: return "";
  }
}

std::string ProposedLibraryName(const std::string& lastName, TNewLibraryKind kind) {
  // With no earlier name there is no folder or stem, only the extension.
  if (lastName.empty()) return NewLibraryExtension(kind);
  const std::filesystem::path last(lastName);
  // E.g. "lib/Old.Wil" with nkWzl gives "lib/Old.Wzl".
  return (last.parent_path() / (NameStem(last) + NewLibraryExtension(kind))).string();
}

TTransferResult CreateNewLibrary(TNewLibraryKind kind, const std::string& fileName, int bitCount,
                                 const std::string& password, const TOmbreliaSettings& settings,
                                 const TConfirmOverwrite& confirm) {
  TTransferResult r;
  if (kind == nkWis || fileName.empty()) {
    r.error = kind == nkWis ? "WIS libraries cannot be created" : "no file name given";
    return r;
  }
  std::error_code ec;
  for (const std::string& file : LibraryFiles(kind, fileName)) {
    // A library a killed rename left moved aside is there, not missing.
    RestoreMovedAside(file);
    if (!std::filesystem::exists(file, ec)) continue;
    // One yes answer covers all the kind's files; the loop stops at the first file that exists.
    if (!confirm || !confirm(kOverwriteQuestion, file)) {
      r.error = file + ": the file exists";
      return r;
    }
    break;
  }
  // Only WIL takes the chosen depth; WZL and packages are always made at 8 bits.
  const int bits = kind == nkWil ? bitCount : 8;
  std::unique_ptr<TGameImages> library;
  switch (kind) {
    case nkWil: library = CreateLibrary(t_Wil, fileName, settings); break;
    case nkWzl: library = CreateLibrary(t_Wzl, fileName, settings); break;
    default: library = CreateLibrary(t_Quilbrent, fileName, settings); break;
  }
  try {
    // The depth is checked before CreateFile, so CreateFile is never called with a depth TDIB
    // rejects.
    r.ok = TDIB::IsValidBitCount(bits) &&
           library->CreateFile(uint8_t(bits), password.empty() ? settings.Secrets.DefaultPassword : password);
    if (!r.ok) r.error = fileName + ": cannot create a library of " + std::to_string(bits) + " bits";
  } catch (const std::exception& e) {
    r.error = fileName + ": " + e.what();
  }
  // Set after the try, so a thrown error also gets the failure message.
  r.message = r.ok ? msg::kCreateOk : msg::kCreateFailed;
  return r;
}

}  // namespace ombrelia
