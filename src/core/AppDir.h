// The program's folder, where its own files live ("Config.ini", "Pak.txt",
// the log and the settings file): the folder named by the environment
// variable OMBRELIA_HOME when it is set (tests and portable set-ups use it),
// else the folder of the executable when it can be written to (a portable
// install), else the user's configuration folder for the program. The editor
// and the command-line tool share it.
#pragma once

#include <filesystem>

namespace ombrelia {

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

inline constexpr const char* kProgramFolderVariable = "OMBRELIA_HOME";

// The program's folder as described above; created when missing.
std::filesystem::path ProgramFolder();

}  // namespace ombrelia
