// The calls of System.h on POSIX systems.
#include "core/platform/System.h"

#include <csignal>
#include <cstdlib>
#include <system_error>

#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace ombrelia::platform {

// Copies argv[0] through argv[argc-1] as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

void UseUtf8Console() {}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  return local;
}

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  // Only Linux provides /proc/self/exe; elsewhere the read fails and an empty path is returned.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::filesystem::path UserConfigFolder() {
  // An empty variable is treated as unset.
  if (const auto xdg = Environment("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return *xdg;
  if (const auto home = Environment("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".config";
  std::error_code ec;
  // On failure ec is set and the path is empty.
  return std::filesystem::temp_directory_path(ec);
}

bool FolderTakesFiles(const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK) == 0; }

void BoundThisProcess(uint64_t memoryBytes, unsigned processorSeconds, unsigned wallSeconds) {
  // The hard limit is one second above the soft one, so the system signals at the soft limit
  // before it ends the process at the hard one.
  const rlimit cpu{rlim_t(processorSeconds), rlim_t(processorSeconds) + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);
  if (memoryBytes > 0) {
    const rlimit data{rlim_t(memoryBytes), rlim_t(memoryBytes)};
    ::setrlimit(RLIMIT_DATA, &data);
  }
  ::alarm(wallSeconds);
}

void KillThisProcess() {
  std::raise(SIGKILL);
  // Never reached when SIGKILL is delivered; it keeps the function from returning.
  std::_Exit(137);
}

bool IsTerminal(TStandardStream stream) {
  // Error is checked through standard error's descriptor.
  return ::isatty(stream == TStandardStream::Input ? STDIN_FILENO : STDERR_FILENO) == 1;
}

namespace {

// The terminal's settings while echo is off, so that an interrupt at the
// prompt gives the terminal back as it was.
termios g_Saved{};
// Volatile sig_atomic_t, so a signal handler calling ShowTyping reads a value that was fully
// written.
volatile std::sig_atomic_t g_boHidden = 0;

}  // namespace

bool HideTyping() {
  termios old{};
  if (::tcgetattr(STDIN_FILENO, &old) != 0) return false;
  // Saved before echo is changed, so that ShowTyping can restore it.
  g_Saved = old;
  g_boHidden = 1;
  termios quiet = old;
  quiet.c_lflag &= ~tcflag_t(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  return true;
}

void ShowTyping() {
  // Does nothing unless HideTyping got the settings, so calling it twice, or without HideTyping,
  // is harmless.
  if (!g_boHidden) return;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_Saved);
  g_boHidden = 0;
}

}  // namespace ombrelia::platform
