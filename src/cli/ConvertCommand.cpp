// ombrelia-cli convert --kind K [--compress] [--password P] SOURCE TARGET:
// one library file into another format, or every source file of a folder
// into a target folder.
#include <cstdio>
#include <filesystem>

#include "cli/Commands.h"
#include "cli/LibraryAccess.h"
#include "cli/PasswordFile.h"
#include "cli/TransferArgs.h"
#include "transfers/ConvertFolder.h"

namespace ombrelia::cli {
namespace {

namespace fs = std::filesystem;

// kind starts as ckWzlToPak only so that it has a value. ParseConvert refuses the command while
// kindGiven is false, so that default never reaches a conversion.
struct ConvertOptions {
  TConvertKind kind = ckWzlToPak;
  bool kindGiven = false;
  bool compress = false;
  PackageOptions package;  // --password is the new package's password; --settings applies
  std::string source, target;
};

// Matches the four spellings exactly, with case. Any other text, an empty one included, is a usage
// error that quotes what was given.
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
  // Options and paths may come in any order. A word that starts with '-' and is not taken by an
  // earlier branch is refused as unknown, so a path beginning with '-' cannot be given.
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
  // Exactly two paths are required: the first is the source and the second the target.
  if (paths.size() != 2) throw UsageError("convert: give SOURCE and TARGET");
  o.source = paths[0];
  o.target = paths[1];
  return o;
}

}  // namespace

namespace {

// Draws the bar per file ("2/5 Hum.wil"), prints each converted file and
// each refused one as it ends.
class ConvertProgress : public BarProgress {
public:
  ConvertProgress() : BarProgress("convert") {}
  // The label is number/count followed by the source's file name, as in 2/5 Hum.wil; the target
  // path is not shown.
  void BeginFile(const std::string& source, const std::string&, int number, int count) override {
    SetLabel(std::to_string(number) + "/" + std::to_string(count) + " " + fs::path(source).filename().string());
  }
  void EndFile(const std::string& source, const TTransferResult& result) override {
    // The bar is finished before anything is printed, so a result line never lands inside it. A
    // cancelled file prints nothing here; the folder path reports Ctrl+C through
    // ThrowIfInterrupted.
    Finish();
    if (result.ok)
      std::printf("%s -> %s\n", source.c_str(), result.path.c_str());
    else if (!result.cancelled)
      PrintFailure(result.error);
    // Flushing stdout puts each result line out before the next file's bar starts drawing.
    std::fflush(stdout);
  }

private:
  static void PrintFailure(const std::string& error) { std::fprintf(stderr, "ombrelia-cli: %s\n", error.c_str()); }
};

int ConvertOneFile(const ConvertOptions& o, const TConvertOptions& options) {
  std::error_code ec;
  // RunConvert sends every source that is not a folder here, so a missing path is reported here as
  // neither a file nor a folder.
  if (!fs::is_regular_file(o.source, ec)) throw CommandError(o.source + ": no such library file or folder");
  const std::string target =
      fs::is_directory(o.target, ec) ? ConvertTargetName(o.target, o.source, o.kind) : o.target;
  // fs::equivalent needs both paths to exist, so existence is tested first. Errors only set ec and
  // count as not the same file.
  if (fs::exists(target, ec) && fs::equivalent(o.source, target, ec))
    throw CommandError(target + ": the target is the source itself");
  ConvertProgress progress;
  // BeginFile is called directly with 1 of 1 to label the bar. The outcome is reported through
  // ThrowUnlessOk and the lines below instead of EndFile.
  progress.BeginFile(o.source, target, 1, 1);
  const TTransferResult r = ConvertLibraryFile(o.source, target, options, &progress);
  progress.Finish();
  ThrowUnlessOk(r, o.source + ": the conversion failed");
  std::printf("%s -> %s\n", o.source.c_str(), target.c_str());
  std::printf("1 of 1 files converted\n");
  return kExitOk;
}

int ConvertAFolder(const ConvertOptions& o, const TConvertOptions& options) {
  std::error_code ec;
  fs::create_directories(o.target, ec);
  if (!fs::is_directory(o.target, ec)) throw CommandError(o.target + ": cannot make the target folder");
  // The total is counted beforehand because the result carries only the done and failed counts.
  const size_t count = FindSourceFiles(o.source, o.kind).size();
  ConvertProgress progress;
  const TTransferResult r = ConvertFolder(o.source, o.target, options, &progress);
  progress.Finish();
  // An interrupted run stops before the summary line, so Ctrl+C prints no count.
  ThrowIfInterrupted(r);
  std::printf("%d of %zu files converted\n", r.done, count);
  if (r.failed > 0) {
    // Files neither converted nor failed were never tried. With 5 found, 2 done and 1 failed, 2
    // were not tried, and the message adds that after the counts.
    const size_t notTried = count - size_t(r.done) - size_t(r.failed);
    throw CommandError(std::to_string(r.failed) + " of " + std::to_string(count) + " files could not be converted" +
                       (notTried > 0 ? "; the conversion stopped there, " + std::to_string(notTried) +
                                           " files were not tried"
                                     : ""));
  }
  ThrowUnlessOk(r, o.source + ": the conversion failed");
  return kExitOk;
}

}  // namespace

int RunConvert(const Args& args) {
  const ConvertOptions o = ParseConvert(args);
  TConvertOptions options;
  options.kind = o.kind;
  options.settings = o.package.Settings();
  // Without --password the new package gets an empty password string. Only a password given
  // explicitly is checked against the settings' code page.
  options.password = o.package.password.value_or("");
  if (o.package.password) WarnOutsideCodePage(*o.package.password, options.settings.CodePage);
  options.compression = o.compress ? Compression::Zlib : Compression::None;
  std::error_code ec;
  // A folder source converts the whole folder. Anything else, a missing path included, goes to
  // ConvertOneFile, which reports it.
  return fs::is_directory(o.source, ec) ? ConvertAFolder(o, options) : ConvertOneFile(o, options);
}

}  // namespace ombrelia::cli
