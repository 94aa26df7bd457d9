// Keeping the files an edit of a library replaces, so that the edit can be
// taken back.
//
// Every save of a library writes its new files beside the old ones and
// renames them over the old names (ReplaceTogether). Just before such a
// rename the old file gets a second name, a hard link beside it:
// "." + its file name + ".ombrelia-undo", followed by "-" and the number of
// the step when a library keeps several (core/EditHistory.h) (hidden, and
// ending in no library extension, so no listing of libraries shows it). The replacement itself
// stays one step and needs no more disk than the save already did; putting
// the kept files back is another replacement through the same commit marker,
// so the library is the edited one or the old one, never a mix.
//
// An edit can be taken back only when every file of the library that it
// changed was replaced as a whole: a file written in place (an offset), a
// link the file system refuses, or a file that is new after the edit leave
// the edit without undo, and its kept files are removed at once.
#pragma once

#include <filesystem>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Files.h"

namespace ombrelia {

// The name a kept file of target has beside it for step (0: the one name
// of a single step).
std::filesystem::path KeptFileName(const std::filesystem::path& target, int64_t step = 0);

// Removes the kept files of library's files, of every step (those a killed
// program left).
void RemoveKeptFiles(const std::filesystem::path& library);

// A file as the system describes it: another file under its name, or the
// same file written since, differs in one of these.
struct TFileState {
  std::filesystem::path path;
  platform::TFileIdentity identity;
  bool operator==(const TFileState&) const = default;
};
// The state of a regular file; nothing for a missing one or another kind.
std::optional<TFileState> StateOf(const std::filesystem::path& path);
// The states of every file of library's name in its folder: the data file,
// its index, whatever else the format keeps beside them (temporary files,
// markers and kept files have other stems: "Hum.wil.ombrelia-…"). The
// library name is resolved as the saves resolve it (a link is followed).
std::vector<TFileState> LibraryFileStates(const std::filesystem::path& library);

// The kept files of one edit.
class TKeptEdit {
public:
  struct TKept {
    std::filesystem::path target;  // the library's file as it is named
    std::filesystem::path kept;    // its old content under the kept name
    // The kept file as it was linked: another file put under its name
    // (which may even get the same inode number) differs in its time.
    platform::TFileIdentity identity;
  };

  explicit TKeptEdit(std::vector<TKept> kept) : m_Kept(std::move(kept)) {}
  ~TKeptEdit() { Discard(); }
  TKeptEdit(const TKeptEdit&) = delete;
  TKeptEdit& operator=(const TKeptEdit&) = delete;

  const std::vector<TKept>& Files() const { return m_Kept; }
  // The bytes the kept files take on disk (each is a file of its own once
  // the library's file under its name was replaced).
  uint64_t Bytes() const;
  // Puts every kept file back under its target's name as one replacement and
  // removes the kept names. Raises EFileError when a kept file is gone or is
  // no longer the one kept; nothing is replaced then. Also raises it when the
  // replacement fails (the commit marker finishes it at the next opening).
  // Whether the library's files are still those the edit left is the
  // caller's to check (TEditHistory does).
  void Restore();
  // Removes the kept files; nothing to restore afterwards.
  void Discard();

private:
  std::vector<TKept> m_Kept;
};

// Keeps the files of one library that are replaced while it is alive (it
// listens to every replacement of the process; one at a time) under the
// kept names of step; kept files of other steps stay.
class TEditKeeper {
public:
  explicit TEditKeeper(const std::filesystem::path& library, int64_t step = 0);
  ~TEditKeeper();
  TEditKeeper(const TEditKeeper&) = delete;
  TEditKeeper& operator=(const TEditKeeper&) = delete;

  // Ends the keeping: the edit's kept files, or nothing when the edit cannot
  // be taken back (then why in WhyNoUndo, empty when the edit replaced
  // nothing) and no kept file is left.
  std::unique_ptr<TKeptEdit> Finish();
  const std::string& WhyNoUndo() const { return m_sWhyNot; }

private:
  std::vector<TFileState> LibraryFiles() const;
  void BeforeReplace(const std::filesystem::path& target);
  void Refuse(const std::string& why);

  std::filesystem::path m_Folder;
  std::string m_sStem;
  int64_t m_nStep = 0;
  std::vector<TFileState> m_Before;  // the library's files when the edit began
  std::vector<TKeptEdit::TKept> m_Kept;
  std::string m_sWhyNot;
  bool m_boListening = false;
};

}  // namespace ombrelia
