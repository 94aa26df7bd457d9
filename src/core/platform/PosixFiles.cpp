// The file calls of Files.h on POSIX systems.
#include "core/platform/Files.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrelia::platform {
namespace {

// Stores err (errno by default, read at the call) and returns false, so callers write return
// Failed(ec), or Failed(ec), -1 through the comma operator. It must run before any other call can
// change errno.
bool Failed(std::error_code& ec, int err = errno) {
  ec.assign(err, std::generic_category());
  return false;
}

// A handle is the file descriptor itself.
int Fd(TFileHandle file) { return file; }

int64_t Nanoseconds(const struct timespec& time) { return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

TFileIdentity IdentityFrom(const struct stat& st) {
  // The identity is the device, inode, size and modification time in nanoseconds.
  return {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), Nanoseconds(st.st_mtim)};
}

}  // namespace

TFileHandle OpenFile(const std::filesystem::path& path, TOpen mode, std::error_code& ec) {
  // O_CLOEXEC keeps the descriptor out of programs started with exec.
  int flags = O_CLOEXEC;
  switch (mode) {
    case TOpen::Read: flags |= O_RDONLY; break;
    case TOpen::ReadWrite: flags |= O_RDWR; break;
    case TOpen::OpenOrCreate: flags |= O_RDWR | O_CREAT; break;
    case TOpen::CreateExclusive: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  int fd;
  do {
    // The mode 0666 matters only when a file is created, and the umask then reduces it. An open
    // interrupted by a signal is retried.
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failed(ec), kNoFile;
  struct stat st {};
  // Opening a folder read-only succeeds, so fstat must reject it. If fstat itself fails, the
  // descriptor is still returned.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Failed(ec, EISDIR), kNoFile;
  }
  ec.clear();
  return fd;
}

void CloseFile(TFileHandle file) {
  if (file != kNoFile) ::close(Fd(file));
}

int64_t FileSize(TFileHandle file, std::error_code& ec) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return Failed(ec), -1;
  ec.clear();
  return int64_t(st.st_size);
}

// Loops because pread may return fewer bytes than asked. At end of file it returns the short count
// with ec clear; on an error it returns what was read so far with ec set. Example: asking for 100
// bytes at position 950 of a 1000-byte file gives 50.
size_t ReadAt(TFileHandle file, int64_t pos, void* buffer, size_t n, std::error_code& ec) {
  ec.clear();
  size_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < n) {
    const ssize_t got = ::pread(Fd(file), out + done, n - done, off_t(pos + int64_t(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      Failed(ec);
      break;
    }
    if (got == 0) break;
    done += size_t(got);
  }
  return done;
}

// Short writes are resumed at pos + done; an interrupted write is retried.
bool WriteAt(TFileHandle file, int64_t pos, const void* buffer, size_t n, std::error_code& ec) {
  size_t done = 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (done < n) {
    const ssize_t put = ::pwrite(Fd(file), in + done, n - done, off_t(pos + int64_t(done)));
    if (put < 0) {
      if (errno == EINTR) continue;
      return Failed(ec);
    }
    done += size_t(put);
  }
  ec.clear();
  return true;
}

bool SetFileLength(TFileHandle file, int64_t size, std::error_code& ec) {
  // ftruncate either shrinks the file or extends it with zero bytes.
  if (::ftruncate(Fd(file), off_t(size)) != 0) return Failed(ec);
  ec.clear();
  return true;
}

bool SyncFile(TFileHandle file, std::error_code& ec) {
  while (::fsync(Fd(file)) != 0) {
    if (errno != EINTR) return Failed(ec);
  }
  ec.clear();
  return true;
}

bool CopyPermissions(TFileHandle file, const std::filesystem::path& other, std::error_code& ec) {
  ec.clear();
  struct stat st {};
  // A missing source of permissions counts as success.
  if (::stat(other.c_str(), &st) != 0) return true;  // nothing to copy from
  // The mask keeps the setuid, setgid and sticky bits along with the permission bits.
  if (::fchmod(Fd(file), st.st_mode & 07777) != 0) return Failed(ec);
  return true;
}

// Returns -1 only when nothing was copied and the kernel cannot copy between these files, meaning
// the caller should copy through a buffer. Otherwise it returns the count, which may be short with
// ec set. copy_file_range advances in and out itself.
int64_t CopyRange(TFileHandle from, int64_t fromPos, TFileHandle to, int64_t toPos, int64_t n,
                  std::error_code& ec) {
  ec.clear();
#if defined(__linux__)
  __off64_t in = fromPos, out = toPos;
  int64_t done = 0;
  while (done < n) {
    const ssize_t put = ::copy_file_range(Fd(from), &in, Fd(to), &out, size_t(n - done), 0);
    if (put < 0) {
      if (errno == EINTR) continue;
      // Not supported between these files: the caller copies through a buffer.
      if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                        errno == EBADF || errno == ETXTBSY || errno == EPERM))
        return -1;
      Failed(ec);
      return done;
    }
    if (put == 0) break;  // the source ends here
    done += put;
  }
  return done;
#else
  (void)from, (void)fromPos, (void)to, (void)toPos, (void)n;
  return -1;
#endif
}

// Only starts writing the range to disk, without waiting; the result is ignored.
void StartWriteBack(TFileHandle file, int64_t position, int64_t n) {
#if defined(__linux__)
  ::sync_file_range(Fd(file), position, n, SYNC_FILE_RANGE_WRITE);
#else
  (void)file, (void)position, (void)n;
#endif
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  // rename replaces an existing target in a single step.
  if (::rename(from.c_str(), to.c_str()) != 0) return Failed(ec);
  ec.clear();
  return true;
}

bool RenameToNewName(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
#ifdef RENAME_NOREPLACE
  // RENAME_NOREPLACE makes the rename fail with EEXIST when the name is taken, which NameTaken
  // recognises.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    ec.clear();
    return true;
  }
  // Only a file system that cannot rename this way goes on to the link.
  if (errno != EINVAL && errno != ENOSYS) return Failed(ec);
#endif
  // A second name fails when the name is taken; then the first one goes.
  if (::link(from.c_str(), to.c_str()) != 0) return Failed(ec);
  ::unlink(from.c_str());
  // Success is reported once the link exists, whether or not the unlink worked.
  ec.clear();
  return true;
}

bool NamesKeepTheirCase() { return true; }

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // Any error ends the listing quietly. is_regular_file follows links, so a link to a regular file
  // is listed too.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  return files;
}

bool RemoveFile(const std::filesystem::path& path, std::error_code& ec) {
  // A missing file counts as removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Failed(ec);
  ec.clear();
  return true;
}

bool SyncFolder(const std::filesystem::path& folder, std::error_code& ec) {
  // Syncing the folder makes renames and new names in it durable.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(ec);
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  // errno is saved before close, which may change it.
  const int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder (EINVAL); their renames are as
  // durable as they make them.
  if (result != 0 && err != EINVAL && err != EROFS) return Failed(ec, err);
  ec.clear();
  return true;
}

bool HardLink(const std::filesystem::path& existing, const std::filesystem::path& link, std::error_code& ec) {
  if (::link(existing.c_str(), link.c_str()) != 0) return Failed(ec);
  ec.clear();
  return true;
}

// Compares against errc, so it matches EEXIST in the generic category that Failed uses.
bool NameTaken(const std::error_code& ec) { return ec == std::errc::file_exists; }

std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  // lstat does not follow a link, so a symbolic link yields nothing.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return IdentityFrom(st);
}

std::optional<TFileIdentity> IdentityOf(TFileHandle file) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return std::nullopt;
  return IdentityFrom(st);
}

bool MayWrite(const std::filesystem::path& path) {
  struct stat st {};
  // A missing path may be created, so it counts as writable.
  if (::stat(path.c_str(), &st) != 0) return true;
  if (::access(path.c_str(), W_OK) != 0) return false;
  // access() grants root write permission regardless of the mode bits, so for root at least one
  // write bit must be set.
  return ::geteuid() != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

void AddOwnerWrite(const std::filesystem::path& path) {
  struct stat st {};
  // The result of chmod is ignored.
  if (::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) ::chmod(path.c_str(), (st.st_mode | S_IWUSR) & 07777);
}

std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

const uint8_t* MapForReading(TFileHandle file, int64_t size) {
  // A zero length cannot be mapped, and the size must fit in size_t.
  if (size <= 0 || uint64_t(size) > SIZE_MAX) return nullptr;
  void* view = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, Fd(file), 0);
  return view == MAP_FAILED ? nullptr : static_cast<const uint8_t*>(view);
}

void Unmap(const uint8_t* view, int64_t size) {
  // size must be the length that was mapped.
  if (view) ::munmap(const_cast<uint8_t*>(view), size_t(size));
}

void AdviseRandomAccess(TFileHandle file) { ::posix_fadvise(Fd(file), 0, 0, POSIX_FADV_RANDOM); }

// flock locks belong to the open file description, so two opens of one file conflict even within
// this process.
bool TryLockFile(TFileHandle file) { return ::flock(Fd(file), LOCK_EX | LOCK_NB) == 0; }

void UnlockFile(TFileHandle file) { ::flock(Fd(file), LOCK_UN); }

bool LockIsFree(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open of a FIFO from hanging, and O_NOFOLLOW refuses a symbolic link. A
  // file that cannot be opened counts as locked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool free = TryLockFile(fd);
  ::close(fd);
  return free;
}

}  // namespace ombrelia::platform
