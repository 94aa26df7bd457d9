// Importing a whole folder of pictures into a library: appended at the end,
// inserted from an image number on, or laid over a range of images, each
// picture with the offset of its offset file or one offset for all; or blank
// images without pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameImages.h"
#include "transfers/Transfer.h"

namespace ombrelia {

// What is imported ("导入内容").
enum TBatchContent : uint8_t {
  bcPicturesAndOffsets = 0,  // "图片和坐标"
  bcPictures = 1,            // "图片"
  bcOffsets = 2,             // "坐标": imports nothing
  bcBlank = 3,               // "空图片"
};

// Where the images go ("导入方式").
enum TBatchMode : uint8_t {
  bmAppend = 0,     // "从尾部添加"
  bmInsert = 1,     // "按编号插入"
  bmOverwrite = 2,  // "按编号覆盖"
};

struct TBatchImportOptions {
  TBatchContent content = bcPicturesAndOffsets;
  TBatchMode mode = bmAppend;
  std::string folder;   // the picture folder
  // A sprite sheet's JSON atlas to import instead of the folder's pictures:
  // its frames in the atlas's order, with the offsets of their pivots in
  // place of offset files.
  std::string sheet;
  int32_t first = 0;    // "起始编号:" (for blank images appended: "添加张数:")
  int32_t last = 0;     // "结束编号:" (for blank images inserted: "添加张数:")
  bool offsetsFromFiles = true;    // "同名坐标文件", else "相同坐标"
  std::string sameOffset = "0,0";  // the text of the one offset for all
  uint8_t btEncr0 = 0;             // the compression flag
  // Threads that read and compress pictures side by side when compressing
  // (0: one per processor); the library written is the same for any count.
  unsigned threads = 0;
};

// The picture files of a folder (not its subfolders): every file with the
// extension .bmp, .png or .tga in any case, as full paths sorted by their
// bytes (capitals before small letters). Nothing for a missing folder or an
// empty folder text.
std::vector<std::filesystem::path> ListPictureFiles(const std::string& folder);

// What an import will do with N images in the library and L picture files.
struct TBatchImportPlan {
  TBatchMode mode = bmAppend;  // an insert into an empty library becomes an append
  int32_t start = 0;           // the first image number written (insert, overwrite)
  int32_t count = 0;           // how many images are added or written
};
TBatchImportPlan PlanBatchImport(const TBatchImportOptions& options, int32_t imageCount, int32_t pictureCount);

// Runs the import and writes the library once at the end. A picture that
// cannot be read is imported as the blank image; a missing offset file gives
// (0, 0); a picture the library refuses is skipped. done counts the images
// stored, skipped those refused; the message is the success text also when
// a folder holds no picture. It fails when the picture folder does not exist
// (error naming it) and when the library cannot be written.
// A cancel (before any image, or while the library is written) writes
// nothing; the images already stored are then only in memory (unsaved).
TTransferResult BatchImport(TGameImages& library, const TBatchImportOptions& options,
                            IProgress* progress = nullptr);

}  // namespace ombrelia
