#include "core/ReplaceTogether.h"

#include <cctype>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/StringUtil.h"
#include "core/platform/Files.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;

// The marker: a first line naming it, one line with the number of moves,
// then for each move two lines, the new file's name and the target's name
// (names in the marker's folder, no paths), each as its length in bytes, a
// space and the name; then "end".
constexpr std::string_view kMarkerTitle = "ombrelia: files put in place together";
constexpr size_t kMaxMarkerBytes = 64 * 1024;

fs::path FolderOf(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

std::string MarkerText(const std::vector<TFileMove>& moves) {
  std::string text = std::string(kMarkerTitle) + "\n" + std::to_string(moves.size()) + "\n";
  for (const TFileMove& move : moves) {
    for (const fs::path* path : {&move.from, &move.to}) {
      const std::string name = path->filename().string();
      text += std::to_string(name.size()) + " " + name + "\n";
    }
  }
  return text + "end\n";
}

// Reads the marker's text back; nothing when it is not a whole marker.
class TMarkerParser {
public:
  explicit TMarkerParser(std::string_view text) : m_Text(text) {}

  std::optional<std::vector<std::pair<std::string, std::string>>> Parse() {
    if (Line() != kMarkerTitle) return std::nullopt;
    const auto count = Number(Line());
    if (!count || *count == 0 || *count > 16) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> moves;
    for (size_t i = 0; i < *count; ++i) {
      auto from = Name();
      auto to = Name();
      if (!from || !to) return std::nullopt;
      moves.emplace_back(std::move(*from), std::move(*to));
    }
    if (Line() != "end" || m_nPos != m_Text.size()) return std::nullopt;
    return moves;
  }

private:
  std::string_view Line() {
    const size_t end = m_Text.find('\n', m_nPos);
    if (end == std::string_view::npos) {
      m_nPos = m_Text.size() + 1;  // no line: nothing that follows matches
      return "\x01";
    }
    const std::string_view line = m_Text.substr(m_nPos, end - m_nPos);
    m_nPos = end + 1;
    return line;
  }
  static std::optional<size_t> Number(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    size_t value = 0;
    for (const char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 10 + size_t(c - '0');
    }
    return value;
  }
  std::optional<std::string> Name() {
    const size_t space = m_Text.find(' ', m_nPos);
    if (space == std::string_view::npos) return std::nullopt;
    const auto length = Number(m_Text.substr(m_nPos, space - m_nPos));
    if (!length || space + 1 + *length >= m_Text.size() || m_Text[space + 1 + *length] != '\n') return std::nullopt;
    std::string name(m_Text.substr(space + 1, *length));
    m_nPos = space + 2 + *length;
    return name;
  }

  std::string_view m_Text;
  size_t m_nPos = 0;
};

// A plain file name: no folder part, not "." or "..", no zero byte.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Whether name is one of our temporary names: it holds ".ombrelia-", 8
// hexadecimal digits and a dot.
bool OurTemporaryName(const std::string& name) {
  for (size_t at = name.find(".ombrelia-"); at != std::string::npos; at = name.find(".ombrelia-", at + 1)) {
    const size_t digits = at + 10;
    if (digits + 9 > name.size() || name[digits + 8] != '.') continue;
    bool hex = true;
    for (size_t i = digits; i < digits + 8; ++i) hex = hex && std::isxdigit(static_cast<unsigned char>(name[i]));
    if (hex) return true;
  }
  return false;
}

void WriteMarker(const fs::path& marker, const std::vector<TFileMove>& moves) {
  const std::string text = MarkerText(moves);
  // Named as a temporary file of the first target, so that the next save of
  // the library removes it when this one stops before the rename.
  const fs::path partial = TemporaryFileName(moves[0].to);
  try {
    TFileStream file(partial, TOpenMode::CreateExclusive);
    file.WriteAt(0, text.data(), text.size());
    file.Sync();
  } catch (...) {
    std::error_code ec;
    platform::RemoveFile(partial, ec);
    throw;
  }
  try {
    RenameFile(partial, marker);
  } catch (...) {
    std::error_code ec;
    platform::RemoveFile(partial, ec);
    throw;
  }
  SyncFolder(FolderOf(marker));
}

void FinishAt(const fs::path& marker, const std::string& libraryStem) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(marker, ec))) return;
  const fs::path folder = FolderOf(marker);
  std::optional<std::vector<std::pair<std::string, std::string>>> moves;
  if (fs::is_regular_file(fs::symlink_status(marker, ec))) {
    TFileStream file(marker, TOpenMode::Read);
    if (file.Size() <= int64_t(kMaxMarkerBytes)) {
      std::string text(size_t(file.Size()), '\0');
      text.resize(file.ReadAt(0, text.data(), text.size()));
      moves = TMarkerParser(text).Parse();
    }
  }
  // Only our own temporary files are renamed, and only over files of this
  // library in its folder: a marker someone else put there moves nothing else.
  bool sound = moves.has_value();
  if (sound) {
    for (const auto& [from, to] : *moves) {
      sound = sound && PlainName(from) && PlainName(to) && OurTemporaryName(from) && !OurTemporaryName(to) &&
              SameText(NameStem(to), libraryStem);
    }
  }
  if (sound) {
    bool moved = false;
    for (const auto& [from, to] : *moves) {
      const fs::path source = folder / from;
      if (!fs::is_regular_file(fs::symlink_status(source, ec))) continue;  // put in place already
      RenameFile(source, folder / to);
      moved = true;
    }
    if (moved) SyncFolder(folder);
  }
  RemoveFile(marker);
}

std::mutex g_ListenerLock;
TReplaceListener g_Listener;

}  // namespace

void SetReplaceListener(TReplaceListener listener) {
  std::lock_guard lock(g_ListenerLock);
  g_Listener = std::move(listener);
}

void NotifyBeforeReplace(const fs::path& target) {
  std::lock_guard lock(g_ListenerLock);
  if (g_Listener) g_Listener(target);
}

fs::path CommitMarkerPath(const fs::path& firstTarget) {
  fs::path marker = firstTarget;
  marker += ".ombrelia-commit";
  return marker;
}

void ReplaceTogether(const std::vector<TFileMove>& moves) {
  if (moves.empty()) return;
  if (moves.size() == 1) {
    NotifyBeforeReplace(moves[0].to);
    RenameFile(moves[0].from, moves[0].to);
    SyncFolder(FolderOf(moves[0].to));
    RemoveStaleTemporaryFiles(moves[0].to);
    return;
  }
  const fs::path marker = CommitMarkerPath(moves[0].to);
  // A marker of an earlier save that was stopped is finished first: its new
  // files are what this save replaces.
  FinishInterruptedReplace(moves[0].to);
  for (const TFileMove& move : moves) NotifyBeforeReplace(move.to);
  WriteMarker(marker, moves);
  try {
    RenameFile(moves[0].from, moves[0].to);
  } catch (...) {
    // Nothing is replaced yet: without the marker the old files stay.
    try {
      RemoveFile(marker);
    } catch (const EFileError&) {
    }
    throw;
  }
  // From here on the marker finishes what a failure leaves half done.
  for (size_t i = 1; i < moves.size(); ++i) RenameFile(moves[i].from, moves[i].to);
  SyncFolder(FolderOf(marker));
  RemoveFile(marker);
  for (const TFileMove& move : moves) RemoveStaleTemporaryFiles(move.to);
}

void CommitTogether(TReplacementFile& first, TReplacementFile& second) {
  first.PrepareCommit();
  second.PrepareCommit();
  if (FolderOf(first.Target()) != FolderOf(second.Target())) {
    first.Commit();
    second.Commit();
    return;
  }
  try {
    ReplaceTogether({{first.TemporaryPath(), first.Target()}, {second.TemporaryPath(), second.Target()}});
  } catch (...) {
    // Once the marker is in place the new files belong to it: the next
    // opening puts those still under their temporary names in place.
    std::error_code ec;
    if (fs::exists(CommitMarkerPath(first.Target()), ec)) {
      first.MarkCommitted();
      second.MarkCommitted();
    }
    throw;
  }
  first.MarkCommitted();
  second.MarkCommitted();
}

void FinishInterruptedReplace(const fs::path& library) {
  const std::string stem = NameStem(library);
  FinishAt(CommitMarkerPath(library), stem);
  std::error_code ec;
  if (fs::is_symlink(library, ec)) {
    const fs::path resolved = fs::canonical(library, ec);
    if (!ec) FinishAt(CommitMarkerPath(resolved), NameStem(resolved));
  }
}

}  // namespace ombrelia
