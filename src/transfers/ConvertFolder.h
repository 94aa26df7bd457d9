// Converting every source library of a folder into a second folder, one file
// after the other: x.wzl and y.WZL of the source folder become x.Pak and
// y.Pak of the target folder.
#pragma once

#include <string>

#include "core/Progress.h"
#include "transfers/ConvertLibrary.h"
#include "transfers/Transfer.h"

namespace ombrelia {

// The delegate of a folder conversion. Begin, Step and End count the images
// of the file being converted (once per file); BeginFile and EndFile frame
// each file, so that a front end can show the counter "2/5" and the file's
// name, and say what became of it. Cancelled is asked between images and
// between files.
class IConvertProgress : public IProgress {
public:
  // File number of count (from 1) is about to be converted into target.
  virtual void BeginFile(const std::string& source, const std::string& target, int number, int count) {
    (void)source, (void)target, (void)number, (void)count;
  }
  // It has been converted, refused or failed, or the command was cancelled
  // while it was being converted (result.cancelled; nothing was written).
  virtual void EndFile(const std::string& source, const TTransferResult& result) { (void)source, (void)result; }
};

// Converts the source files of the kind in sourceDir (FindSourceFiles) into
// targetDir (ConvertTargetName), both existing folders.
//
// A file that is not a library of the kind is refused and the next one
// follows; a failure while a file is read or written ends the command (the
// files after it are not converted). Files converted before a refusal, a
// failure or a cancel stay; the file being converted leaves no target
// behind. The result: done files converted, failed files refused or failed,
// error the first failure (naming its file), cancelled when the delegate
// stopped it. ok (with "转换成功 ！！！") only when every file converted. A
// missing folder converts nothing: "需要设置转换的文件目录 ！！！" or
// "需要设置新文件的保存目录 ！！！".
TTransferResult ConvertFolder(const std::string& sourceDir, const std::string& targetDir,
                              const TConvertOptions& options, IConvertProgress* progress = nullptr);

}  // namespace ombrelia
