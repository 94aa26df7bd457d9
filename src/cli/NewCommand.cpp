// ombrelia-cli new FILE --kind wil|wzl|pak [--depth D] [--password P] [--force]:
// a new, empty library.
#include <cstdio>
#include <optional>

#include "cli/Commands.h"
#include "cli/PasswordFile.h"
#include "cli/TransferArgs.h"
#include "transfers/NewLibrary.h"

namespace ombrelia::cli {
namespace {

struct NewOptions {
  std::string file;
  std::optional<TNewLibraryKind> kind;
  std::optional<int> depth;
  bool force = false;
  PackageOptions package;  // --password is the new package's; --settings applies
};

// Options may come before or after FILE. The value lambda moves i past an option's value, so the
// loop never takes that value for a path.
NewOptions ParseNew(const Args& args) {
  NewOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("new: " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "--kind") {
      const std::string& kind = value();
      if (kind == "wil") o.kind = nkWil;
      else if (kind == "wzl") o.kind = nkWzl;
      else if (kind == "pak") o.kind = nkPak;
      else throw UsageError("new: --kind must be wil, wzl or pak, not \"" + kind + "\"");
    } else if (arg == "--depth") {
      const std::string& depth = value();
      // The depth is checked against the exact strings before std::stoi, so stoi never sees text
      // it cannot convert; "08" or "16bit" are refused here.
      if (depth != "8" && depth != "16" && depth != "24" && depth != "32")
        throw UsageError("new: --depth must be 8, 16, 24 or 32, not \"" + depth + "\"");
      // Stored as a number only after it matched one of the four accepted values.
      o.depth = std::stoi(depth);
    } else if (arg == "--force") {
      o.force = true;
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("new: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 1) throw UsageError("new: give one FILE");
  if (!o.kind) throw UsageError("new: --kind is missing");
  // These checks come after the loop because --kind may follow --depth or --password on the
  // command line.
  if (o.depth && *o.kind != nkWil) throw UsageError("new: --depth applies to WIL libraries only");
  if (o.package.password && *o.kind != nkPak)
    throw UsageError("new: --password and --password-file apply to packages only");
  o.file = paths[0];
  return o;
}

}  // namespace

int RunNew(const Args& args) {
  const NewOptions o = ParseNew(args);
  const TOmbreliaSettings settings = o.package.Settings();
  if (o.package.password) WarnOutsideCodePage(*o.package.password, settings.CodePage);
  bool declined = false;
  // The callback is asked whether an existing file may be replaced. Without --force, !(declined =
  // true) records the refusal and returns false, so declined separates that failure from the
  // others. Without --depth the depth passed is 8.
  const TTransferResult r =
      CreateNewLibrary(*o.kind, o.file, o.depth.value_or(8), o.package.password.value_or(""), settings,
                       [&](const std::string&, const std::string&) { return o.force || !(declined = true); });
  // Only the refusal gets the hint about --force; any other failure goes through ThrowUnlessOk.
  if (declined) throw CommandError(r.error + " (--force replaces it)");
  ThrowUnlessOk(r, o.file + ": the library was not created");
  std::printf("created %s\n", o.file.c_str());
  return kExitOk;
}

}  // namespace ombrelia::cli
