// The program's folder, where its own files live ("Config.ini", "Pak.txt",
// the log and the settings file): the folder of the executable when it can be
// written to (a portable install), else the user's configuration folder for
// the program.
#pragma once

#include <filesystem>

namespace ombrelia {

// The folder of the running executable.
std::filesystem::path ExecutableFolder();
// The program's folder as described above; created when missing.
std::filesystem::path ProgramFolder();

}  // namespace ombrelia
