// Changing the password of an open package, and keeping the password list
// up to date with it.
#pragma once

#include <string>

#include "core/Progress.h"
#include "formats/PakPasswordList.h"
#include "core/GameImages.h"
#include "transfers/Transfer.h"

namespace ombrelia {

struct TPasswordChange {
  std::string newPassword;                    // empty: the default password
  bool backup = true;                         // "备份原文件": copy the package to FileName + ".bak" first
  std::string defaultPassword = "torvelink";  // of the settings, for an empty new password
};

struct TPasswordChangeResult : TTransferResult {
  int entry = -1;  // the list entry that took the new password; -1: none names the package
};

// Re-enciphers the package for the new password and writes it anew (after
// the backup copy when asked). Then, when list is given, the entry that
// names the package (FindPasswordListEntry) takes the new password in
// memory; saving the list is the caller's (the editor saves it after every
// change, the command line when an entry changed). ok with "修改完成！！！".
// Otherwise nothing has changed, neither the package nor its backup nor the
// list: not ok, no message, error naming the package and the cause (a backup
// that could not be written, a failed rewrite), or cancelled through the
// delegate. The delegate sees the package's images as the change goes
// through them and is asked before each whether to stop. A library that is
// not a package is refused the same way (error names it).
TPasswordChangeResult ChangePackagePassword(TGameImages& library, const TPasswordChange& change,
                                            TPakPasswordList* list = nullptr, IProgress* progress = nullptr);

}  // namespace ombrelia
