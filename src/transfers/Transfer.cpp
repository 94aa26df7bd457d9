/*
 * Builds the shared error texts for a library that refuses edits and for a cancelled command.
 */
#include "transfers/Transfer.h"

namespace ombrelia {

std::string NotWritableError(const TGameImages& library) {
  std::string cause;
  // WIS is tested first, so a WIS library gets that cause even when it is not open.
  if (library.ImageType() == t_Wis)
    cause = "WIS libraries cannot be edited";
  else if (!library.Initialized())
    cause = "the library is not open";
  else
    cause = "the library cannot be written (its index file is missing or the package is locked)";
  return library.FileName() + ": " + cause;
}

void SetCancelled(TTransferResult& r, const std::string& what) {
  r.ok = false;
  r.cancelled = true;
  // Clearing the message means the front end shows no message box for a cancel.
  r.message.clear();
  r.error = what + ": cancelled; its files are as they were before the command";
}

}  // namespace ombrelia
