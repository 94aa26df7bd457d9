/*
 * Reads a password from the first line of a file or of standard input, and warns on standard error
 * when a password falls outside the configured code page. Every failure is a UsageError naming the
 * option, so a bad password file stops the command while its arguments are being parsed.
 */
#include "cli/PasswordFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/CliCommon.h"
#include "transfers/PasswordListRules.h"

namespace ombrelia::cli {

std::string ReadPasswordFile(const std::string& file, const std::string& option) {
  std::string line;
  if (file == "-") {
    if (!std::getline(std::cin, line)) throw UsageError(option + " -: standard input holds no password");
  } else {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) throw UsageError(option + " " + file + ": no such file");
    if (std::filesystem::is_directory(file, ec)) throw UsageError(option + " " + file + ": a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw UsageError(option + " " + file + ": the file cannot be read");
    // getline also fails on an empty file, so only bad() counts as a read error. An empty file
    // leaves line empty and reaches the empty-password error below.
    if (!std::getline(in, line) && in.bad()) throw UsageError(option + " " + file + ": the file cannot be read");
  }
  // getline has already dropped the '\n'; one trailing '\r' is removed as well, so "secret\r\n"
  // gives "secret".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty())
    throw UsageError(option + " " + file + ": no password in its first line (leave the option out for the default password)");
  return line;
}

void WarnOutsideCodePage(const std::string& password, const std::string& codePage) {
  if (!IsOutsideCodePage(password, codePage)) return;
  std::fprintf(stderr,
               "ombrelia-cli: warning: the password is outside the %s code page; it is kept as its UTF-8 bytes, "
               "which open the package here, but other programs may not open the package with it\n",
               codePage.c_str());
}

}  // namespace ombrelia::cli
