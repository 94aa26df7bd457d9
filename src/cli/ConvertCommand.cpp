// ombrelia-cli convert --kind K [--compress] [--password P] SOURCE TARGET:
// one library file into another format, or every source file of a folder
// into a target folder.
#include <cstdio>
#include <filesystem>

#include "cli/Commands.h"
#include "cli/LibraryAccess.h"
#include "cli/Progress.h"
#include "transfers/ConvertLibrary.h"

namespace ombrelia::cli {
namespace {

namespace fs = std::filesystem;

struct ConvertOptions {
  TConvertKind kind = ckWzlToPak;
  bool kindGiven = false;
  bool compress = false;
  PackageOptions package;  // --password is the new package's password; --settings applies
  std::string source, target;
};

TConvertKind ParseKind(const std::string& text) {
  if (text == "wil-pak") return ckWilToPak;
  if (text == "wis-pak") return ckWisToPak;
  if (text == "wzl-pak") return ckWzlToPak;
  if (text == "wil-wzl") return ckWilToWzl;
  throw UsageError("convert: --kind must be wil-pak, wis-pak, wzl-pak or wil-wzl, not \"" + text + "\"");
}

ConvertOptions ParseConvert(const Args& args) {
  ConvertOptions o;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--kind") {
      if (i + 1 >= args.size()) throw UsageError("convert: --kind needs a value");
      o.kind = ParseKind(args[++i]);
      o.kindGiven = true;
    } else if (arg == "--compress") {
      o.compress = true;
    } else if (o.package.Take(args, i)) {
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("convert: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (!o.kindGiven) throw UsageError("convert: --kind is missing");
  if (paths.size() != 2) throw UsageError("convert: give SOURCE and TARGET");
  o.source = paths[0];
  o.target = paths[1];
  return o;
}

}  // namespace

void PrintConvertHelp() {
  std::printf(
      "usage: ombrelia-cli convert --kind KIND [--compress] [--password P] SOURCE TARGET\n"
      "\n"
      "Converts a library file into a new library of another format. SOURCE may be a\n"
      "folder: every source file of the kind in it is converted into the folder TARGET\n"
      "(created when missing), each named after its source (Hum.wil -> Hum.Pak).\n"
      "  --kind KIND        wil-pak, wis-pak, wzl-pak (into a package) or wil-wzl\n"
      "  --compress         compress the package images (zlib)\n"
      "  --password P       the new package's password (default: the default password)\n"
      "  --settings FILE    the settings file to use instead of Settings.ini in the program's folder\n");
}

int RunConvert(const Args& args) {
  const ConvertOptions o = ParseConvert(args);
  const TOmbreliaSettings settings = o.package.Settings();
  const std::string password = o.package.password.value_or("");
  const uint8_t btEncr0 = o.compress ? 1 : 0;
  std::error_code ec;

  std::vector<std::pair<std::string, std::string>> jobs;
  if (fs::is_directory(o.source, ec)) {
    fs::create_directories(o.target, ec);
    if (!fs::is_directory(o.target, ec)) throw CommandError(o.target + ": cannot make the target folder");
    for (const std::string& file : FindSourceFiles(o.source, o.kind))
      jobs.emplace_back(file, ConvertTargetName(o.target, file, o.kind));
  } else {
    if (!fs::is_regular_file(o.source, ec)) throw CommandError(o.source + ": no such library file or folder");
    const std::string target =
        fs::is_directory(o.target, ec) ? ConvertTargetName(o.target, o.source, o.kind) : o.target;
    if (fs::exists(target, ec) && fs::equivalent(o.source, target, ec))
      throw CommandError(target + ": the target is the source itself");
    jobs.emplace_back(o.source, target);
  }

  ProgressBar bar;
  size_t converted = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const auto& [source, target] = jobs[i];
    const std::string counter = std::to_string(i + 1) + "/" + std::to_string(jobs.size()) + " ";
    try {
      if (!ConvertFile(source, target, password, o.kind, btEncr0, settings,
                       [&](const std::string& name, int done, int total) { bar.Update(counter + name, done, total); }))
        throw CommandError(source + ": no such library file");
      ++converted;
    } catch (const CommandError&) {
      bar.Finish();
      throw;
    } catch (const std::exception& e) {
      bar.Finish();
      throw CommandError(source + ": " + e.what());
    }
    bar.Finish();
    std::printf("%s -> %s\n", source.c_str(), target.c_str());
  }
  std::printf("%zu of %zu files converted\n", converted, jobs.size());
  return kExitOk;
}

}  // namespace ombrelia::cli
