// What the commands with a work dialog do with the user's choice, callable
// without their dialogs (the dialog's command hands its choice here and
// closes it afterwards; a test passes a choice of its own). Each runs the
// work as a job of host, reports the result through the questions once the
// job has ended, then calls done with it. The caller holds the busy flag
// until then and refreshes the window afterwards.
#pragma once

#include <QString>
#include <functional>

#include "app/commands/CommandSupport.h"
#include "app/dialogs/ChangePasswordDialog.h"
#include "app/dialogs/ConvertDialog.h"
#include "app/dialogs/DeleteDialog.h"
#include "app/dialogs/ExportManyDialog.h"
#include "transfers/BatchImport.h"

namespace ombrelia::app {

// 删除: the range removed or blanked; the grid's selection stays where it
// was, on the image that took its place or the last one.
void DeleteRange(const TCommandContext& c, const TDeleteChoice& choice, const TJobHost& host, TJob::TOnFinished done);

// 批量导入: pictures (or a sheet's) into the open library.
void ImportMany(const TCommandContext& c, const TBatchImportOptions& options, const TJobHost& host,
                TJob::TOnFinished done);

// 批量导出: the range as picture files with their offset files.
void ExportMany(const TCommandContext& c, const TExportManyChoice& choice, const TJobHost& host,
                TJob::TOnFinished done);
// An export refused before it began (nothing was handled).
bool ExportRefused(const TTransferResult& result);

// 数据转换: one library file or a folder's; shown gets the file being
// converted ("number/count" of a folder's files) with each progress.
struct TConversionShown {
  QString file;
  int64_t done = 0, total = 0;
  int number = 0, count = 0;  // the file's place in a folder; 0/1 then 1/1 for one file
  bool ended = false;         // the job has ended: only the file's place is new
};
void ConvertLibraries(const TCommandContext& c, const TConvertChoice& choice, const TJobHost& host,
                      std::function<void(const TConversionShown&)> shown, TJob::TOnFinished done);

// 密码更改: the open package written anew under choice's password; the
// password list follows.
void ChangePassword(const TCommandContext& c, const TChangePasswordChoice& choice, const TJobHost& host,
                    TJob::TOnFinished done);

}  // namespace ombrelia::app
