// The calls of System.h on Windows.
#include "core/platform/System.h"

#include <cstdlib>
#include <vector>

#include "core/platform/Win32Path.h"

#include <shellapi.h>

namespace ombrelia::platform {

// Takes the arguments from the UTF-16 command line the system kept rather than from argv, so each
// one comes out as UTF-8 whatever the console's code page is. The program name stays first, as in
// argv. argv is used as it stands only when the wide line cannot be split.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void UseUtf8Console() {
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  ::localtime_s(&local, &moment);
  return local;
}

// When the name does not fit, GetModuleFileNameW fills the whole buffer and returns its size. So
// only n < size proves the name is whole; otherwise the buffer doubles (260, 520, 1040, …) and the
// call repeats. n == 0 is a failure and gives an empty path.
std::filesystem::path ExecutablePath() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);
  }
}

// The first call, with no buffer, returns the size the value needs, its terminating null included.
// The second returns the length without the null, so got < n on success. If the value grew between
// the two calls, got >= n and the value becomes empty. Only an unset variable, or a failed first
// call, gives nothing.
std::optional<std::string> Environment(const char* name) {
  const std::wstring wideName = WideFromUtf8(name);
  const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  const DWORD got = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), n);
  value.resize(got < n ? got : 0);
  return Utf8FromWide(value);
}

// Falls back to the temporary folder when APPDATA is unset or empty. If that lookup fails as well,
// ec is set and the result is an empty path.
std::filesystem::path UserConfigFolder() {
  if (const auto appData = Environment("APPDATA"); appData && !appData->empty())
    return std::filesystem::path(WideFromUtf8(*appData));
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec);
}

// CREATE_NEW with FILE_FLAG_DELETE_ON_CLOSE leaves no probe behind once the handle closes. A probe
// that already exists means a file was written there before, so that failure still counts as yes;
// any other failure counts as no.
bool FolderTakesFiles(const std::filesystem::path& folder) {
  // Permissions on Windows are lists of rules; trying is the one sure answer.
  const std::wstring probe = SystemPath(folder / ".ombrelia-probe.tmp");
  HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_EXISTS;
  ::CloseHandle(file);
  return true;
}

void BoundThisProcess(uint64_t memoryBytes, unsigned processorSeconds, unsigned wallSeconds) {
  // A job of this process alone holds the memory and processor bounds.
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_TIME;
    // The job's time limit counts 100-nanosecond units: 30 processor seconds is 300,000,000.
    limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = int64_t(processorSeconds) * 10000000;
    if (memoryBytes > 0) {
      limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
      limits.ProcessMemoryLimit = SIZE_T(memoryBytes);
    }
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    ::AssignProcessToJobObject(job, ::GetCurrentProcess());
  }
  // The time it may run at all: a timer of the system ends it.
  HANDLE timer = ::CreateWaitableTimerW(nullptr, TRUE, nullptr);
  LARGE_INTEGER due{};
  // A negative due time is relative to now, in the same units: 60 wall seconds is -600,000,000.
  due.QuadPart = -int64_t(wallSeconds) * 10000000;
  // The thread gets the timer as its argument and ends the whole process with exit code 1 once the
  // timer fires. If the timer cannot be made or set, no wall-time bound applies.
  if (timer && ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    ::CreateThread(nullptr, 0, [](void* handle) -> DWORD {
      ::WaitForSingleObject(static_cast<HANDLE>(handle), INFINITE);
      ::TerminateProcess(::GetCurrentProcess(), 1);
      return 0;
    }, timer, 0, nullptr);
  }
}

void KillThisProcess() {
  ::TerminateProcess(::GetCurrentProcess(), 137);
  // Reached only if TerminateProcess returns.
  std::_Exit(137);
}

namespace {

// Any stream other than Input maps to standard error.
HANDLE StandardHandle(TStandardStream stream) {
  return ::GetStdHandle(stream == TStandardStream::Input ? STD_INPUT_HANDLE : STD_ERROR_HANDLE);
}

// The console input mode as HideTyping found it, written back by ShowTyping.
DWORD g_nSavedMode = 0;
// 1 from HideTyping until ShowTyping, so that ShowTyping alone leaves the mode untouched.
volatile LONG g_nHidden = 0;

}  // namespace

// GetConsoleMode succeeds only on a console handle, so a redirected stream reads as no terminal.
bool IsTerminal(TStandardStream stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(StandardHandle(stream), &mode) != 0;
}

// Keeps the old mode before clearing echo and drops any input typed ahead. It returns false,
// changing nothing, when input is not a console.
bool HideTyping() {
  HANDLE input = StandardHandle(TStandardStream::Input);
  DWORD mode = 0;
  if (!::GetConsoleMode(input, &mode)) return false;
  g_nSavedMode = mode;
  g_nHidden = 1;
  ::FlushConsoleInputBuffer(input);
  ::SetConsoleMode(input, mode & ~DWORD(ENABLE_ECHO_INPUT));
  return true;
}

void ShowTyping() {
  if (!g_nHidden) return;
  ::SetConsoleMode(StandardHandle(TStandardStream::Input), g_nSavedMode);
  g_nHidden = 0;
}

}  // namespace ombrelia::platform
