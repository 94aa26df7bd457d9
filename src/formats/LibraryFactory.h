// Which library format a file is, and the library object for it.
#pragma once

#include <memory>
#include <string>

#include "core/GameImages.h"

namespace ombrelia {

// The format of a library file by its extension, compared without case:
// ".Wis" is WIS, ".Wzl" WZL, anything else WIL.
TImageType DetectImageType(const std::string& fileName);

// A new, not yet initialised library of the given format for the file, or
// nullptr for a format this build cannot read.
std::unique_ptr<TGameImages> CreateLibrary(TImageType type, const std::string& fileName);

}  // namespace ombrelia
