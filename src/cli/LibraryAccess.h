// Opening libraries from the command line: the settings file, the password
// list and the package password options shared by every command.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "core/GameImages.h"
#include "formats/Settings.h"

namespace ombrelia::cli {

// --password P (or --password-file FILE), --pak-list FILE, --settings FILE.
struct PackageOptions {
  std::optional<std::string> password;
  bool passwordFromStdin = false;  // --password-file -
  std::string pakList;
  std::string settingsFile;

  // Takes the option at args[i] (and its value) when it is one of these;
  // returns false for any other argument.
  bool Take(const Args& args, size_t& i);
  // The settings of --settings (CommandError when that file does not exist),
  // else of Settings.ini in the program's folder (defaults when it is missing).
  TOmbreliaSettings Settings() const;
  // --pak-list, else Pak.txt in the program's folder.
  std::filesystem::path PakListPath() const;
};

// The arguments of the commands that only read (info, list, diff): the
// package options, --json and the other arguments in their order. Raises
// UsageError naming the command for any other option.
struct ReadingArgs {
  std::vector<std::string> paths;
  bool json = false;
  PackageOptions package;
};
ReadingArgs ParseReadingArgs(const Args& args, const char* command);

// Opens a library of any format for reading. A package's password comes from
// --password, else the password list, else a prompt on the terminal (without
// echo), else the default password. Raises
// CommandError naming the file and the cause (missing, unreadable, wrong
// password).
std::unique_ptr<TGameImages> OpenForReading(const std::string& file, const PackageOptions& options);

}  // namespace ombrelia::cli
