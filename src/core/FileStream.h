// Files of the libraries: a small class over the platform's file descriptors.
// Positional reads (ReadAt) let several threads read one file at once without
// a lock. Opening failures and I/O errors are platform failures and raise
// EFileError; a read that reaches the end of the file is not an error and
// simply returns fewer bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ombrelia {

class EFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class TOpenMode {
  Read,           // an existing file, read only
  ReadWrite,      // an existing file, read and write
  OpenOrCreate,   // read and write; created when missing, never truncated
  CreateExclusive // a new file that must not exist yet
};

class TFileStream {
public:
  TFileStream(const std::filesystem::path& path, TOpenMode mode);
  // A file held in memory under a name, for reading only: a library read
  // from bytes (by the fuzz targets) through the same calls as from disk.
  // Writing it raises EFileError.
  static std::unique_ptr<TFileStream> InMemory(const std::filesystem::path& name, std::vector<uint8_t> bytes);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  const std::filesystem::path& Path() const { return m_Path; }
  // Whether the file was opened for writing (any mode but Read).
  bool Writable() const { return m_boWritable; }
  // Whether the file is held in memory (InMemory).
  bool HeldInMemory() const { return m_Memory != nullptr; }
  // Records that the open file now has another name (after a rename).
  void SetPath(const std::filesystem::path& path) { m_Path = path; }
  int64_t Size() const;
  // The platform's file descriptor; -1 for a file held in memory.
  int Handle() const { return m_nFd; }

  // Reads up to n bytes at pos; returns how many were read (fewer at the end
  // of the file, 0 for a position at or past the end or a negative one).
  size_t ReadAt(int64_t pos, void* buffer, size_t n) const;
  // Writes all n bytes at pos or raises EFileError.
  void WriteAt(int64_t pos, const void* buffer, size_t n);
  // Sets the file's length (cuts or extends with zeros).
  void Truncate(int64_t size);
  // Copies the permission bits of another file onto this one.
  void CopyPermissionsFrom(const std::filesystem::path& other);
  // Waits until what was written is on the medium (fsync), so that a power
  // cut after a rename finds the renamed file complete.
  void Sync();

  // Sequential access at the stream's own position.
  int64_t Position() const { return m_nPosition; }
  void Seek(int64_t pos) { m_nPosition = pos; }
  size_t Read(void* buffer, size_t n);
  void Write(const void* buffer, size_t n);

private:
  TFileStream() = default;

  std::filesystem::path m_Path;
  int m_nFd = -1;
  std::unique_ptr<const std::vector<uint8_t>> m_Memory;  // the content of a file held in memory
  int64_t m_nPosition = 0;
  bool m_boWritable = false;
};

// Collects sequential writes in a large buffer so that writing a library of
// many small images costs few system calls.
class TBufferedWriter {
public:
  explicit TBufferedWriter(TFileStream& stream, size_t capacity = size_t(4) << 20);
  ~TBufferedWriter() = default;
  void Write(const void* data, size_t n);
  // Appends n bytes at position of another file, copied in large blocks:
  // copies of ranges that follow each other in source are joined into one.
  // Raises EFileError when source holds fewer bytes there (another program
  // cut it short), so that nothing short is ever written in their place.
  void CopyFrom(const TFileStream& source, int64_t position, int64_t n);
  void Flush();
  int64_t Position() const { return m_nFlushedTo + int64_t(m_Buffer.size()) + m_nCopyBytes; }

private:
  void FlushCopy();

  TFileStream& m_Stream;
  size_t m_nCapacity;
  int64_t m_nFlushedTo;
  std::vector<uint8_t> m_Buffer;
  // A copy not made yet: m_nCopyBytes bytes of m_pCopySource at m_nCopyFrom,
  // going after the buffer.
  const TFileStream* m_pCopySource = nullptr;
  int64_t m_nCopyFrom = 0;
  int64_t m_nCopyBytes = 0;
};

// Writes a file anew beside its old version and puts it in place in one step,
// so that a failed write (a full disk, a removed medium) or a killed process
// leaves the old file as it was. The new file is written in the same folder
// under a temporary name (TemporaryFileName); Commit() syncs it, gives it the
// old file's permissions, renames it over the target, syncs the folder and
// removes stale temporary files of the target (StaleTemporaryFiles). Without
// Commit() the temporary file is removed. The two files of a library with an
// index are put in place together by CommitTogether (core/ReplaceTogether.h).
class TReplacementFile {
public:
  explicit TReplacementFile(const std::filesystem::path& target);
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  TFileStream& Stream() { return *m_Stream; }
  // The file replaced (a link resolved to the file it points to) and the
  // temporary file the new content is written to.
  const std::filesystem::path& Target() const { return m_Target; }
  const std::filesystem::path& TemporaryPath() const { return m_TempPath; }
  // Renames the new file over the target. The stream stays open and now
  // refers to the target's new content.
  void Commit();
  // Hands over the open stream (after Commit, the library keeps using it).
  std::unique_ptr<TFileStream> Release() { return std::move(m_Stream); }

  // The steps of Commit for putting several files in place together: syncs
  // the new file and gives it the target's permissions...
  void PrepareCommit();
  // ...and records that it now lies under the target's name (or will when
  // an interrupted replacement is finished), so it is no longer removed.
  void MarkCommitted();

private:
  std::filesystem::path m_Target;
  std::filesystem::path m_TempPath;
  std::unique_ptr<TFileStream> m_Stream;
  bool m_boCommitted = false;
};

// A fresh name beside target for writing its new content:
// target's file name + ".ombrelia-" + 8 hexadecimal digits + ".tmp", e.g.
// "Hum.wil.ombrelia-3f2a9c1d.tmp". The name ends in ".tmp", never in a
// library's extension, so no listing of libraries shows it.
std::filesystem::path TemporaryFileName(const std::filesystem::path& target);
// The temporary files of target that a save stopped half-way (a killed
// process, a power cut) may have left in its folder: those named as
// TemporaryFileName names them (with any last extension, and any suffix
// after it), and those of older versions (target + "." + 8 hexadecimal
// digits + ".tmp").
std::vector<std::filesystem::path> StaleTemporaryFiles(const std::filesystem::path& target);
// Removes those no process is writing any more (a save running now, in
// this process or another, keeps its own); a file that cannot be removed
// stays. A file moved aside by a rename (platform::RenameOver) goes only
// when target is there: first RestoreMovedAside is tried.
void RemoveStaleTemporaryFiles(const std::filesystem::path& target);
// Puts back the old file that a rename over target moved aside where the
// process was killed before the new file took the name: when target is
// missing and a file moved aside from it is there, the newest such file
// gets target's name back (the spelling it had). Nothing else changes; a
// failure leaves the file where it is.
void RestoreMovedAside(const std::filesystem::path& target);

// Renames a file over another (the rename of the system: one step); raises
// EFileError naming the target.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a file; a missing one is no error, any other failure raises EFileError.
void RemoveFile(const std::filesystem::path& path);
// Syncs a folder, so that renames and new names in it survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

// Raises EFileError naming the file when an edit may not write it in place:
// its permissions do not let this process write it (for the superuser: it
// has no write permission at all, a mark honoured although the superuser
// could override it) or it lies on a medium that cannot be written.
void CheckFileWritable(const std::filesystem::path& path);
// The same for writing the file anew beside itself (TReplacementFile): its
// folder must take a new file as well.
void CheckReplaceable(const std::filesystem::path& path);
// Makes stream writable: when it was opened for reading only, reopens its
// file for reading and writing after CheckFileWritable. A file held in memory
// raises EFileError.
void ReopenForWriting(std::unique_ptr<TFileStream>& stream);

// Gives the owner write permission when it is missing (the files of a library
// copied from a CD or an archive are often read-only).
void MakeWritable(const std::filesystem::path& path);

// Reads a whole (small) file; raises EFileError when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);

}  // namespace ombrelia
