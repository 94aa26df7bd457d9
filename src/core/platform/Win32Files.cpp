// The file calls of Files.h on Windows.
#include "core/platform/Files.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <random>
#include <vector>

#include "core/platform/Win32Path.h"

namespace ombrelia::platform {
namespace {

HANDLE Win(TFileHandle file) { return reinterpret_cast<HANDLE>(intptr_t(file)); }

bool Failed(std::error_code& ec) {
  ec = LastError();
  return false;
}

// Every file shares reading, writing and deletion (renaming over it
// included), as a POSIX file does.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OVERLAPPED At(int64_t pos) {
  OVERLAPPED at{};
  at.Offset = DWORD(uint64_t(pos) & 0xFFFFFFFFu);
  at.OffsetHigh = DWORD(uint64_t(pos) >> 32);
  return at;
}

// 100-nanosecond ticks since 1601 as nanoseconds.
int64_t Nanoseconds(const FILETIME& time) {
  return int64_t((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 100;
}

std::optional<TFileIdentity> IdentityOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
  return TFileIdentity{info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                       int64_t((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
                       Nanoseconds(info.ftLastWriteTime)};
}

}  // namespace

TFileHandle OpenFile(const std::filesystem::path& path, TOpen mode, std::error_code& ec) {
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  switch (mode) {
    case TOpen::Read: access = GENERIC_READ; break;
    case TOpen::ReadWrite: break;
    case TOpen::OpenOrCreate: disposition = OPEN_ALWAYS; break;
    case TOpen::CreateExclusive: disposition = CREATE_NEW; break;
  }
  HANDLE file = ::CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ec = LastError();
    // A folder opened as a file fails with "access denied"; say what it is.
    const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      ec = std::make_error_code(std::errc::is_a_directory);
    return kNoFile;
  }
  ec.clear();
  return TFileHandle(reinterpret_cast<intptr_t>(file));
}

void CloseFile(TFileHandle file) {
  if (file != kNoFile) ::CloseHandle(Win(file));
}

int64_t FileSize(TFileHandle file, std::error_code& ec) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(Win(file), &size)) return Failed(ec), -1;
  ec.clear();
  return int64_t(size.QuadPart);
}

size_t ReadAt(TFileHandle file, int64_t pos, void* buffer, size_t n, std::error_code& ec) {
  ec.clear();
  size_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < n) {
    const DWORD want = DWORD(std::min<size_t>(n - done, 1u << 30));
    OVERLAPPED at = At(pos + int64_t(done));
    DWORD got = 0;
    if (!::ReadFile(Win(file), out + done, want, &got, &at)) {
      if (::GetLastError() != ERROR_HANDLE_EOF) Failed(ec);
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool WriteAt(TFileHandle file, int64_t pos, const void* buffer, size_t n, std::error_code& ec) {
  size_t done = 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (done < n) {
    const DWORD want = DWORD(std::min<size_t>(n - done, 1u << 30));
    OVERLAPPED at = At(pos + int64_t(done));
    DWORD put = 0;
    if (!::WriteFile(Win(file), in + done, want, &put, &at)) return Failed(ec);
    done += put;
  }
  ec.clear();
  return true;
}

bool SetFileLength(TFileHandle file, int64_t size, std::error_code& ec) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  if (!::SetFileInformationByHandle(Win(file), FileEndOfFileInfo, &end, sizeof end)) return Failed(ec);
  ec.clear();
  return true;
}

bool SyncFile(TFileHandle file, std::error_code& ec) {
  if (!::FlushFileBuffers(Win(file))) return Failed(ec);
  ec.clear();
  return true;
}

bool CopyPermissions(TFileHandle, const std::filesystem::path&, std::error_code& ec) {
  ec.clear();
  return true;
}

int64_t CopyRange(TFileHandle, int64_t, TFileHandle, int64_t, int64_t, std::error_code& ec) {
  ec.clear();
  return -1;
}

void StartWriteBack(TFileHandle, int64_t, int64_t) {}

namespace {

// Renames an open file over another with the semantics of POSIX (Windows 10
// and later): the target may be open elsewhere with deletion shared, and its
// open handles keep reading the old content.
bool RenameWithPosixSemantics(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Named in the headers only for Windows 10 builds: FILE_RENAME_FLAG_* and
  // FileRenameInfoEx.
  constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2;
  constexpr auto kRenameInfoEx = FILE_INFO_BY_HANDLE_CLASS(22);
  HANDLE file = ::CreateFileW(SystemPath(from).c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::wstring target = SystemPath(std::filesystem::absolute(to));
  const size_t nameBytes = target.size() * sizeof(wchar_t);
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD flags = kReplaceIfExists | kPosixSemantics;
  std::memcpy(buffer.data(), &flags, sizeof flags);  // the Flags of the union with ReplaceIfExists
  info->RootDirectory = nullptr;
  info->FileNameLength = DWORD(nameBytes);
  std::memcpy(info->FileName, target.data(), nameBytes);
  const bool renamed = ::SetFileInformationByHandle(file, kRenameInfoEx, info, DWORD(buffer.size())) != 0;
  ::CloseHandle(file);
  return renamed;
}

}  // namespace

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  if (RenameWithPosixSemantics(from, to)) {
    ec.clear();
    return true;
  }
  // Older systems (and Wine): the classic rename, which fails while the
  // target is open.
  const std::wstring source = SystemPath(from), target = SystemPath(to);
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (::MoveFileExW(source.c_str(), target.c_str(), kReplace)) {
    ec.clear();
    return true;
  }
  const DWORD err = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if ((err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ec = std::error_code(int(err), std::system_category());
    return false;
  }
  // The target is open elsewhere (it shares deletion, as every file we open
  // does): an open file may be renamed, so it is moved aside (under the
  // name Files.h gives), the new file takes its name, and the old one is
  // removed, for good once its last reader closes it. Its readers keep
  // reading the old content, as on POSIX. Between the two renames the name
  // is missing for a moment; the next opening puts back an aside file whose
  // target is missing, and removes one whose target is there.
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".ombrelia-%08x%s", unsigned(random()), kAsideExtension);
  const std::wstring aside = SystemPath(std::filesystem::path(to).concat(suffix));
  if (!::MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return Failed(ec);
  if (!::MoveFileExW(source.c_str(), target.c_str(), kReplace)) {
    Failed(ec);
    ::MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
  }
  ::DeleteFileW(aside.c_str());
  ec.clear();
  return true;
}

bool RenameToNewName(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  if (!::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH)) return Failed(ec);
  ec.clear();
  return true;
}

bool NamesKeepTheirCase() { return false; }

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW(SystemPath(folder / L"*").c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    files.push_back(folder / entry.cFileName);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return files;
}

bool RemoveFile(const std::filesystem::path& path, std::error_code& ec) {
  if (!::DeleteFileW(SystemPath(path).c_str())) {
    const DWORD err = ::GetLastError();
    if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) return Failed(ec);
  }
  ec.clear();
  return true;
}

bool SyncFolder(const std::filesystem::path&, std::error_code& ec) {
  ec.clear();
  return true;
}

bool HardLink(const std::filesystem::path& existing, const std::filesystem::path& link, std::error_code& ec) {
  if (!::CreateHardLinkW(SystemPath(link).c_str(), SystemPath(existing).c_str(), nullptr)) return Failed(ec);
  ec.clear();
  return true;
}

bool NameTaken(const std::error_code& ec) {
  return ec.category() == std::system_category() && (ec.value() == ERROR_ALREADY_EXISTS || ec.value() == ERROR_FILE_EXISTS);
}

std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& path) {
  // Opened for nothing but its attributes; a link is not followed.
  HANDLE file = ::CreateFileW(SystemPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const auto identity = IdentityOfHandle(file);
  ::CloseHandle(file);
  return identity;
}

std::optional<TFileIdentity> IdentityOf(TFileHandle file) { return IdentityOfHandle(Win(file)); }

bool MayWrite(const std::filesystem::path& path) {
  // A folder's read-only attribute does not stop new files in it.
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  return !(attributes & FILE_ATTRIBUTE_READONLY);
}

void AddOwnerWrite(const std::filesystem::path& path) {
  const std::wstring name = SystemPath(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ::SetFileAttributesW(name.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode) {
  return ::_wfopen(SystemPath(path).c_str(), WideFromUtf8(mode).c_str());
}

const uint8_t* MapForReading(TFileHandle file, int64_t size) {
  if (size <= 0 || uint64_t(size) > SIZE_MAX) return nullptr;
  HANDLE mapping = ::CreateFileMappingW(Win(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return nullptr;
  // The view keeps the mapping alive.
  const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size_t(size));
  ::CloseHandle(mapping);
  return static_cast<const uint8_t*>(view);
}

void Unmap(const uint8_t* view, int64_t) {
  if (view) ::UnmapViewOfFile(view);
}

void AdviseRandomAccess(TFileHandle) {}

bool TryLockFile(TFileHandle file) {
  OVERLAPPED whole = At(0);
  return ::LockFileEx(Win(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

void UnlockFile(TFileHandle file) {
  OVERLAPPED whole = At(0);
  ::UnlockFileEx(Win(file), 0, MAXDWORD, MAXDWORD, &whole);
}

bool LockIsFree(const std::filesystem::path& path) {
  std::error_code ec;
  const TFileHandle file = OpenFile(path, TOpen::Read, ec);
  if (file == kNoFile) return false;
  const bool free = TryLockFile(file);
  CloseFile(file);  // closing lets the lock go
  return free;
}

}  // namespace ombrelia::platform
