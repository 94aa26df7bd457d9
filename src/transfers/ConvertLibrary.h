// Converting whole library files into another format: WIL, WIS or WZL into a
// password-protected package, or WIL into WZL; one file, or every source file
// of a folder. The target's own conversion (ConvertRecord for WIL and WZL
// sources, EncodeImage for WIS sources) does the work per image, and the
// target's records are appended to its files as they come: memory holds a
// few images, whatever the library's size.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "formats/Settings.h"
#include "transfers/Transfer.h"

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

// Raised for a source that is not a library of the kind's format: its reader
// cannot read it, its index file is missing, or it finds no image although
// the file holds more than an empty library's header (a WIL file given as a
// WIS library reads as an empty WIS library; an empty WIS file is exactly its
// 512-byte leading block), or, for a WIS source, none of the images it finds
// can be read (the WIS reader may take the last bytes of another kind of
// file for index entries). The first cases are found before anything is
// written, the last one before the target takes its name. what() names the file and the
// format expected.
class ENotALibrary : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Converts one library file. Returns false, doing nothing, when the source
// does not exist. A source that is not a library of the kind's format raises
// ENotALibrary before anything is written; a failure while reading or
// writing raises the error of the library or the file system, and a cancel
// of the delegate (asked between images and while the target is written)
// raises ECancelled. The target is then left as it was: it is written under
// a temporary name and takes its real name only when complete (an existing
// target is replaced). progress: Begin with the source's image count, Step
// after each image, End. threads: how many threads compress images side by
// side (0: one per processor); the files written are the same for any count.
bool ConvertFile(const std::string& source, const std::string& target, const std::string& password,
                 TConvertKind kind, uint8_t btEncr0, const TOmbreliaSettings& settings = {},
                 IProgress* progress = nullptr, unsigned threads = 0);

// What a conversion makes: the kind, the new package's password (empty: the
// default password of the settings) and how its images are stored.
struct TConvertOptions {
  TConvertKind kind = ckWzlToPak;
  std::string password;
  Compression compression = Compression::None;
  TOmbreliaSettings settings;
};

// Why ConvertFile returned false: the source is missing, or the target could
// not be created.
std::string MissingSourceOrTargetError(const std::string& source, const std::string& target);

// Converts one library file as a command: ok with "转换成功 ！！！";
// otherwise not ok and no message, error naming the
// file and the cause (a missing source, a source that is not a library of
// the kind, a failed read or write), or cancelled. Nothing is written unless
// it succeeds. path is the target.
TTransferResult ConvertLibraryFile(const std::string& source, const std::string& target,
                                   const TConvertOptions& options, IProgress* progress = nullptr);

}  // namespace ombrelia
