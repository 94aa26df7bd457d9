// Creating a new, empty library file: WIL (with its index) at 8, 16, 24 or 32
// bits, WZL (with its index), or a password-protected package. The new file
// is not opened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "formats/Settings.h"
#include "transfers/Transfer.h"

namespace ombrelia {

// The kind chosen in the dialog, in the order of its items ("Wil", "Wis",
// "Wzl", "Pak"). A WIS library cannot be created.
enum TNewLibraryKind : uint8_t { nkWil = 0, nkWis = 1, nkWzl = 2, nkPak = 3 };

// ".Wil", ".Wzl" or ".Pak" ("" for WIS).
const char* NewLibraryExtension(TNewLibraryKind kind);

// The name the save dialog proposes: the folder and name stem of the name it
// held last, with the kind's extension; the bare extension the first time.
std::string ProposedLibraryName(const std::string& lastName, TNewLibraryKind kind);

// Asked before files that already exist are replaced by an empty library:
// the question and the existing file. True: replace them.
using TConfirmOverwrite = std::function<bool(const std::string& question, const std::string& fileName)>;

// The question asked before an existing library is replaced.
inline constexpr const char* kOverwriteQuestion = "文件已存在，是否用空的资源文件替换？";

// Creates the library fileName: a WIL at bitCount (8, 16, 24 or 32), a WZL or
// a package with the password (the default one when empty); the depth of a
// WZL and a package is 8. When fileName or its index file exists, confirm is
// asked first; without an answer of yes (or without confirm) nothing is made
// and no message is shown. The message is "创建成功 ！！！" or "创建失败 ！！！".
TTransferResult CreateNewLibrary(TNewLibraryKind kind, const std::string& fileName, int bitCount,
                                 const std::string& password, const TOmbreliaSettings& settings = {},
                                 const TConfirmOverwrite& confirm = {});

}  // namespace ombrelia
