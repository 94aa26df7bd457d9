/*
 * Chooses the program's folder in three steps: a non-empty OMBRELIA_HOME, else the executable's
 * folder when files can go into it, else an Ombrelia folder under the user's configuration folder;
 * folders are created when missing, and errors from creating them are ignored.
 */
#include "core/AppDir.h"

#include <system_error>

#include "core/platform/System.h"

namespace ombrelia {

std::filesystem::path ExecutableFolder() {
  const std::filesystem::path exe = platform::ExecutablePath();
  std::error_code ec;
  // An unknown executable path falls back to the working folder; if that call fails, ec makes it
  // return an empty path.
  if (exe.empty()) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path ProgramFolder() {
  if (const auto variable = platform::Environment(kProgramFolderVariable); variable && !variable->empty()) {
    const std::filesystem::path chosen = *variable;
    std::error_code ec;
    std::filesystem::create_directories(chosen, ec);
    const std::filesystem::path folder = std::filesystem::absolute(chosen, ec);
    // If absolute fails, the variable's text is returned as given.
    return ec ? chosen : folder;
  }
  const std::filesystem::path exeFolder = ExecutableFolder();
  if (!exeFolder.empty() && platform::FolderTakesFiles(exeFolder)) return exeFolder;
  const std::filesystem::path folder = platform::UserConfigFolder() / "Ombrelia";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace ombrelia
