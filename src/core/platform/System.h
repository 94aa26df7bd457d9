// The calls to the operating system about the running program: where it
// lies, its environment, the user's folders, a terminal, ending at once.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ombrelia::platform {

// The program's arguments as UTF-8, the program's name first (on Windows
// read anew from the system in UTF-16: argv holds them in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Makes the console show the UTF-8 the program writes (Windows: its code
// page; a terminal of POSIX takes the locale's, UTF-8 nowadays, as it is).
void UseUtf8Console();

// The local time of a moment (thread-safe, unlike std::localtime).
std::tm LocalTime(std::time_t moment);

// The running program's own file; empty when the system cannot tell.
std::filesystem::path ExecutablePath();
// An environment variable as UTF-8; nothing when unset.
std::optional<std::string> Environment(const char* name);
// The folder where a user's programs keep their settings: $XDG_CONFIG_HOME or
// ~/.config on POSIX, %APPDATA% on Windows; the temporary folder when none is
// known.
std::filesystem::path UserConfigFolder();
// Whether new files can be made in folder by this process.
bool FolderTakesFiles(const std::filesystem::path& folder);

// Bounds what the process may take: its data memory in bytes (0: no
// bound), its processor time and the time it may run at all, in seconds;
// past a bound the system ends it.
void BoundThisProcess(uint64_t memoryBytes, unsigned processorSeconds, unsigned wallSeconds);

// Ends the process at once, as a kill by the system does: no destructor,
// no buffer flushed, no exit handler.
[[noreturn]] void KillThisProcess();

enum class TStandardStream { Input, Error };
// Whether the stream is a terminal (a console window on Windows).
bool IsTerminal(TStandardStream stream);
// Turns off the echo of the terminal on standard input and discards what was
// typed before; false when standard input is no terminal.
bool HideTyping();
// Gives the terminal back as HideTyping found it. Safe in a signal handler.
void ShowTyping();

}  // namespace ombrelia::platform
