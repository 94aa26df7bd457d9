// The child on Windows is the test program started again, running only the
// hidden test below, which runs the work named in its environment and ends
// the process: with 0 when the work finished, 3 when it threw, and with the
// code of KillThisProcess when a fault point killed it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/FaultPoints.h"
#include "core/platform/Win32Path.h"
#include "support/KillPoints.h"

namespace ombrelia::test {
namespace {

constexpr wchar_t kWorkVariable[] = L"OMBRELIA_CHILD_WORK";
constexpr wchar_t kArgsVariable[] = L"OMBRELIA_CHILD_ARGS";
constexpr wchar_t kKillAtVariable[] = L"OMBRELIA_CHILD_KILL_AT";
constexpr wchar_t kChildTest[] = L"ChildProcess.DISABLED_RunsTheWorkNamedInItsEnvironment";
// The arguments are joined by a character no path or name holds.
constexpr char kSeparator = '\x1f';
// How TerminateProcess ends the process at a fault point (KillThisProcess).
constexpr DWORD kKilledCode = 137;

std::string Variable(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
  value.resize(length < value.size() ? length : 0);
  return platform::Utf8FromWide(value);
}

void SetVariable(const wchar_t* name, const std::string& value) {
  ::SetEnvironmentVariableW(name, platform::WideFromUtf8(value).c_str());
}

std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (size_t i = 0; i < args.size(); ++i) joined += (i ? std::string(1, kSeparator) : "") + args[i];
  return joined;
}

std::vector<std::string> Split(const std::string& joined) {
  std::vector<std::string> args;
  if (joined.empty()) return args;
  size_t start = 0;
  for (size_t end; (end = joined.find(kSeparator, start)) != std::string::npos; start = end + 1)
    args.push_back(joined.substr(start, end - start));
  args.push_back(joined.substr(start));
  return args;
}

std::wstring ThisProgram() {
  std::wstring path(32768, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
  return path;
}

}  // namespace

TChildEnd RunInChild(int64_t killAt, const std::string& name, const std::vector<std::string>& args) {
  SetVariable(kWorkVariable, name);
  SetVariable(kArgsVariable, Joined(args));
  SetVariable(kKillAtVariable, std::to_string(killAt));
  const std::wstring program = ThisProgram();
  std::wstring commandLine = L"\"" + program + L"\" --gtest_also_run_disabled_tests --gtest_brief=1 --gtest_filter=";
  commandLine += kChildTest;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process);
  for (const wchar_t* variable : {kWorkVariable, kArgsVariable, kKillAtVariable})
    ::SetEnvironmentVariableW(variable, nullptr);
  if (!started) return TChildEnd::Failed;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (code == kKilledCode) return TChildEnd::Killed;
  return code == 0 ? TChildEnd::Finished : TChildEnd::Failed;
}

TChildEnd RunInChild(int64_t, const std::function<void()>&) {
  ADD_FAILURE() << "a function cannot be run in a new process: register it with RegisterChildWork";
  return TChildEnd::Failed;
}

// Run only as the child (the name keeps it out of the normal run).
TEST(ChildProcess, DISABLED_RunsTheWorkNamedInItsEnvironment) {
  int code = 0;
  try {
    const std::string name = Variable(kWorkVariable);
    const std::vector<std::string> args = Split(Variable(kArgsVariable));
    SetKillAtFaultPoint(std::atoll(Variable(kKillAtVariable).c_str()));
    ChildWork(name)(args);
  } catch (...) {
    code = 3;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace ombrelia::test
