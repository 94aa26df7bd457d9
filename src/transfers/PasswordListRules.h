// What the package password list ("Pak.txt") can hold, and the edits both
// front ends make to it. A line of the list is "file name|password"; lines
// are trimmed of blanks and control characters when read, and a line that
// starts with the digit 1 is skipped, so a text that holds a "|", a control
// character or a blank at either end, or a file name that starts with 1,
// would not come back as it was written.
#pragma once

#include <cstddef>
#include <string>

#include "formats/PakPasswordList.h"

namespace ombrelia {

// Whether a file name comes back from the list as written: not empty, no "|",
// no control character, no blank at either end, not starting with 1.
bool FitsPasswordListName(const std::string& name);
// Whether a password comes back from the list as written: no "|", no control
// character, no blank at either end (empty stands for the default password).
bool FitsPasswordListPassword(const std::string& password);

// Sets the password of the entry named exactly name (the first one), or
// appends an entry; an empty password becomes defaultPassword. True when an
// entry was updated, false when one was added. The rules above are the
// caller's to check first.
bool SetPasswordListEntry(TPakPasswordList& list, const std::string& name, const std::string& password,
                          const std::string& defaultPassword);

// Removes every entry named exactly name; the number removed.
size_t RemovePasswordListEntries(TPakPasswordList& list, const std::string& name);

// The entry that stands for a package when its password changes: the first
// whose file-name part (after the last "/" or "\", as the launcher writes
// Windows paths) equals the package file's, without regard to case. -1 when
// none does.
int FindPasswordListEntry(const TPakPasswordList& list, const std::string& packageFile);

// Whether a password holds characters that the legacy code page cannot hold.
// Such a password makes the package key from its UTF-8 bytes, which opens
// the package here again with the same password, but other programs, which
// take the code page's bytes, may not open it.
bool IsOutsideCodePage(const std::string& password, const std::string& codePage);

}  // namespace ombrelia
