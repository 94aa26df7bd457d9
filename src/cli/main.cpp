// ombrelia-cli: the command line over the library core, for scripted
// inspection, conversion and editing of image libraries.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "cli/Commands.h"
#include "cli/Interrupt.h"

namespace {

using namespace ombrelia::cli;

// The project's version, given by the build (the same the editor prints).
constexpr const char* kVersion = OMBRELIA_VERSION;

struct Entry {
  const char* name;
  const char* synopsis;
  const char* summary;
  int (*run)(const Args&);
  void (*help)();
};

const Entry kCommands[] = {
    {"info", "info FILE [--json]", "format, depth and count of a library, then a row per image", RunInfo,
     PrintInfoHelp},
    {"list", "list FILE [RANGE] [--json]", "one row per image: size, offset, storage, alpha, CRC-32", RunList,
     PrintListHelp},
    {"diff", "diff A B [--json]", "the image numbers whose size, offset or pixels differ", RunDiff, PrintDiffHelp},
    {"export", "export LIBRARY FOLDER [--range R] [--format F]",
     "write images as picture files with their offset files", RunExport, PrintExportHelp},
    {"import", "import LIBRARY (PICTURE | FOLDER | --blank N) [--insert-at N | --overwrite-from N]",
     "import pictures or blank images", RunImport, PrintImportHelp},
    {"delete", "delete LIBRARY RANGE", "remove images", RunDelete, PrintDeleteHelp},
    {"blank", "blank LIBRARY RANGE", "replace images with blank images", RunBlank, PrintDeleteHelp},
    {"offset", "offset LIBRARY INDEX [--set X,Y]", "show or change one image's offset", RunOffset, PrintOffsetHelp},
    {"trim", "trim LIBRARY (INDEX | --all)", "cut the empty border of images", RunTrim, PrintTrimHelp},
    {"new", "new FILE --kind wil|wzl|pak", "create an empty library", RunNew, PrintNewHelp},
    {"convert", "convert --kind K SOURCE TARGET", "convert a library (or a folder of them) into another format",
     RunConvert, PrintConvertHelp},
    {"passwd", "passwd FILE [--new NEW] [--backup]", "change a package's password", RunPasswd, PrintPasswdHelp},
    {"passwords", "passwords (list [--show] | add FILE | remove FILE)", "show or edit the password list",
     RunPasswords, PrintPasswordsHelp},
};

void PrintHelp() {
  std::printf(
      "usage: ombrelia-cli COMMAND [ARGS]\n"
      "       ombrelia-cli COMMAND --help\n"
      "       ombrelia-cli --version\n"
      "\n"
      "Commands:\n");
  for (const Entry& entry : kCommands) std::printf("  %s\n      %s\n", entry.synopsis, entry.summary);
  std::printf(
      "\n"
      "Results go to standard output; errors, and progress on a terminal, to standard\n"
      "error. Exit codes: 0 success, 1 a failed operation, 2 a usage error, 130 stopped\n"
      "by Ctrl+C (the long commands stop at the next image and write nothing half-way).\n"
      "Packages open with the password of --password (or of the first line of the file\n"
      "of --password-file, which keeps it out of the process list), else of the password list\n"
      "(--pak-list FILE, default Pak.txt in the program's folder), else one asked on\n"
      "the terminal without echo, else the default password.\n");
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError("a COMMAND is missing (see ombrelia-cli --help)");
  const std::string command = argv[1];
  if (IsHelp(command)) return PrintHelp(), kExitOk;
  if (command == "--version") return std::printf("ombrelia-cli %s\n", kVersion), kExitOk;
  const Args args(argv + 2, argv + argc);
  for (const Entry& entry : kCommands) {
    if (command != entry.name) continue;
    for (const std::string& arg : args)
      if (IsHelp(arg)) return entry.help(), kExitOk;
    return entry.run(args);
  }
  throw UsageError("unknown command \"" + command + "\" (see ombrelia-cli --help)");
}

// Messages are one line: a cause that spans lines is joined.
void PrintError(const char* text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "ombrelia-cli: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int code = kExitOk;
  InstallInterruptHandlers();
  try {
    code = Run(argc, argv);
  } catch (const InterruptedError& e) {
    PrintError(e.what());
    code = InterruptedExitCode();
  } catch (const UsageError& e) {
    PrintError(e.what());
    code = kExitUsage;
  } catch (const std::exception& e) {
    PrintError(e.what());
    code = kExitFailed;
  } catch (...) {
    PrintError((std::string(argc > 1 ? argv[1] : "") + ": unexpected failure").c_str());
    code = kExitFailed;
  }
  // Results that could not be written are a failure too (a full disk, a closed pipe).
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int error = errno;
    PrintError((std::string("standard output: ") + std::strerror(error)).c_str());
    if (code == kExitOk) code = kExitFailed;
  }
  return code;
}
