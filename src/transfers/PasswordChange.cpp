/*
 * Changes the password of an open package and then updates the password list in memory. The
 * library must be a writable package. Any failure returns before the list is touched, and a failed
 * backup copy that is not whole is removed.
 */
#include "transfers/PasswordChange.h"

#include <filesystem>

#include "core/FileStream.h"
#include "formats/Quilbrent.h"
#include "transfers/PasswordListRules.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;

// After a refused backup the ".bak" file may hold a part of the package: it
// is removed unless it is a whole copy.
void RemoveIncompleteBackup(const std::string& package) {
  const std::string backup = package + ".bak";
  std::error_code ec;
  // No backup file: nothing was written, so nothing to remove.
  if (!fs::is_regular_file(backup, ec)) return;
  try {
    // A read failure falls through to removal, since the copy cannot be shown to be whole.
    if (ReadWholeFile(backup) == ReadWholeFile(package)) return;
  } catch (const std::exception&) {
  }
  fs::remove(backup, ec);
}

}  // namespace

TPasswordChangeResult ChangePackagePassword(TGameImages& library, const TPasswordChange& change,
                                            TPakPasswordList* list, IProgress* progress) {
  TPasswordChangeResult r;
  const std::string& file = library.FileName();
  // Only packages carry a password; every other format is refused here.
  auto* found = dynamic_cast<TQuilbrent*>(&library);
  if (!found) {
    r.error = file + ": not a package (only packages have a password)";
    return r;
  }
  TQuilbrent& package = *found;
  if (!package.IsWritable()) {
    r.error = NotWritableError(package);
    return r;
  }
  // Checked before anything is written, so a cancel at this point changes nothing.
  if (progress && progress->Cancelled()) {
    SetCancelled(r, file);
    return r;
  }
  try {
    TLibraryProgress lent(package, progress);
    if (!package.ChangePassword(change.newPassword, change.backup)) {
      if (change.backup) {
        RemoveIncompleteBackup(file);
        r.error = file + ": the backup " + file + ".bak could not be written; the password was not changed";
      } else {
        r.error = file + ": the password was not changed";
      }
      return r;
    }
  } catch (const ECancelled&) {
    SetCancelled(r, file);
    return r;
  } catch (const std::exception& e) {
    r.error = file + ": the password was not changed: " + e.what();
    return r;
  }
  // Reached only after a successful change, so a failed change never alters the list.
  if (list) {
    r.entry = FindPasswordListEntry(*list, file);
    if (r.entry >= 0)
      list->Entries()[size_t(r.entry)].sPassWord =
          change.newPassword.empty() ? change.defaultPassword : change.newPassword;
  }
  r.ok = true;
  r.done = 1;
  r.message = msg::kPasswordChanged;
  return r;
}

}  // namespace ombrelia
