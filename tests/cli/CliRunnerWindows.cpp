// RunCli on Windows: the words of the POSIX shell's form are split here and
// handed to CreateProcessW on a command line quoted as Windows programs read
// it (CommandLineToArgvW's rules); standard output comes through a pipe.
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "core/platform/Win32Path.h"

namespace ombrelia::test {
namespace {

// The words of a POSIX shell's command line: blanks separate them, single
// quotes keep anything, a backslash outside them keeps the next character.
// Redirections and other shell syntax are not for this runner.
std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      const size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) ADD_FAILURE() << "an unclosed quote in: " << line;
      word += line.substr(i + 1, end - i - 1);
      i = end == std::string::npos ? line.size() : end;
      inWord = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
      inWord = true;
    } else {
      if (!inWord && (c == '<' || c == '>' || c == '|' || c == '&' || c == '$'))
        ADD_FAILURE() << "shell syntax the Windows runner does not take: " << line;
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// One argument as CommandLineToArgvW and the C runtime read it back.
std::wstring Quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');  // before the closing quote
  return quoted + L"\"";
}

// A handle the child inherits.
HANDLE Inherited(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(platform::WideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string WithPosixLineEnds(std::string text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
  return lines;
}

}  // namespace

RunResult RunCli(const std::string& arguments, const TempDir& dir, const std::optional<std::string>& input) {
  RunResult result;
  const std::wstring program = platform::WideFromUtf8(OMBRELIA_CLI_PATH);
  std::wstring commandLine = Quoted(program);
  for (const std::string& word : ShellWords(arguments)) commandLine += L" " + Quoted(platform::WideFromUtf8(word));

  const std::string errFile = dir.File("stderr.txt");
  std::string inFile = "NUL";
  if (input) {
    inFile = dir.File("stdin.txt");
    WriteFile(inFile, Bytes(input->begin(), input->end()));
  }
  HANDLE in = Inherited(inFile, GENERIC_READ, OPEN_EXISTING);
  HANDLE err = Inherited(errFile, GENERIC_WRITE, CREATE_ALWAYS);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr;
  const bool piped = ::CreatePipe(&outRead, &outWrite, &inherit, 0) != 0;
  if (piped) ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = outWrite;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // Wine now and then fails to start a process under load with an internal
  // error (1359); a later try starts it.
  bool started = false;
  DWORD error = ERROR_INVALID_HANDLE;
  for (int attempt = 0; attempt < 3 && !started && in != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE && piped;
       ++attempt) {
    started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &process) != 0;
    if (started) break;
    error = ::GetLastError();
    if (error != ERROR_INTERNAL_ERROR) break;
    ::Sleep(500);
  }
  // The child holds its own copies: the pipe ends when the child ends.
  for (HANDLE handle : {in, err, outWrite})
    if (handle && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(outRead, buffer, sizeof buffer, &got, nullptr) && got > 0) result.out.append(buffer, got);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code)) result.exitCode = int(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    ADD_FAILURE() << "cannot start " << OMBRELIA_CLI_PATH << ": error " << error;
  }
  if (outRead) ::CloseHandle(outRead);
  result.out = WithPosixLineEnds(result.out);
  const Bytes errBytes = ReadFile(errFile);
  result.err = WithPosixLineEnds(std::string(errBytes.begin(), errBytes.end()));
  return result;
}

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
  ::SetEnvironmentVariableW(platform::WideFromUtf8(name).c_str(),
                            value ? platform::WideFromUtf8(*value).c_str() : nullptr);
}

}  // namespace ombrelia::test
