// Which library format a file is, and opening a library of any format: the
// object for its format, the password rounds of a package, Initialize.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/GameImages.h"
#include "formats/Settings.h"

namespace ombrelia {

class TPakPasswordList;

// The format of a library file. The extension decides, compared without
// case: ".Wis" WIS, ".Wzl" WZL, ".Pak" a package when its first bytes carry a
// package signature (otherwise WIL), anything else WIL. Raises EFileError when
// a ".Pak" file cannot be read for its signature.
TImageType DetectImageType(const std::string& fileName);

// A new, not yet initialised library of the given format for the file.
std::unique_ptr<TGameImages> CreateLibrary(TImageType type, const std::string& fileName,
                                           const TOmbreliaSettings& settings = {});

// Asked for a package password: the editor's prompt, the command line, tests.
class IPasswordSource {
public:
  virtual ~IPasswordSource() = default;
  // lastTried: the password tried before ("" the first time); retry: whether
  // that password was refused. Nothing: the user cancelled.
  virtual std::optional<std::string> AskPassword(const std::string& fileName, const std::string& lastTried,
                                                 bool retry) = 0;
};

struct TOpenOptions {
  TOmbreliaSettings settings;
  const TPakPasswordList* passwords = nullptr;  // looked up first
  IPasswordSource* prompt = nullptr;            // asked when the list has none, and after a wrong one
  // Progress of reading, attached before Initialize.
  TNotifyEvent onBeginRead, onRead, onEndRead;
  // The delegate of the opening (not owned): it sees every image read and
  // can stop the opening, which then raises ECancelled. It is detached when
  // OpenLibrary returns; later operations take their own (SetProgress).
  IProgress* progress = nullptr;
};

// Opens a library: the object of the detected format, for a package the
// password rounds (the listed password, else the prompt; an empty answer to
// the first prompt means the default password; a refused password asks
// again), then Initialize, and removes the temporary files a killed save
// of the library left beside its files. Nothing when a password prompt was cancelled (or
// there was no prompt to ask). A library that fails to initialise is still
// returned; its Initialized() tells. An opening stopped through
// options.progress raises ECancelled. A package whose header cannot take
// any password (damaged, or no package) raises EFileError before any
// password is asked.
std::unique_ptr<TGameImages> OpenLibrary(const std::string& fileName, const TOpenOptions& options);

}  // namespace ombrelia
