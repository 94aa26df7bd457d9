// ombrelia-cli: the command line over the library core, for scripted
// inspection, conversion and editing of image libraries.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "cli/Interrupt.h"
#include "core/platform/System.h"

namespace {

using namespace ombrelia::cli;

// The project's version, given by the build (the same the editor prints).
constexpr const char* kVersion = OMBRELIA_VERSION;

// The command names and what runs them; their help is in cli/CommandHelp.cpp.
struct Entry {
  const char* name;
  int (*run)(const Args&);
};

const Entry kCommands[] = {
    {"info", RunInfo},
    {"list", RunList},
    {"diff", RunDiff},
    {"export", RunExport},
    {"import", RunImport},
    {"animate", RunAnimate},
    {"sheet", RunSheet},
    {"import-sheet", RunImportSheet},
    {"copy", RunCopy},
    {"move", RunMove},
    {"delete", RunDelete},
    {"blank", RunBlank},
    {"offset", RunOffset},
    {"trim", RunTrim},
    {"new", RunNew},
    {"convert", RunConvert},
    {"passwd", RunPasswd},
    {"passwords", RunPasswords},
};

int PrintText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return kExitOk;
}

// `help` alone is --help; `help COMMAND` is COMMAND --help.
int PrintHelpOf(const Args& words) {
  if (words.empty()) return PrintText(ToolHelpText());
  if (words.size() > 1) throw UsageError("help: give one COMMAND");
  const TCommandHelp* help = FindCommandHelp(words[0]);
  if (!help) throw UsageError("help: unknown command \"" + words[0] + "\" (see ombrelia-cli --help)");
  return PrintText(CommandHelpText(*help));
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError("a COMMAND is missing (see ombrelia-cli --help)");
  const std::string command = argv[1];
  if (IsHelp(command)) return PrintText(ToolHelpText());
  if (command == "help") return PrintHelpOf(Args(argv + 2, argv + argc));
  if (command == "--version") return std::printf("ombrelia-cli %s\n", kVersion), kExitOk;
  const Args args(argv + 2, argv + argc);
  for (const Entry& entry : kCommands) {
    if (command != entry.name) continue;
    for (const std::string& arg : args)
      if (IsHelp(arg)) return PrintHelpOf({command});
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
  // The arguments as UTF-8, as every text inside the program.
  ombrelia::platform::UseUtf8Console();
  std::vector<std::string> arguments = ombrelia::platform::ProgramArguments(argc, argv);
  std::vector<char*> utf8Argv;
  for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
  utf8Argv.push_back(nullptr);
  argc = int(arguments.size());
  argv = utf8Argv.data();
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
