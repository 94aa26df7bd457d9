// Where the editor keeps its own files ("Config.ini", "Pak.txt",
// "OmbreliaLog.txt", "Settings.ini"): the folder named by the environment
// variable OMBRELIA_HOME when it is set (tests and portable set-ups use it),
// else the program's folder of the command-line tool (the executable's folder
// when it can be written to, else the user's configuration folder).
#pragma once

#include <QString>

namespace ombrelia::app {

inline constexpr const char* kHomeVariable = "OMBRELIA_HOME";

// The folder with a trailing separator; created when missing.
QString ResolveAppDir();

// Converts between the file names of the core (native bytes) and Qt's texts.
QString FromNativePath(const std::string& path);
std::string ToNativePath(const QString& path);

}  // namespace ombrelia::app
