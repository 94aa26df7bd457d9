// ombrelia-cli passwd FILE [--password OLD] [--new NEW] [--backup]: a
// package's password changed, and the password list's entry of the package
// with it.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/LibraryAccess.h"
#include "cli/PasswordFile.h"
#include "cli/PasswordPrompt.h"
#include "cli/TransferArgs.h"
#include "core/AppDir.h"
#include "formats/LibraryFactory.h"
#include "formats/PakPasswordList.h"
#include "transfers/PasswordChange.h"

namespace ombrelia::cli {
namespace {

namespace fs = std::filesystem;

struct PasswdOptions {
  std::string file;
  std::optional<std::string> newPassword;
  bool backup = false;
  PackageOptions package;  // --password is the current password
};

// Package options are taken first, so --password and --password-file name the current password.
// --new and --new-password-file both fill newPassword and only one may be given. A new password
// file is read during parsing, so a bad one stops the command before the package is opened.
PasswdOptions ParsePasswd(const Args& args) {
  PasswdOptions o;
  std::vector<std::string> paths;
  bool newFromStdin = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (o.package.Take(args, i)) continue;
    if (arg == "--new" || arg == "--new-password-file") {
      if (i + 1 >= args.size()) throw UsageError("passwd: " + arg + " needs a value");
      if (o.newPassword) throw UsageError("passwd: give only one of --new and --new-password-file");
      const std::string& value = args[++i];
      if (arg == "--new") {
        o.newPassword = value;
      } else {
        // This remembers "-" so the check after the loop can refuse two options that would both
        // take their line from standard input.
        newFromStdin = value == "-";
        o.newPassword = ReadPasswordFile(value, "passwd: " + arg);
      }
    } else if (arg == "--backup") {
      o.backup = true;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("passwd: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 1) throw UsageError("passwd: give one package FILE");
  if (newFromStdin && o.package.passwordFromStdin)
    throw UsageError("passwd: only one of --password-file and --new-password-file can read standard input");
  // Without --new the new password is asked on the terminal later. The check is done here so that
  // a script with no terminal fails with a usage error before anything is opened.
  if (!o.newPassword && !CanPrompt())
    throw UsageError("passwd: --new is missing and there is no terminal to ask for the new password on");
  o.file = paths[0];
  return o;
}

}  // namespace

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
  // The type is detected from the file before opening, so a file that is not a package is refused
  // without asking for a password. The opened library is checked again with TakesPassword.
  if (type != t_Quilbrent) throw CommandError(o.file + ": not a package (only packages have a password)");
  auto library = OpenForReading(o.file, o.package);
  if (!library->TakesPassword()) throw CommandError(o.file + ": not a package (only packages have a password)");
  // Writability is checked before the prompt, so no one types a new password that could not be
  // applied.
  if (!library->IsWritable()) throw CommandError(NotWritableError(*library));

  std::string newPassword;
  if (o.newPassword) {
    newPassword = *o.newPassword;
  } else {
    bool mismatch = false;
    // An empty answer is accepted and means the default password. End of input, or two answers
    // that differ, give no password, and mismatch tells which of the two happened.
    const auto typed =
        PromptNewPassword("New password for " + o.file + " (empty: the default password): ", mismatch);
    if (!typed)
      throw CommandError(o.file + (mismatch ? ": the two new passwords differ; the password was not changed"
                                            : ": no new password given; the password was not changed"));
    newPassword = *typed;
  }

  const TOmbreliaSettings settings = o.package.Settings();
  WarnOutsideCodePage(newPassword, settings.CodePage);
  // The list is read before the change, so that a list that cannot be read
  // stops the command while nothing has changed yet.
  const fs::path listPath = o.package.PakListPath();
  TPakPasswordList list(ProgramFolder(), settings.Secrets.DefaultPassword, settings.CodePage);
  try {
    list.LoadPakPasswords(listPath.string());
  } catch (const std::exception& e) {
    throw CommandError(listPath.string() + ": the password list could not be read to update it: " + e.what() +
                       "; the password was not changed");
  }

  TPasswordChange change;
  change.newPassword = newPassword;
  change.backup = o.backup;
  change.defaultPassword = settings.Secrets.DefaultPassword;
  BarProgress progress("passwd");
  // The loaded list is passed in so that the change can update the package's entry in it. Only a
  // non-negative r.entry leads to the list being saved.
  const TPasswordChangeResult r = ChangePackagePassword(*library, change, &list, &progress);
  // The bar's line is ended before ThrowUnlessOk, so an error message starts on a line of its own.
  progress.Finish();
  ThrowUnlessOk(r, o.file + ": the password was not changed");
  // The backup name shown is built here as FILE plus ".bak".
  std::printf("%s: password changed%s\n", o.file.c_str(), o.backup ? (" (backup " + o.file + ".bak)").c_str() : "");

  // The list keeps the password the package now has.
  if (r.entry >= 0) {
    // The list is saved only after the package has been changed. A failed save therefore reports
    // that the package already has the new password.
    if (!list.SavePakPasswords(listPath))
      throw CommandError(listPath.string() + ": the password list could not be written (the package has the new password)");
    std::printf("%s: entry %s updated\n", listPath.string().c_str(), list.Entries()[size_t(r.entry)].sFileName.c_str());
  }
  return kExitOk;
}

}  // namespace ombrelia::cli
