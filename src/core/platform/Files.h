// The calls to the operating system for files, in one place: a POSIX and a
// Win32 implementation of the same small set. Paths are UTF-8 inside the
// program (std::filesystem::path); the Win32 side hands them to the system as
// UTF-16, with the long-path prefix where a path is long. Failures come back
// as a std::error_code whose message() is the system's own text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace ombrelia::platform {

// A file descriptor (POSIX) or a HANDLE (Win32). Both fit in an int: Windows
// keeps its handles within 32 bits (sign-extended) for 32-bit programs.
using TFileHandle = int;
inline constexpr TFileHandle kNoFile = -1;

enum class TOpen {
  Read,           // an existing file, read only
  ReadWrite,      // an existing file, read and write
  OpenOrCreate,   // read and write; created when missing, never truncated
  CreateExclusive // a new file that must not exist yet
};

// Opens a file; a folder is refused. Every file is opened so that others may
// read, write, rename and remove it while it is open (on Windows: all three
// sharing modes), as the editor keeps a library open while the command line
// replaces it. kNoFile on failure.
TFileHandle OpenFile(const std::filesystem::path& path, TOpen mode, std::error_code& ec);
void CloseFile(TFileHandle file);

// The size of an open file; -1 on failure.
int64_t FileSize(TFileHandle file, std::error_code& ec);
// Reads up to n bytes at pos, as many as the file holds there.
size_t ReadAt(TFileHandle file, int64_t pos, void* buffer, size_t n, std::error_code& ec);
// Writes all n bytes at pos.
bool WriteAt(TFileHandle file, int64_t pos, const void* buffer, size_t n, std::error_code& ec);
bool SetFileLength(TFileHandle file, int64_t size, std::error_code& ec);
// Waits until what was written is on the medium.
bool SyncFile(TFileHandle file, std::error_code& ec);
// Gives file the permissions of the file at other (nothing to copy on Windows,
// where a file we may replace is not read-only).
bool CopyPermissions(TFileHandle file, const std::filesystem::path& other, std::error_code& ec);

// Copies n bytes between two open files inside the system; the bytes copied
// (fewer where the source ends), or -1 when the system cannot copy between
// these files at all (nothing was copied then; the caller copies itself).
int64_t CopyRange(TFileHandle from, int64_t fromPos, TFileHandle to, int64_t toPos, int64_t n,
                  std::error_code& ec);
// Starts writing a range of the file to the medium without waiting for it.
void StartWriteBack(TFileHandle file, int64_t position, int64_t n);

// Renames from over to in one step. On Windows the target may be open in
// another handle that shares deletion (as every file we open does). Where
// the system cannot rename over an open file (Windows before 10, Wine), the
// target is first moved aside, under its file name + ".ombrelia-" + 8
// hexadecimal digits + kAsideExtension, and removed once the new file has
// its name: a process killed between the two renames leaves the old file
// only under that name, and the next opening gives it its name back
// (RestoreMovedAside in core/FileStream.h).
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
inline constexpr char kAsideExtension[] = ".old";
// Renames from to a name that must not exist yet: fails, with NameTaken
// true, when another file has it.
bool RenameToNewName(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
// The regular files of a folder (links followed) as paths under it; none
// when it cannot be read. Unlike the standard library's listing, on Windows
// also under a path longer than the old limit of 260 characters.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);

// Whether the file system tells names apart by letter case (POSIX), so that
// a file found under a name is there under that spelling and no other.
bool NamesKeepTheirCase();

// Removes a file; a missing one is no failure.
bool RemoveFile(const std::filesystem::path& path, std::error_code& ec);
// Makes renames and new names in a folder survive a power cut, where the
// system asks for that (Windows does not: a rename is written through).
bool SyncFolder(const std::filesystem::path& folder, std::error_code& ec);
// Gives an existing file a second name.
bool HardLink(const std::filesystem::path& existing, const std::filesystem::path& link, std::error_code& ec);
// Whether a failure of HardLink or of an exclusive creation means that the
// name is taken already.
bool NameTaken(const std::error_code& ec);

// A file as the system tells it apart: another file under its name, or the
// same file written since, differs in one of these.
struct TFileIdentity {
  uint64_t device = 0;  // the device (POSIX) or the volume's serial number
  uint64_t file = 0;    // the inode (POSIX) or the file index of the volume
  int64_t size = 0;
  int64_t modifiedNs = 0;  // the time of the last write, in nanoseconds
  bool operator==(const TFileIdentity&) const = default;
};
// The identity of a regular file; nothing for a missing one, a folder or a
// link (which is not followed).
std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& path);
// The identity of an open file; nothing when the system cannot tell it.
std::optional<TFileIdentity> IdentityOf(TFileHandle file);

// Whether this process may write path: the system's permissions and a
// read-only medium decide; for the superuser, whom permissions do not stop,
// a file or folder without any write permission counts as read-only. A
// missing file is writable (the write itself reports it).
bool MayWrite(const std::filesystem::path& path);
// Gives the owner write permission when it is missing (clears the read-only
// attribute on Windows).
void AddOwnerWrite(const std::filesystem::path& path);

// std::fopen of a path that may hold any characters (on Windows through
// _wfopen, as fopen reads names in the ANSI code page).
std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode);

// Locks the whole open file (an advisory lock) without waiting, until the
// file is closed or the process ends, however it ends; false when another
// open file holds the lock. A save holds it on its temporary files.
bool TryLockFile(TFileHandle file);
void UnlockFile(TFileHandle file);
// Whether no open file holds the lock of the file at path (it is opened and
// locked for a moment to tell); false when it cannot be opened.
bool LockIsFree(const std::filesystem::path& path);

// Maps size bytes of an open regular file for reading; nullptr on failure
// (an empty file cannot be mapped). The view stays valid after the file is
// closed, until Unmap.
const uint8_t* MapForReading(TFileHandle file, int64_t size);
void Unmap(const uint8_t* view, int64_t size);
// Tells the system that the file will be read at random places (no read-ahead).
void AdviseRandomAccess(TFileHandle file);

}  // namespace ombrelia::platform
