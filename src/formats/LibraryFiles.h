// What the readers and writers of the libraries with an index of positions
// (WIL, WZL) and of packages share: reading the index, reading the record
// headers (bytes past the end of the file take from TMissingBytes), and
// writing a data file and its index anew beside the old ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/FileStream.h"
#include "core/GameImages.h"
#include "core/Progress.h"

namespace ombrelia {

// The entries of an index file: headerSize bytes of header holding the count
// (i32) at byte 44, then one i32 position per image. Entries the file does not
// hold are not there: the count is cut to what the file contains.
std::vector<int32_t> ReadIndexEntries(const TFileStream& index, int headerSize);

// Reads the n stored bytes of an image header at position of file into
// header; bytes past the end of the file at opening (missing's file size)
// stay as they are (zeros). False when the file no longer holds what it held
// at opening (another program cut it short since) or cannot be read.
bool ReadStoredHeader(const TFileStream& file, const TMissingBytes& missing, int64_t position, uint8_t* header,
                      size_t n);

// The record of an image whose header the file no longer holds: a header of
// zeros (zeroHeader: its headerSize bytes as the format stores them), which
// every format reads as a blank image, lying in the file so that a save,
// which cannot copy it, fails instead of writing a blank image.
std::unique_ptr<TImageData> LostRecord(const uint8_t* zeroHeader, const TMissingBytes& missing, int64_t position,
                                       int32_t headerSize);

// A record of dataSize bytes (headerSize of them the image header, whose
// stored bytes are given) at position of the file: the header is kept, the
// rest stays in the file (bytes past its end read as zeros).
std::unique_ptr<TImageData> RecordInFile(const uint8_t* storedHeader, const TMissingBytes& missing,
                                         int64_t position, int32_t headerSize, int32_t dataSize);

// A WIL image whose pixel rows a raw block of another format stores as they
// are (a raw conversion then copies them file to file): its geometry and the
// count of its pixel bytes. Nothing for a compressed conversion, a source of
// another kind, an empty slot, a blank image or a record whose sizes do not
// add up, or when the target's header of targetHeaderSize bytes and the rows
// would not fit a record.
struct TCopyableRows {
  int16_t width, height, x, y;
  size_t pixelBytes;
};
std::optional<TCopyableRows> CopyableWilRows(const TImageData* source, const TGameImages& gameImages,
                                             uint8_t btEncr0, int32_t targetHeaderSize);

// Appends a record's bytes to out: those held in memory, or those lying in
// oldFile copied in large blocks. headerAsInFile tells that the header in
// memory equals the one in the file (false after a password change
// re-enciphered it), so that the record is copied whole.
void WriteStoredRecord(TBufferedWriter& out, const TImageData& record, const TFileStream& oldFile,
                       bool headerAsInFile = true);

// Writes a library anew: the data file (fileHeader, then every record
// through writeRecord, which writes it and returns its index entry) and the
// index file (indexBytes of the entries), each beside its old file, and puts
// both in place only when both are complete, so a failed write or one the
// progress delegate stops (ECancelled) leaves both files as they were.
// beforeCommit runs just before the files are put in place and may still
// stop the save by raising. Raises EFileError naming a file that is
// read-only. Afterwards data and index are streams on the new files;
// returns the entries.
std::vector<int32_t> RewriteDataAndIndex(
    std::unique_ptr<TFileStream>& data, std::unique_ptr<TFileStream>& index, const std::string& dataPath,
    std::span<const uint8_t> fileHeader, const std::vector<std::unique_ptr<TImageData>>& records,
    const std::function<int32_t(TBufferedWriter&, const TImageData&)>& writeRecord,
    const std::function<std::vector<uint8_t>(const std::vector<int32_t>&)>& indexBytes, IProgress* progress,
    const std::function<void()>& beforeCommit = {});

}  // namespace ombrelia
