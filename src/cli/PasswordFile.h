// Passwords given in files, so that scripts keep them out of the process
// list (which every local user can read, with every --password P in it).
#pragma once

#include <string>

namespace ombrelia::cli {

// The first line of file, without its line end ("\n" or "\r\n"); "-" reads
// standard input. option names the option in errors. Raises UsageError (exit
// 2, before anything is opened) for a file that does not exist or cannot be
// read, and for an empty first line: a password from a file is never the
// empty one (leave the option out for the default password).
std::string ReadPasswordFile(const std::string& file, const std::string& option);

// Prints one warning line on standard error when the password holds
// characters that the legacy code page cannot hold: the key is then made from
// its UTF-8 bytes, which opens the package here again, but other programs
// may not open it with that password.
void WarnOutsideCodePage(const std::string& password, const std::string& codePage);

}  // namespace ombrelia::cli
