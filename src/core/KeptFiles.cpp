#include "core/KeptFiles.h"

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
bool g_boKeeperActive = false;

}  // namespace

fs::path KeptFileName(const fs::path& target) {
  return FolderOf(target) / ("." + target.filename().string() + std::string(kKeptSuffix));
}

void RemoveKeptFiles(const fs::path& library) {
  const fs::path resolved = Resolved(library);
  const std::string stem = NameStem(resolved);
  for (const auto& file : platform::FilesIn(FolderOf(resolved))) {
    const std::string target = KeptTargetName(file.filename().string());
    if (target.empty() || !SameText(NameStem(target), stem)) continue;
    try {
      RemoveFile(file);
    } catch (const EFileError&) {
      // Left for the next opening.
    }
  }
}

void TKeptEdit::Restore() {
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
  for (const TFileState& file : m_After) {
    const auto now = StateOf(file.path);
    if (!now || !(*now == file))
      throw EFileError("\"" + file.path.string() + "\" was changed since the edit");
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
  for (const TKeptEdit::TKept& file : m_Kept) RemoveQuietly(file.kept);
}

std::optional<TFileState> StateOf(const fs::path& path) {
  const auto identity = platform::IdentityOf(path);
  if (!identity) return std::nullopt;
  return TFileState{path, *identity};
}

std::vector<TFileState> TEditKeeper::LibraryFiles() const {
  // Every file of the library's name in its folder: the data file, its index,
  // whatever else the format keeps beside them. Temporary files, markers and
  // kept files have other stems ("Hum.wil.ombrelia-…").
  std::vector<TFileState> files;
  for (const auto& file : platform::FilesIn(m_Folder)) {
    if (!SameText(NameStem(file), m_sStem)) continue;
    if (auto state = StateOf(file)) files.push_back(std::move(*state));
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
  RemoveQuietly(kept);
  std::error_code ec;
  if (!platform::HardLink(path, kept, ec)) return Refuse("cannot link " + path.string() + ": " + ec.message());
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
    for (const TKeptEdit::TKept& file : m_Kept) RemoveQuietly(file.kept);
    m_Kept.clear();
    return nullptr;
  }
  auto edit = std::make_unique<TKeptEdit>(std::move(m_Kept), after);
  m_Kept.clear();
  return edit;
}

}  // namespace ombrelia
