// Putting several files in place as one step: the data file and the index
// file of a library are renamed one after the other, and a process killed
// between the two renames would leave a new data file beside an old index,
// a pair that reads without complaint and points into the wrong bytes.
//
// So before the first rename a small commit marker is written beside the
// first target (its file name + ".ombrelia-commit"): it names each complete
// new file and the file it replaces, and it is synced and put in place by a
// rename of its own before any target is touched. Then the new files are
// renamed over their targets, the folder is synced and the marker removed.
// Whoever opens or saves the library next and finds a marker finishes the
// replacement (FinishInterruptedReplace): each new file still under its
// temporary name is renamed over its target. A save killed before the marker
// is in place leaves the old files untouched and only temporary files beside
// them, which the next save removes.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "core/FileStream.h"

namespace ombrelia {

struct TFileMove {
  std::filesystem::path from;  // a complete, synced file under a temporary name
  std::filesystem::path to;    // the file it replaces, in the same folder
};

// Who is told of each file just before a new file is renamed over it
// (ReplaceTogether, TReplacementFile::Commit): the editor's undo keeps the
// old file there under a second name (core/KeptFiles.h). One listener for
// the process; an empty function for none. The listener must not throw.
using TReplaceListener = std::function<void(const std::filesystem::path& target)>;
void SetReplaceListener(TReplaceListener listener);
// Tells the listener, if there is one, that target is about to be replaced.
void NotifyBeforeReplace(const std::filesystem::path& target);

// The commit marker of the replacement whose first target is firstTarget.
std::filesystem::path CommitMarkerPath(const std::filesystem::path& firstTarget);

// Renames every move's file over its target as one step as described above
// (one move is a plain rename). All files lie in one folder, and the names
// of the new files are temporary names of ours (TemporaryFileName's form, or
// a name that begins as one). Raises EFileError; when a rename fails after
// the first one succeeded the marker stays, and the next opening finishes.
void ReplaceTogether(const std::vector<TFileMove>& moves);

// Puts two replacement files in place together (ReplaceTogether), the first
// one's target carrying the marker. Files in different folders (a target
// reached through a link) are put in place one after the other.
void CommitTogether(TReplacementFile& first, TReplacementFile& second);

// Finishes a replacement of library's files that was stopped after its
// marker was in place, and removes the marker. Does nothing when there is
// none. A marker that is damaged, or names files outside the library's
// folder or not of its name, is removed without renaming anything. Raises
// EFileError when a file cannot be renamed: the library must then not be
// read, its files being possibly of two versions.
void FinishInterruptedReplace(const std::filesystem::path& library);

}  // namespace ombrelia
