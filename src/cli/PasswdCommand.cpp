// ombrelia-cli passwd FILE [--password OLD] [--new NEW] [--backup]: a
// package's password changed, and the password list's entry of the package
// with it.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/LibraryAccess.h"
#include "cli/PasswordPrompt.h"
#include "core/AppDir.h"
#include "core/FileStream.h"
#include "core/StringUtil.h"
#include "formats/LibraryFactory.h"
#include "formats/PakPasswordList.h"
#include "formats/Quilbrent.h"
#include "transfers/Transfer.h"

namespace ombrelia::cli {
namespace {

namespace fs = std::filesystem;

struct PasswdOptions {
  std::string file;
  std::optional<std::string> newPassword;
  bool backup = false;
  PackageOptions package;  // --password is the current password
};

PasswdOptions ParsePasswd(const Args& args) {
  PasswdOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (o.package.Take(args, i)) continue;
    if (arg == "--new") {
      if (i + 1 >= args.size()) throw UsageError("passwd: --new needs a value");
      o.newPassword = args[++i];
    } else if (arg == "--backup") {
      o.backup = true;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("passwd: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 1) throw UsageError("passwd: give one package FILE");
  if (!o.newPassword && !CanPrompt())
    throw UsageError("passwd: --new is missing and there is no terminal to ask for the new password on");
  o.file = paths[0];
  return o;
}

// The file-name part of a listed name (the launcher writes Windows paths).
std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// After a refused backup the ".bak" file may hold a part of the package: it is
// removed unless it is a whole copy.
void RemoveIncompleteBackup(const std::string& package) {
  const std::string backup = package + ".bak";
  std::error_code ec;
  if (!fs::is_regular_file(backup, ec)) return;
  try {
    if (ReadWholeFile(backup) == ReadWholeFile(package)) return;
  } catch (const std::exception&) {
  }
  fs::remove(backup, ec);
}

}  // namespace

void PrintPasswdHelp() {
  std::printf(
      "usage: ombrelia-cli passwd FILE [--password OLD] [--new NEW] [--backup]\n"
      "\n"
      "Changes the password of the package FILE: its headers are enciphered anew and\n"
      "the file is rewritten beside itself and renamed when complete. The first entry\n"
      "of the password list whose file name (without folders, ignoring case) is the\n"
      "package's takes the new password; without such an entry the list is left as\n"
      "it is.\n"
      "  --new NEW          the new password; empty for the default password; without\n"
      "                     it the new password is asked twice on the terminal\n"
      "  --backup           copy the package to FILE.bak first; when the copy cannot\n"
      "                     be made nothing is changed\n"
      "%s",
      PackageOptionsHelp());
}

int RunPasswd(const Args& args) {
  const PasswdOptions o = ParsePasswd(args);
  std::error_code ec;
  if (!fs::is_regular_file(o.file, ec)) throw CommandError(o.file + ": no such package file");
  TImageType type;
  try {
    type = DetectImageType(o.file);
  } catch (const std::exception& e) {
    throw CommandError(o.file + ": " + e.what());
  }
  if (type != t_Quilbrent) throw CommandError(o.file + ": not a package (only packages have a password)");
  auto library = OpenForReading(o.file, o.package);
  auto* package = dynamic_cast<TQuilbrent*>(library.get());
  if (!package) throw CommandError(o.file + ": not a package (only packages have a password)");
  if (!package->IsWritable()) throw CommandError(NotWritableError(*package));

  std::string newPassword;
  if (o.newPassword) {
    newPassword = *o.newPassword;
  } else {
    bool mismatch = false;
    const auto typed =
        PromptNewPassword("New password for " + o.file + " (empty: the default password): ", mismatch);
    if (!typed)
      throw CommandError(o.file + (mismatch ? ": the two new passwords differ; the password was not changed"
                                            : ": no new password given; the password was not changed"));
    newPassword = *typed;
  }

  const TOmbreliaSettings settings = o.package.Settings();
  try {
    if (!package->ChangePassword(newPassword, o.backup)) {
      if (o.backup) {
        RemoveIncompleteBackup(o.file);
        throw CommandError(o.file + ": the backup " + o.file + ".bak could not be written; the password was not changed");
      }
      throw CommandError(o.file + ": the password was not changed");
    }
  } catch (const CommandError&) {
    throw;
  } catch (const std::exception& e) {
    throw CommandError(o.file + ": the password was not changed: " + e.what());
  }
  std::printf("%s: password changed%s\n", o.file.c_str(), o.backup ? (" (backup " + o.file + ".bak)").c_str() : "");

  // The list keeps the password the package now has.
  const fs::path listPath = o.package.PakListPath();
  TPakPasswordList list(ProgramFolder(), settings.Secrets.DefaultPassword, settings.CodePage);
  try {
    list.LoadPakPasswords(listPath.string());
  } catch (const std::exception& e) {
    throw CommandError(listPath.string() + ": the password list could not be read to update it: " + e.what());
  }
  const std::string name = NamePart(o.file);
  for (TPakPassword& entry : list.Entries()) {
    if (!SameText(NamePart(entry.sFileName), name)) continue;
    entry.sPassWord = newPassword.empty() ? settings.Secrets.DefaultPassword : newPassword;
    if (!list.SavePakPasswords(listPath))
      throw CommandError(listPath.string() + ": the password list could not be written (the package has the new password)");
    std::printf("%s: entry %s updated\n", listPath.string().c_str(), entry.sFileName.c_str());
    break;
  }
  return kExitOk;
}

}  // namespace ombrelia::cli
