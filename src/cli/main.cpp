// ombrelia-cli: the command line over the library core, for scripted
// inspection, conversion and editing of image libraries.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "cli/Commands.h"

namespace {

constexpr const char* kVersion = "0.1.0";

void PrintHelp() {
  std::printf(
      "usage: ombrelia-cli COMMAND [ARGS]\n"
      "\n"
      "Commands:\n"
      "  info FILE [--json]   format, depth and a row per image of a library\n"
      "  convert --kind K SOURCE TARGET\n"
      "                       convert a library (or a folder of them) into another format\n"
      "  export LIBRARY FOLDER [--range R] [--format F]\n"
      "                       write images as picture files with their offset files\n"
      "  import LIBRARY (PICTURE | FOLDER | --blank N) [--insert-at N | --overwrite-from N]\n"
      "                       import pictures or blank images\n"
      "  delete LIBRARY RANGE remove images\n"
      "  blank LIBRARY RANGE  replace images with blank images\n"
      "  offset LIBRARY INDEX [--set X,Y]\n"
      "                       show or change one image's offset\n"
      "  trim LIBRARY (INDEX | --all)\n"
      "                       cut the empty border of images\n"
      "  new FILE --kind wil|wzl|pak [--depth D] [--password P]\n"
      "                       create an empty library\n"
      "\n"
      "ombrelia-cli COMMAND --help shows a command's options.\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ombrelia::cli;
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintHelp();
    return argc < 2 ? kExitUsage : kExitOk;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("ombrelia-cli %s\n", kVersion);
    return kExitOk;
  }
  const std::string command = argv[1];
  const Args args(argv + 2, argv + argc);
  const bool wantsHelp = !args.empty() && (args[0] == "--help" || args[0] == "-h");
  struct Entry {
    const char* name;
    int (*run)(const Args&);
    void (*help)();
  };
  static const Entry kCommands[] = {
      {"info", RunInfo, PrintInfoHelp},       {"convert", RunConvert, PrintConvertHelp},
      {"export", RunExport, PrintExportHelp}, {"import", RunImport, PrintImportHelp},
      {"delete", RunDelete, PrintDeleteHelp}, {"blank", RunBlank, PrintDeleteHelp},
      {"offset", RunOffset, PrintOffsetHelp}, {"trim", RunTrim, PrintTrimHelp},
      {"new", RunNew, PrintNewHelp},
  };
  try {
    for (const Entry& entry : kCommands) {
      if (command != entry.name) continue;
      if (wantsHelp) return entry.help(), kExitOk;
      return entry.run(args);
    }
    throw UsageError("unknown command \"" + command + "\" (see ombrelia-cli --help)");
  } catch (const UsageError& e) {
    std::fprintf(stderr, "ombrelia-cli: %s\n", e.what());
    return kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ombrelia-cli: %s\n", e.what());
    return kExitFailed;
  }
}
