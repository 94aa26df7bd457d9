// ombrelia-cli: the command line over the library core, for scripted
// inspection and conversion of image libraries.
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
  try {
    if (command == "info") {
      if (wantsHelp) return PrintInfoHelp(), kExitOk;
      return RunInfo(args);
    }
    if (command == "convert") {
      if (wantsHelp) return PrintConvertHelp(), kExitOk;
      return RunConvert(args);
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
