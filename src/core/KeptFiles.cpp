#include "core/KeptFiles.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/FileStream.h"
#include "core/ReplaceTogether.h"
#include "core/StringUtil.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ombrelia {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeptSuffix = ".ombrelia-undo";

// The file a library name stands for: a link is followed, as the saves do.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path resolved = fs::is_symlink(path, ec) ? fs::canonical(path, ec) : fs::absolute(path, ec);
  return ec ? path : resolved.lexically_normal();
}

fs::path FolderOf(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// The file a kept name stands for, when name is one ("" otherwise).
std::string KeptTargetName(const std::string& name) {
  if (name.size() <= kKeptSuffix.size() + 1 || name[0] != '.' ||
      name.compare(name.size() - kKeptSuffix.size(), kKeptSuffix.size(), kKeptSuffix) != 0)
    return {};
  return name.substr(1, name.size() - kKeptSuffix.size() - 1);
}

int64_t Nanoseconds(const struct timespec& time) { return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int err) {
  throw EFileError(what + " \"" + path.string() + "\": " + std::strerror(err));
}

// The one keeper that listens now, if any.
std::mutex g_KeeperLock;
bool g_boKeeperActive = false;

}  // namespace

fs::path KeptFileName(const fs::path& target) {
  return FolderOf(target) / ("." + target.filename().string() + std::string(kKeptSuffix));
}

void RemoveKeptFiles(const fs::path& library) {
  const fs::path resolved = Resolved(library);
  const std::string stem = NameStem(resolved);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(resolved), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string target = KeptTargetName(it->path().filename().string());
    if (target.empty() || !SameText(NameStem(target), stem)) continue;
    try {
      RemoveFile(it->path());
    } catch (const EFileError&) {
      // Left for the next opening.
    }
  }
}

void TKeptEdit::Restore() {
  if (m_Kept.empty()) return;
  for (const TKept& file : m_Kept) {
    struct stat st {};
    if (::lstat(file.kept.c_str(), &st) != 0) Fail("cannot find the kept file", file.kept, errno);
    if (st.st_dev != file.device || st.st_ino != file.inode || st.st_size != file.size ||
        Nanoseconds(st.st_mtim) != file.modifiedNs || !S_ISREG(st.st_mode))
      throw EFileError("the kept file \"" + file.kept.string() + "\" was changed by another program");
  }
  for (const TFileState& file : m_After) {
    const auto now = StateOf(file.path);
    if (!now || !(*now == file))
      throw EFileError("\"" + file.path.string() + "\" was changed since the edit");
  }
  // Each kept file gets a temporary name of ours beside its target, the form
  // the commit marker puts in place, and all go in together.
  std::vector<TFileMove> moves;
  auto removeTemporaries = [&moves] {
    for (const TFileMove& move : moves) ::unlink(move.from.c_str());
  };
  for (const TKept& file : m_Kept) {
    fs::path temporary;
    int err = EEXIST;
    for (int attempt = 0; attempt < 16 && err == EEXIST; ++attempt) {
      temporary = TemporaryFileName(file.target);
      err = ::link(file.kept.c_str(), temporary.c_str()) == 0 ? 0 : errno;
    }
    if (err != 0) {
      removeTemporaries();
      Fail("cannot link the kept file", file.kept, err);
    }
    moves.push_back({temporary, file.target});
  }
  try {
    ReplaceTogether(moves);
  } catch (...) {
    // Once the marker is in place its files finish the replacement at the
    // next opening; before that nothing was replaced.
    std::error_code ec;
    if (!fs::exists(CommitMarkerPath(moves[0].to), ec)) removeTemporaries();
    throw;
  }
  Discard();
}

void TKeptEdit::Discard() {
  for (const TKept& file : m_Kept) {
    try {
      RemoveFile(file.kept);
    } catch (const EFileError&) {
      // Removed with the library's next opening.
    }
  }
  m_Kept.clear();
}

TEditKeeper::TEditKeeper(const fs::path& library) {
  const fs::path resolved = Resolved(library);
  m_Folder = FolderOf(resolved);
  m_sStem = NameStem(resolved);
  RemoveKeptFiles(resolved);
  m_Before = LibraryFiles();
  {
    std::lock_guard lock(g_KeeperLock);
    if (g_boKeeperActive) {
      m_sWhyNot = "another edit is being kept";
      return;
    }
    g_boKeeperActive = true;
  }
  m_boListening = true;
  SetReplaceListener([this](const fs::path& target) { BeforeReplace(target); });
}

TEditKeeper::~TEditKeeper() {
  if (m_boListening) Finish();
  for (const TKeptEdit::TKept& file : m_Kept) ::unlink(file.kept.c_str());
}

std::optional<TFileState> StateOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return TFileState{path, st.st_dev, st.st_ino, st.st_size,
                    Nanoseconds(st.st_mtim)};
}

std::vector<TFileState> TEditKeeper::LibraryFiles() const {
  // Every file of the library's name in its folder: the data file, its index,
  // whatever else the format keeps beside them. Temporary files, markers and
  // kept files have other stems ("Hum.wil.ombrelia-…").
  std::vector<TFileState> files;
  std::error_code ec;
  for (fs::directory_iterator it(m_Folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!SameText(NameStem(it->path()), m_sStem)) continue;
    if (auto state = StateOf(it->path())) files.push_back(std::move(*state));
  }
  return files;
}

void TEditKeeper::Refuse(const std::string& why) {
  if (m_sWhyNot.empty()) m_sWhyNot = why;
}

void TEditKeeper::BeforeReplace(const fs::path& target) {
  if (!m_sWhyNot.empty()) return;
  const fs::path name = target.filename();
  if (!SameFolder(FolderOf(target), m_Folder) || !SameText(NameStem(name), m_sStem)) return;
  const fs::path path = m_Folder / name;
  for (const TKeptEdit::TKept& file : m_Kept) {
    if (file.target == path) return;  // a later save of the same edit: the first old file stays kept
  }
  const TFileState* before = nullptr;
  for (const TFileState& state : m_Before) {
    if (state.path == path) before = &state;
  }
  if (!before) return Refuse("the edit adds the file " + path.string());
  const auto now = StateOf(path);
  if (!now || !(*now == *before)) return Refuse("the edit wrote " + path.string() + " in place");
  const fs::path kept = KeptFileName(path);
  ::unlink(kept.c_str());
  if (::link(path.c_str(), kept.c_str()) != 0)
    return Refuse("cannot link " + path.string() + ": " + std::strerror(errno));
  struct stat st {};
  if (::lstat(kept.c_str(), &st) != 0) {
    Refuse("cannot find " + kept.string() + ": " + std::strerror(errno));
    ::unlink(kept.c_str());
    return;
  }
  m_Kept.push_back({path, kept, st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim)});
}

std::unique_ptr<TKeptEdit> TEditKeeper::Finish() {
  if (m_boListening) {
    SetReplaceListener({});
    std::lock_guard lock(g_KeeperLock);
    g_boKeeperActive = false;
    m_boListening = false;
  }
  // A file of the library changed without being replaced, or one that was
  // not there before, cannot be put back by the kept files.
  const std::vector<TFileState> after = LibraryFiles();
  for (const TFileState& now : after) {
    bool kept = false;
    for (const TKeptEdit::TKept& file : m_Kept) kept = kept || file.target == now.path;
    if (kept) continue;
    bool same = false;
    for (const TFileState& before : m_Before) same = same || before == now;
    if (!same) Refuse("the edit changed " + now.path.string() + " in place");
  }
  for (const TFileState& before : m_Before) {
    bool still = false;
    for (const TFileState& now : after) still = still || now.path == before.path;
    if (!still) Refuse("the edit removed " + before.path.string());
  }
  if (!m_sWhyNot.empty() || m_Kept.empty()) {
    for (const TKeptEdit::TKept& file : m_Kept) ::unlink(file.kept.c_str());
    m_Kept.clear();
    return nullptr;
  }
  auto edit = std::make_unique<TKeptEdit>(std::move(m_Kept), after);
  m_Kept.clear();
  return edit;
}

}  // namespace ombrelia
