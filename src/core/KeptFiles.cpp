/*
 * Keeps the old files of a library while an edit replaces them, so the edit can be undone.
 * TEditKeeper snapshots the files sharing the library's name stem and becomes the single replace
 * listener. On each replacement it hard-links the old file to a hidden kept name. Finish stops
 * listening, refuses the edit if files were added, removed or written in place, and otherwise
 * hands the kept files to a TKeptEdit. Restore links them back under temporary names and swaps
 * them in with ReplaceTogether; Discard and RemoveKeptFiles delete kept files.
 */
#include "core/KeptFiles.h"

#include <algorithm>
#include <mutex>

#include "core/FileStream.h"
#include "core/ReplaceTogether.h"
#include "core/StringUtil.h"
#include "core/platform/Files.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeptSuffix = ".ombrelia-undo";

// The file a library name stands for: a link is followed, as the saves do.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  // Only links are fully resolved; other paths are just made absolute, and any error falls back to
  // the path as given.
  fs::path resolved = fs::is_symlink(path, ec) ? fs::canonical(path, ec) : fs::absolute(path, ec);
  return ec ? path : resolved.lexically_normal();
}

fs::path FolderOf(const fs::path& path) {
  const fs::path folder = path.parent_path();
  // A bare file name lives in the current folder.
  return folder.empty() ? fs::path(".") : folder;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // An error, such as a missing folder, counts as not the same folder.
  return fs::equivalent(a, b, ec);
}

// The file a kept name stands for, when name is one of any step ("" otherwise).
std::string KeptTargetName(const std::string& name) {
  // For example, ".a.ombrelia-undo-3" gives "a". A step such as "-" or "-x" is rejected, and
  // suffix < 2 requires at least one character between the dot and the suffix.
  const size_t suffix = name.rfind(kKeptSuffix);
  if (suffix == std::string::npos || suffix < 2 || name[0] != '.') return {};
  const std::string_view step = std::string_view(name).substr(suffix + kKeptSuffix.size());
  if (!step.empty()) {
    if (step.size() < 2 || step[0] != '-') return {};
    for (const char c : step.substr(1))
      if (c < '0' || c > '9') return {};
  }
  return name.substr(1, suffix - 1);
}

[[noreturn]] void Fail(const std::string& what, const fs::path& path, const std::error_code& ec) {
  throw EFileError(what + " \"" + path.string() + "\": " + ec.message());
}

// Removes a file of ours, whatever stands in the way.
void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  platform::RemoveFile(path, ec);
}

// The one keeper that listens now, if any.
std::mutex g_KeeperLock;
// Set by the constructor that installs the listener and cleared in Finish; any keeper built
// meanwhile refuses itself.
bool g_boKeeperActive = false;

}  // namespace

fs::path KeptFileName(const fs::path& target, int64_t step) {
  std::string name = "." + target.filename().string() + std::string(kKeptSuffix);
  // Step 0 or below gives the plain name. Target lib.db with step 3 gives .lib.db.ombrelia-undo-3
  // in the target's folder.
  if (step > 0) name += "-" + std::to_string(step);
  return FolderOf(target) / name;
}

void RemoveKeptFiles(const fs::path& library) {
  const fs::path resolved = Resolved(library);
  const std::string stem = NameStem(resolved);
  for (const auto& file : platform::FilesIn(FolderOf(resolved))) {
    const std::string target = KeptTargetName(file.filename().string());
    // Kept files of every step go, as long as their target's stem matches the library's stem by
    // SameText.
    if (target.empty() || !SameText(NameStem(target), stem)) continue;
    try {
      RemoveFile(file);
    } catch (const EFileError&) {
      // Left for the next opening.
    }
  }
}

void TKeptEdit::Restore() {
  // Before anything is touched, every kept file must still be the file that was linked. A missing
  // file reports not-found; any other difference reports a change.
  if (m_Kept.empty()) return;
  for (const TKept& file : m_Kept) {
    const auto now = platform::IdentityOf(file.kept);
    if (!now) {
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(file.kept, ec)))
        Fail("cannot find the kept file", file.kept, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (!now || !(*now == file.identity))
      throw EFileError("the kept file \"" + file.kept.string() + "\" was changed by another program");
  }
  // Each kept file gets a temporary name of ours beside its target, the form
  // the commit marker puts in place, and all go in together.
  std::vector<TFileMove> moves;
  auto removeTemporaries = [&moves] {
    for (const TFileMove& move : moves) RemoveQuietly(move.from);
  };
  for (const TKept& file : m_Kept) {
    fs::path temporary;
    std::error_code ec;
    // Up to 16 temporary names are tried, retrying only when the name is taken; any other link
    // error stops at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
      temporary = TemporaryFileName(file.target);
      if (platform::HardLink(file.kept, temporary, ec) || !platform::NameTaken(ec)) break;
    }
    if (ec) {
      removeTemporaries();
      Fail("cannot link the kept file", file.kept, ec);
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
  // After a successful replace the kept files are removed and the list empties, so a second
  // Restore returns at once.
  Discard();
}

uint64_t TKeptEdit::Bytes() const {
  uint64_t bytes = 0;
  // A negative size counts as zero.
  for (const TKept& file : m_Kept) bytes += uint64_t(std::max<int64_t>(file.identity.size, 0));
  return bytes;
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

TEditKeeper::TEditKeeper(const fs::path& library, int64_t step) : m_nStep(step) {
  const fs::path resolved = Resolved(library);
  m_Folder = FolderOf(resolved);
  m_sStem = NameStem(resolved);
  // The snapshot is taken before the lock, so even a refused keeper has it for Finish's checks.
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
  // The listener captures this, so the keeper must stay in place until Finish clears the listener.
  SetReplaceListener([this](const fs::path& target) { BeforeReplace(target); });
}

TEditKeeper::~TEditKeeper() {
  if (m_boListening) Finish();
  // Kept files that Finish did not hand out are deleted here.
  for (const TKeptEdit::TKept& file : m_Kept) RemoveQuietly(file.kept);
}

std::optional<TFileState> StateOf(const fs::path& path) {
  const auto identity = platform::IdentityOf(path);
  if (!identity) return std::nullopt;
  return TFileState{path, *identity};
}

namespace {

std::vector<TFileState> FilesOfStem(const fs::path& folder, const std::string& stem) {
  std::vector<TFileState> files;
  for (const auto& file : platform::FilesIn(folder)) {
    if (!SameText(NameStem(file), stem)) continue;
    if (auto state = StateOf(file)) files.push_back(std::move(*state));
  }
  return files;
}

}  // namespace

std::vector<TFileState> LibraryFileStates(const fs::path& library) {
  const fs::path resolved = Resolved(library);
  // In one order, however the folder lists them.
  std::vector<TFileState> files = FilesOfStem(FolderOf(resolved), NameStem(resolved));
  std::sort(files.begin(), files.end(), [](const TFileState& a, const TFileState& b) { return a.path < b.path; });
  return files;
}

std::vector<TFileState> TEditKeeper::LibraryFiles() const { return FilesOfStem(m_Folder, m_sStem); }

void TEditKeeper::Refuse(const std::string& why) {
  // Only the first reason is kept.
  if (m_sWhyNot.empty()) m_sWhyNot = why;
}

void TEditKeeper::BeforeReplace(const fs::path& target) {
  // Once the edit is refused, nothing more is kept.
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
  // The file must still match its snapshot; otherwise the edit wrote to it before this
  // replacement.
  if (!now || !(*now == *before)) return Refuse("the edit wrote " + path.string() + " in place");
  const fs::path kept = KeptFileName(path, m_nStep);
  // A kept file left over with the same step is removed so that the link can be made.
  RemoveQuietly(kept);
  std::error_code ec;
  // The hard link keeps the old contents reachable after the replacement points the name at a new
  // file.
  if (!platform::HardLink(path, kept, ec)) return Refuse("cannot link " + path.string() + ": " + ec.message());
  // This identity is what Restore checks later.
  const auto identity = platform::IdentityOf(kept);
  if (!identity) {
    Refuse("cannot find " + kept.string());
    RemoveQuietly(kept);
    return;
  }
  m_Kept.push_back({path, kept, *identity});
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
    // Replaced files are skipped, since they are expected to differ from the snapshot.
    for (const TKeptEdit::TKept& file : m_Kept) kept = kept || file.target == now.path;
    if (kept) continue;
    bool same = false;
    // A file is unchanged only if it equals some snapshot state.
    for (const TFileState& before : m_Before) same = same || before == now;
    if (!same) Refuse("the edit changed " + now.path.string() + " in place");
  }
  for (const TFileState& before : m_Before) {
    bool still = false;
    for (const TFileState& now : after) still = still || now.path == before.path;
    if (!still) Refuse("the edit removed " + before.path.string());
  }
  // A refusal, or an edit that replaced nothing, gives no undo and drops its links.
  if (!m_sWhyNot.empty() || m_Kept.empty()) {
    for (const TKeptEdit::TKept& file : m_Kept) RemoveQuietly(file.kept);
    m_Kept.clear();
    return nullptr;
  }
  auto edit = std::make_unique<TKeptEdit>(std::move(m_Kept));
  // The list is cleared after the move so the destructor finds nothing to delete.
  m_Kept.clear();
  return edit;
}

}  // namespace ombrelia
