// Where the editor keeps its own files ("Config.ini", "Pak.txt",
// "OmbreliaLog.txt", "Settings.ini"): the program's folder, which the
// command-line tool uses too (OMBRELIA_HOME when it is set, else the
// executable's folder when it can be written to, else the user's
// configuration folder).
#pragma once

#include <QString>

namespace ombrelia::app {

// The folder with a trailing separator; created when missing.
QString ResolveAppDir();

// Converts between the file names of the core (native bytes) and Qt's texts.
QString FromNativePath(const std::string& path);
std::string ToNativePath(const QString& path);

}  // namespace ombrelia::app
