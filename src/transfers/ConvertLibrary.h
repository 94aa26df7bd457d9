// Converting whole library files into another format: WIL, WIS or WZL into a
// password-protected package, or WIL into WZL; one file, or every source file
// of a folder. The target's own conversion (Convert for WIL and WZL sources,
// Add for WIS sources) does the work per image.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/Settings.h"

namespace ombrelia {

enum TConvertKind : int { ckWilToPak = 0, ckWisToPak = 1, ckWzlToPak = 2, ckWilToWzl = 3 };

inline bool IsPackageKind(TConvertKind kind) { return kind != ckWilToWzl; }
// ".Pak" or ".Wzl".
const char* TargetExtension(TConvertKind kind);
// The full paths of the source files of the kind in a folder (extension
// ".Wil", ".wis" or ".wzl" in any case), in name order.
std::vector<std::string> FindSourceFiles(const std::string& dir, TConvertKind kind);
// The target of a source in a folder: folder + name stem + ".Pak" or ".Wzl".
std::string ConvertTargetName(const std::string& targetDir, const std::string& source, TConvertKind kind);

// Progress of one file: its name, the images done and their number.
using TConvertProgress = std::function<void(const std::string& name, int done, int total)>;

// Converts one library file. Returns false, doing nothing, when the source
// does not exist. A source that is not a readable library of the kind's
// format, or a failure while reading or writing, raises an error; the target
// is then left as it was: it is written under a temporary name and takes its
// real name only when complete (an existing target is replaced).
bool ConvertFile(const std::string& source, const std::string& target, const std::string& password,
                 TConvertKind kind, uint8_t btEncr0, const TOmbreliaSettings& settings = {},
                 const TConvertProgress& progress = {});

}  // namespace ombrelia
