// Copying a range of bytes from one file into another in large blocks: in
// the kernel where the system can (copy_file_range on Linux, which on many
// file systems shares the blocks instead of moving them), through a buffer
// of positional reads and writes where it cannot (another file system, an
// older kernel, a file held in memory, another platform).
#pragma once

#include <cstdint>

#include "core/FileStream.h"

namespace ombrelia {

// Copies n bytes at fromPos of from to toPos of to. Returns how many were
// copied: n, or fewer when from ends first. Passes one fault point (it
// changes what is on disk, as a write does); raises EFileError for a failed
// read or write (a full disk, a file-size limit).
int64_t CopyFileBytes(const TFileStream& from, int64_t fromPos, TFileStream& to, int64_t toPos, int64_t n);

// Asks the system to start writing n bytes at position of file to the medium
// now, without waiting for it (sync_file_range on Linux; nothing elsewhere or
// for a file held in memory). A long write that starts the write-back of what
// it wrote while it goes on finds little left for its final Sync. Never
// raises: the final Sync reports what fails.
void StartWriteBack(const TFileStream& file, int64_t position, int64_t n);

}  // namespace ombrelia
