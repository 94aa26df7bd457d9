// ombrelia-cli passwords (list [--show] | add FILE [--password P] | remove
// FILE): the entries of the password list, Pak.txt in the program's folder
// or the file of --pak-list.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/LibraryAccess.h"
#include "cli/PasswordFile.h"
#include "cli/PasswordPrompt.h"
#include "core/AppDir.h"
#include "formats/PakPasswordList.h"
#include "transfers/PasswordListRules.h"

namespace ombrelia::cli {
namespace {

namespace fs = std::filesystem;

enum class Action { List, Add, Remove };

struct PasswordsOptions {
  Action action = Action::List;
  std::string name;  // add, remove: the entry's file name as written in the list
  bool show = false;
  PackageOptions package;  // --password is the entry's password for add
};

// Options may stand anywhere among the words. The first free word is the action and the second its
// FILE. The checks after the loop cover --show or --password given before the action.
PasswordsOptions ParsePasswords(const Args& args) {
  PasswordsOptions o;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (o.package.Take(args, i)) continue;
    if (arg == "--show") {
      o.show = true;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("passwords: unknown option " + arg);
    } else {
      words.push_back(arg);
    }
  }
  if (words.empty()) throw UsageError("passwords: give list, add FILE or remove FILE");
  const std::string& action = words[0];
  if (action == "list") {
    o.action = Action::List;
    if (words.size() != 1) throw UsageError("passwords list takes no FILE");
  } else if (action == "add" || action == "remove") {
    o.action = action == "add" ? Action::Add : Action::Remove;
    if (words.size() != 2) throw UsageError("passwords " + action + ": give one FILE");
    o.name = words[1];
  } else {
    throw UsageError("passwords: unknown action \"" + action + "\" (list, add or remove)");
  }
  if (o.show && o.action != Action::List) throw UsageError("passwords: --show applies to list only");
  // A password given for list or remove would be silently unused, so it is refused as a usage
  // error.
  if (o.package.password && o.action != Action::Add)
    throw UsageError("passwords: --password and --password-file apply to add only");
  return o;
}

}  // namespace

int RunPasswords(const Args& args) {
  const PasswordsOptions o = ParsePasswords(args);
  const TOmbreliaSettings settings = o.package.Settings();
  const fs::path path = o.package.PakListPath();
  const std::string file = path.string();
  std::error_code ec;
  // The std::error_code overload does not throw, so a path that cannot be examined counts as
  // missing.
  const bool exists = fs::exists(path, ec);
  // A missing list named by --pak-list is an error for list and remove, but add creates it. A
  // missing default Pak.txt is still handed to LoadPakPasswords below.
  if (!exists && !o.package.pakList.empty() && o.action != Action::Add)
    throw CommandError(file + ": no such password list");
  if (exists && !fs::is_regular_file(path, ec)) throw CommandError(file + ": not a password list file");

  TPakPasswordList list(ProgramFolder(), settings.Secrets.DefaultPassword, settings.CodePage);
  // For add with a missing --pak-list file, loading is skipped and the list starts empty, so the
  // written file holds only the new entry.
  if (exists || o.package.pakList.empty()) {
    try {
      list.LoadPakPasswords(file);
    } catch (const std::exception& e) {
      throw CommandError(file + ": " + e.what());
    }
  }
  auto& entries = list.Entries();

  switch (o.action) {
    case Action::List:
      for (const TPakPassword& e : entries)
        std::printf("%s\t%s\n", e.sFileName.c_str(), o.show ? e.sPassWord.c_str() : "******");
      return kExitOk;
    case Action::Add: {
      // The name is checked before the prompt, so a name that cannot stand in the list costs no
      // typing.
      if (!FitsPasswordListName(o.name))
        throw UsageError("passwords add: \"" + o.name +
                         "\" cannot stand in the list (no |, control characters, blanks at the ends or leading 1)");
      std::string password;
      if (o.package.password) {
        password = *o.package.password;
      } else if (CanPrompt()) {
        bool mismatch = false;
        const auto typed = PromptNewPassword("Password for " + o.name + " (empty: the default password): ", mismatch);
        if (!typed)
          throw CommandError(file + (mismatch ? ": the two passwords differ; the list was not changed"
                                              : ": no password given; the list was not changed"));
        password = *typed;
      } else {
        throw UsageError("passwords add: --password is missing and there is no terminal to ask on");
      }
      // The password is checked whichever way it came, from the option or typed at the prompt,
      // before the list is touched.
      if (!FitsPasswordListPassword(password))
        throw UsageError("passwords add: the password cannot stand in the list (no |, control characters or blanks at the ends)");
      WarnOutsideCodePage(password, settings.CodePage);
      // The returned flag chooses the printed word: true prints "updated", false prints "added".
      const bool update = SetPasswordListEntry(list, o.name, password, settings.Secrets.DefaultPassword);
      if (!list.SavePakPasswords(path)) throw CommandError(file + ": the password list could not be written");
      std::printf("%s %s in %s\n", update ? "updated" : "added", o.name.c_str(), file.c_str());
      return kExitOk;
    }
    case Action::Remove: {
      // The count of removed entries decides the result. Zero means no entry had that name, and
      // then the file is left unwritten.
      const size_t removed = RemovePasswordListEntries(list, o.name);
      if (removed == 0) throw CommandError(file + ": no entry " + o.name);
      if (!list.SavePakPasswords(path)) throw CommandError(file + ": the password list could not be written");
      std::printf("removed %s from %s\n", o.name.c_str(), file.c_str());
      return kExitOk;
    }
  }
  // Every case above returns, so this line is reached only for a value outside the three actions.
  return kExitOk;
}

}  // namespace ombrelia::cli
