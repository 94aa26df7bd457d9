#include "core/FileStream.h"

#include "core/BlockCopy.h"
#include "core/FaultPoints.h"
#include "core/ReplaceTogether.h"
#include "core/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "core/platform/Files.h"

namespace ombrelia {
namespace {

// The modes are the system's own, one for one.
static_assert(int(TOpenMode::Read) == int(platform::TOpen::Read) &&
              int(TOpenMode::ReadWrite) == int(platform::TOpen::ReadWrite) &&
              int(TOpenMode::OpenOrCreate) == int(platform::TOpen::OpenOrCreate) &&
              int(TOpenMode::CreateExclusive) == int(platform::TOpen::CreateExclusive));

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, const std::error_code& ec) {
  throw EFileError(what + " \"" + path.string() + "\": " + ec.message());
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, std::errc err) {
  Fail(what, path, std::make_error_code(err));
}

}  // namespace

TFileStream::TFileStream(const std::filesystem::path& path, TOpenMode mode) : m_Path(path) {
  std::error_code ec;
  m_nFd = platform::OpenFile(path, platform::TOpen(mode), ec);
  if (m_nFd == platform::kNoFile) Fail("cannot open", path, ec);
  m_boWritable = mode != TOpenMode::Read;
}

std::unique_ptr<TFileStream> TFileStream::InMemory(const std::filesystem::path& name, std::vector<uint8_t> bytes) {
  std::unique_ptr<TFileStream> stream(new TFileStream());
  stream->m_Path = name;
  stream->m_Memory = std::make_unique<const std::vector<uint8_t>>(std::move(bytes));
  return stream;
}

TFileStream::~TFileStream() {
  platform::CloseFile(m_nFd);
}

int64_t TFileStream::Size() const {
  if (m_Memory) return int64_t(m_Memory->size());
  std::error_code ec;
  const int64_t size = platform::FileSize(m_nFd, ec);
  if (size < 0) Fail("cannot read the size of", m_Path, ec);
  return size;
}

size_t TFileStream::ReadAt(int64_t pos, void* buffer, size_t n) const {
  if (pos < 0) return 0;
  if (m_Memory) {
    if (uint64_t(pos) >= m_Memory->size()) return 0;
    const size_t got = std::min(n, m_Memory->size() - size_t(pos));
    if (got > 0) std::memcpy(buffer, m_Memory->data() + pos, got);
    return got;
  }
  std::error_code ec;
  const size_t done = platform::ReadAt(m_nFd, pos, buffer, n, ec);
  if (ec) Fail("cannot read", m_Path, ec);
  return done;
}

void TFileStream::WriteAt(int64_t pos, const void* buffer, size_t n) {
  if (pos < 0 || m_Memory)
    Fail("cannot write", m_Path, m_Memory ? std::errc::read_only_file_system : std::errc::invalid_argument);
  PassFaultPoint();
  std::error_code ec;
  if (!platform::WriteAt(m_nFd, pos, buffer, n, ec)) Fail("cannot write", m_Path, ec);
}

void TFileStream::Truncate(int64_t size) {
  if (m_Memory) Fail("cannot set the length of", m_Path, std::errc::read_only_file_system);
  PassFaultPoint();
  std::error_code ec;
  if (!platform::SetFileLength(m_nFd, size, ec)) Fail("cannot set the length of", m_Path, ec);
}

void TFileStream::CopyPermissionsFrom(const std::filesystem::path& other) {
  if (m_Memory) Fail("cannot set the permissions of", m_Path, std::errc::read_only_file_system);
  std::error_code ec;
  if (!platform::CopyPermissions(m_nFd, other, ec)) Fail("cannot set the permissions of", m_Path, ec);
}

void TFileStream::Sync() {
  if (m_Memory) return;  // nothing was written
  PassFaultPoint();
  std::error_code ec;
  if (!platform::SyncFile(m_nFd, ec)) Fail("cannot write", m_Path, ec);
}

size_t TFileStream::Read(void* buffer, size_t n) {
  const size_t got = ReadAt(m_nPosition, buffer, n);
  m_nPosition += int64_t(got);
  return got;
}

void TFileStream::Write(const void* buffer, size_t n) {
  WriteAt(m_nPosition, buffer, n);
  m_nPosition += int64_t(n);
}

TBufferedWriter::TBufferedWriter(TFileStream& stream, size_t capacity)
    : m_Stream(stream), m_nCapacity(capacity), m_nFlushedTo(stream.Position()) {
  m_Buffer.reserve(capacity);
}

void TBufferedWriter::Write(const void* data, size_t n) {
  FlushCopy();
  const auto* p = static_cast<const uint8_t*>(data);
  if (m_Buffer.size() + n > m_nCapacity) Flush();
  if (n >= m_nCapacity) {
    m_Stream.WriteAt(m_nFlushedTo, p, n);
    m_nFlushedTo += int64_t(n);
    m_Stream.Seek(m_nFlushedTo);
    return;
  }
  m_Buffer.insert(m_Buffer.end(), p, p + n);
}

void TBufferedWriter::CopyFrom(const TFileStream& source, int64_t position, int64_t n) {
  if (n <= 0) return;
  if (m_nCopyBytes > 0 && (m_pCopySource != &source || m_nCopyFrom + m_nCopyBytes != position)) FlushCopy();
  if (m_nCopyBytes == 0) {
    m_pCopySource = &source;
    m_nCopyFrom = position;
  }
  m_nCopyBytes += n;
}

void TBufferedWriter::FlushCopy() {
  if (m_nCopyBytes == 0) return;
  const int64_t n = std::exchange(m_nCopyBytes, 0);
  if (!m_Buffer.empty()) {
    m_Stream.WriteAt(m_nFlushedTo, m_Buffer.data(), m_Buffer.size());
    m_nFlushedTo += int64_t(m_Buffer.size());
    m_Buffer.clear();
  }
  const int64_t copied = CopyFileBytes(*m_pCopySource, m_nCopyFrom, m_Stream, m_nFlushedTo, n);
  if (copied < n)
    throw EFileError("cannot read \"" + m_pCopySource->Path().string() +
                     "\": the file is shorter than when it was opened (another program changed it)");
  m_nFlushedTo += n;
  m_Stream.Seek(m_nFlushedTo);
}

void TBufferedWriter::Flush() {
  FlushCopy();
  if (m_Buffer.empty()) return;
  m_Stream.WriteAt(m_nFlushedTo, m_Buffer.data(), m_Buffer.size());
  m_nFlushedTo += int64_t(m_Buffer.size());
  m_Buffer.clear();
  m_Stream.Seek(m_nFlushedTo);
}

namespace {

constexpr char kTemporaryTag[] = ".ombrelia-";

bool HexDigits(std::string_view text) {
  if (text.size() != 8) return false;
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Whether name is one of the temporary names of the file named target:
// target + ".ombrelia-" + 8 hex digits + "." + anything, or the older
// target + "." + 8 hex digits + ".tmp".
bool IsTemporaryNameOf(std::string_view name, std::string_view target) {
  if (name.size() <= target.size() || name.substr(0, target.size()) != target) return false;
  std::string_view rest = name.substr(target.size());
  const std::string_view tag = kTemporaryTag;
  if (rest.substr(0, tag.size()) == tag) {
    rest.remove_prefix(tag.size());
    return rest.size() > 9 && HexDigits(rest.substr(0, 8)) && rest[8] == '.';
  }
  return rest.size() == 13 && rest[0] == '.' && HexDigits(rest.substr(1, 8)) && rest.substr(9) == ".tmp";
}

// A temporary file is locked (an advisory lock of the whole file) by the
// process writing it for as long as that process keeps it open; the system
// drops the lock when the process ends, however it ends. So a temporary
// file that can be locked is one whose writer is gone: a killed save left
// it. One still locked belongs to a save running now (in this process or
// another) and must stay.
void LockWhileWriting(const TFileStream& stream) {
  if (stream.Handle() != platform::kNoFile) platform::TryLockFile(stream.Handle());
}

bool WriterIsGone(const std::filesystem::path& path) { return platform::LockIsFree(path); }

// The name a file moved aside by platform::RenameOver had: its name
// without ".ombrelia-" + 8 hex digits + ".old"; nothing for another file.
std::optional<std::filesystem::path> NameBeforeAside(const std::filesystem::path& file) {
  constexpr std::string_view tag = kTemporaryTag, extension = platform::kAsideExtension;
  const std::string name = file.filename().string();
  if (name.size() <= tag.size() + 8 + extension.size()) return std::nullopt;
  const size_t at = name.size() - extension.size() - 8 - tag.size();
  const std::string_view suffix = std::string_view(name).substr(at);
  if (suffix.substr(0, tag.size()) != tag || !HexDigits(suffix.substr(tag.size(), 8)) ||
      suffix.substr(tag.size() + 8) != extension)
    return std::nullopt;
  return file.parent_path() / name.substr(0, at);
}

// The file a name stands for: a link's target (which is what a save
// replaces, and what is moved aside), or the name itself.
std::filesystem::path FileBehind(const std::filesystem::path& name) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(name, ec)) return name;
  const std::filesystem::path target = std::filesystem::read_symlink(name, ec);
  return ec ? name : name.parent_path() / target;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

std::filesystem::path TemporaryFileName(const std::filesystem::path& target) {
  // Drawn from the system each time: a generator's state would be copied
  // into a child process and give it the names its parent uses.
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%s%08x.tmp", kTemporaryTag, unsigned(random()));
  std::filesystem::path name = target;
  name += suffix;
  return name;
}

std::vector<std::filesystem::path> StaleTemporaryFiles(const std::filesystem::path& target) {
  std::vector<std::filesystem::path> found;
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string targetName = target.filename().string();
  for (const auto& file : platform::FilesIn(folder)) {
    if (IsTemporaryNameOf(file.filename().string(), targetName)) found.push_back(file);
  }
  return found;
}

void RestoreMovedAside(const std::filesystem::path& target) {
  const std::filesystem::path file = FileBehind(target);
  if (Exists(file)) return;
  // Spelled as it was, which where names keep their case may differ from
  // the name asked for (an index found ignoring case). Only one is ever left
  // by a kill; of several, the newest content wins.
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  std::optional<std::filesystem::path> newest, newestName;
  int64_t newestTime = 0;
  for (const auto& candidate : platform::FilesIn(folder)) {
    const auto name = NameBeforeAside(candidate);
    if (!name || !SameText(name->filename().string(), file.filename().string()) || Exists(*name)) continue;
    const auto identity = platform::IdentityOf(candidate);
    if (identity && (!newest || identity->modifiedNs > newestTime))
      newest = candidate, newestName = name, newestTime = identity->modifiedNs;
  }
  if (!newest) return;
  // A rename over the name would undo a save that put its new file there
  // meanwhile (one running now in another process): that file wins, and the
  // aside file goes with the next cleanup.
  std::error_code ec;
  if (platform::RenameToNewName(*newest, *newestName, ec)) platform::SyncFolder(folder, ec);
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& target) {
  RestoreMovedAside(target);
  for (const auto& stale : StaleTemporaryFiles(target)) {
    // A file moved aside is the only copy of the library while the
    // library's name is missing: it stays then.
    const auto asideOf = NameBeforeAside(stale);
    if (asideOf && !Exists(*asideOf)) continue;
    if (!WriterIsGone(stale)) continue;  // a save writing it now
    try {
      RemoveFile(stale);
    } catch (const EFileError&) {
      // Left for a later save: the library itself is saved.
    }
  }
}

void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  PassFaultPoint();
  std::error_code ec;
  if (!platform::RenameOver(from, to, ec)) Fail("cannot replace", to, ec);
}

void RemoveFile(const std::filesystem::path& path) {
  PassFaultPoint();
  std::error_code ec;
  if (!platform::RemoveFile(path, ec)) Fail("cannot remove", path, ec);
}

void SyncFolder(const std::filesystem::path& folder) {
  PassFaultPoint();
  const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
  std::error_code ec;
  if (!platform::SyncFolder(name, ec))
    Fail(ec == std::errc::no_such_file_or_directory ? "cannot open" : "cannot write", name, ec);
}

TReplacementFile::TReplacementFile(const std::filesystem::path& target) {
  // Replace the file a link points to, not the link itself.
  std::error_code ec;
  m_Target = std::filesystem::is_symlink(target, ec) ? std::filesystem::canonical(target) : target;
  for (int attempt = 0;; ++attempt) {
    m_TempPath = TemporaryFileName(m_Target);
    try {
      m_Stream = std::make_unique<TFileStream>(m_TempPath, TOpenMode::CreateExclusive);
      LockWhileWriting(*m_Stream);
      return;
    } catch (const EFileError&) {
      if (attempt >= 16 || !std::filesystem::exists(m_TempPath, ec)) throw;
    }
  }
}

TReplacementFile::~TReplacementFile() {
  if (!m_boCommitted) {
    m_Stream.reset();
    std::error_code ec;
    platform::RemoveFile(m_TempPath, ec);
  }
}

void TReplacementFile::PrepareCommit() {
  m_Stream->Sync();
  m_Stream->CopyPermissionsFrom(m_Target);
}

void TReplacementFile::MarkCommitted() {
  // Under the target's name the file is the library: its lock goes (on
  // Windows a lock would keep other programs from reading it).
  if (m_Stream->Handle() != platform::kNoFile) platform::UnlockFile(m_Stream->Handle());
  m_boCommitted = true;
  m_Stream->SetPath(m_Target);
}

void TReplacementFile::Commit() {
  PrepareCommit();
  NotifyBeforeReplace(m_Target);
  RenameFile(m_TempPath, m_Target);
  MarkCommitted();
  SyncFolder(m_Target.parent_path());
  RemoveStaleTemporaryFiles(m_Target);
}

namespace {

std::filesystem::path ResolvedTarget(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::is_symlink(path, ec) ? std::filesystem::canonical(path, ec)
                                                                               : path;
  return ec ? path : resolved;
}

}  // namespace

void CheckFileWritable(const std::filesystem::path& path) {
  if (platform::MayWrite(path)) return;
  throw EFileError("cannot write \"" + path.string() + "\": the file is read-only");
}

void CheckReplaceable(const std::filesystem::path& path) {
  CheckFileWritable(path);
  std::filesystem::path folder = ResolvedTarget(path).parent_path();
  if (folder.empty()) folder = ".";
  if (platform::MayWrite(folder)) return;
  throw EFileError("cannot write \"" + path.string() + "\": its folder is read-only");
}

void ReopenForWriting(std::unique_ptr<TFileStream>& stream) {
  if (stream->Writable()) return;
  // A file held in memory has no file on disk to write, even one of its name.
  if (stream->HeldInMemory()) Fail("cannot write", stream->Path(), std::errc::read_only_file_system);
  CheckFileWritable(stream->Path());
  stream = std::make_unique<TFileStream>(stream->Path(), TOpenMode::ReadWrite);
}

void MakeWritable(const std::filesystem::path& path) {
  platform::AddOwnerWrite(path);
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  TFileStream file(path, TOpenMode::Read);
  std::vector<uint8_t> bytes(size_t(file.Size()));
  bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace ombrelia
