/*
 * Opens libraries for the command line and reads the package options they share.
 * PackageOptions::Take consumes --password, --password-file, --pak-list and --settings inside any
 * command's argument loop. OpenForReading then loads the settings, builds a password list unless a
 * password was given, and opens the library with a terminal prompt as fallback and an
 * interrupt-aware progress. Failures come out as CommandError naming the file, except a cancel,
 * which becomes InterruptedError.
 */
#include "cli/LibraryAccess.h"

#include "cli/PasswordFile.h"
#include "cli/PasswordPrompt.h"
#include "cli/Progress.h"

#include <filesystem>

#include "core/AppDir.h"
#include "formats/LibraryFactory.h"
#include "formats/PakPasswordList.h"

namespace ombrelia::cli {
namespace {

// Advances i past the value so the caller's loop does not see it as a path.
std::string ValueOf(const Args& args, size_t& i) {
  if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
  return args[++i];
}

// The password of a package: the one given with --password, else (when the
// password list has none) asked on the terminal without echo, else the
// default password. A refused password is asked again on a terminal, at most
// a few times; without a terminal, or with --password, it is an error.
class CliPasswordSource : public IPasswordSource {
public:
  explicit CliPasswordSource(std::optional<std::string> given) : m_Given(std::move(given)) {}
  std::optional<std::string> AskPassword(const std::string& fileName, const std::string&, bool retry) override {
    // A given password is offered once; if it is refused, the retry gets nothing, which ends the
    // attempt.
    if (m_Given) {
      if (retry) return std::nullopt;
      return m_Given;
    }
    // Without a terminal, the first ask answers with an empty string, which the prompt describes
    // as the default password; a retry fails.
    if (!CanPrompt()) return retry ? std::nullopt : std::optional<std::string>("");
    // Only retries are counted: the first prompt plus three retries, after which the next refusal
    // gives up.
    if (retry && ++m_nRetries > kMaxRetries) return std::nullopt;
    auto answer = PromptPassword((retry ? "Wrong password. " : "") + std::string("Password for ") + fileName +
                                 (retry ? ": " : " (empty: the default password): "));
    // No answer means the input ended, which OpenForReading reports as no password given.
    if (!answer) m_boCancelled = true;
    return answer;
  }
  // The input ended at a prompt.
  bool Cancelled() const { return m_boCancelled; }

private:
  bool m_boCancelled = false;
  static constexpr int kMaxRetries = 3;
  std::optional<std::string> m_Given;
  int m_nRetries = 0;
};

}  // namespace

bool PackageOptions::Take(const Args& args, size_t& i) {
  const std::string& arg = args[i];
  if (arg == "--password" || arg == "--password-file") {
    // Also refuses the same option given twice.
    if (password) throw UsageError("give only one of --password and --password-file");
    const std::string value = ValueOf(args, i);
    password = arg == "--password" ? value : ReadPasswordFile(value, arg);
    passwordFromStdin = arg == "--password-file" && value == "-";
  } else if (arg == "--pak-list") {
    pakList = ValueOf(args, i);
  } else if (arg == "--settings") {
    settingsFile = ValueOf(args, i);
  } else {
    // Not a package option, so the caller handles the argument.
    return false;
  }
  return true;
}

TOmbreliaSettings PackageOptions::Settings() const {
  // Without --settings, the settings file in the program folder is used; a file named with
  // --settings must exist.
  if (settingsFile.empty()) return LoadSettings(ProgramFolder() / kSettingsFileName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(settingsFile, ec))
    throw CommandError(settingsFile + ": no such settings file");
  return LoadSettings(settingsFile);
}

std::filesystem::path PackageOptions::PakListPath() const {
  return pakList.empty() ? ProgramFolder() / kPakListFileName : std::filesystem::path(pakList);
}

std::unique_ptr<TGameImages> OpenForReading(const std::string& file, const PackageOptions& options) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw CommandError(file + ": no such library file");
  TOpenOptions open;
  open.settings = options.Settings();
  TPakPasswordList list(ProgramFolder(), open.settings.Secrets.DefaultPassword, open.settings.CodePage);
  CliPasswordSource source(options.password);
  open.prompt = &source;
  std::unique_ptr<TGameImages> library;
  InterruptProgress interrupt;
  try {
    // The password list is consulted only when no password was given.
    if (!options.password) {
      if (!options.pakList.empty() && !std::filesystem::is_regular_file(options.pakList, ec))
        throw CommandError(file + ": the password list \"" + options.pakList + "\" does not exist");
      list.LoadPakPasswords(options.pakList);
      open.passwords = &list;
    }
    // Ctrl+C while reading surfaces as ECancelled through this progress.
    open.progress = &interrupt;
    library = OpenLibrary(file, open);
  } catch (const CommandError&) {
    // Rethrown unchanged so that the last handler, which prefixes the file name to any other
    // exception, does not catch it.
    throw;
  } catch (const ECancelled&) {
    throw InterruptedError(file + ": cancelled while it was read");
  } catch (const std::exception& e) {
    throw CommandError(file + ": " + e.what());
  }
  // No library here comes from the password step: the source tells a prompt whose input ended,
  // reported as no password given, apart from a refused password.
  if (!library)
    throw CommandError(file + (source.Cancelled() ? ": no password given" : ": wrong package password"));
  if (!library->Initialized()) throw CommandError(file + ": not a readable " + library->FormatName() + " library");
  return library;
}

ReadingArgs ParseReadingArgs(const Args& args, const char* command) {
  ReadingArgs r;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (r.package.Take(args, i)) continue;
    if (arg == "--json") {
      r.json = true;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError(std::string(command) + ": unknown option " + arg);
    } else {
      r.paths.push_back(arg);
    }
  }
  return r;
}

}  // namespace ombrelia::cli
