// Pictures or a folder of pictures dropped on the thumbnail grid: the batch
// import of a folder, inserted before the image dropped on or appended past
// the last one, each picture with the offset of its offset file.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/AppHome.h"
#include "app/commands/CommandWork.h"
#include "app/commands/EditRecorder.h"
#include "transfers/BatchImport.h"
#include "transfers/Placements.h"

namespace ombrelia::app {

namespace {

// Whether path names a picture file the batch import takes.
bool IsPictureFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return QFileInfo(path).isFile() && (suffix == QLatin1String("bmp") || suffix == QLatin1String("png") ||
                                      suffix == QLatin1String("tga"));
}

// Loose picture files are gathered with their offset files into a folder of
// their own, the form the batch import reads. Nothing when a name repeats
// (two pictures of one name from different folders) or a copy fails.
std::optional<QString> StagePictures(const QStringList& pictures, const QTemporaryDir& stage) {
  const QString root = stage.path();
  if (!QDir(root).mkpath(QLatin1String(kPlacementsFolder))) return std::nullopt;
  for (const QString& picture : pictures) {
    const QFileInfo info(picture);
    const QString target = root + QLatin1Char('/') + info.fileName();
    if (QFileInfo::exists(target) || !QFile::copy(picture, target)) return std::nullopt;
    const QString offsets = FromNativePath(OffsetFileName(ToNativePath(picture)).string());
    if (QFileInfo(offsets).isFile())
      QFile::copy(offsets, FromNativePath(OffsetFileName(ToNativePath(target)).string()));
  }
  return root;
}

}  // namespace

void CommandDropImport(TCommandContext& c, const QStringList& paths, int32_t index) {
  if (c.state.Busy() || !c.state.IsOpen() || paths.isEmpty()) return;
  TGameImages& library = *c.state.Library();

  // One folder, or picture files (anything else dropped with them is left out).
  QString folder, what;
  int32_t pictures = 0;
  QStringList files;
  auto stage = std::make_shared<QTemporaryDir>();
  if (paths.size() == 1 && QFileInfo(paths[0]).isDir()) {
    folder = QFileInfo(paths[0]).absoluteFilePath();
    pictures = int32_t(ListPictureFiles(ToNativePath(folder)).size());
    what = QCoreApplication::translate("ombrelia", "文件夹“%1”中的 %2 个图片文件").arg(QDir::toNativeSeparators(folder)).arg(pictures);
  } else {
    for (const QString& path : paths) {
      if (IsPictureFile(path)) files << path;
    }
    pictures = int32_t(files.size());
    QStringList names;
    for (const QString& file : files.mid(0, 3)) names << QFileInfo(file).fileName();
    if (files.size() > 3) names << QStringLiteral("…");
    what = QCoreApplication::translate("ombrelia", " %1 个图片文件（%2）").arg(pictures).arg(names.join(QCoreApplication::translate("ombrelia", "、")));
  }
  if (pictures == 0) {
    c.questions.Message(QCoreApplication::translate("ombrelia", "拖入的内容中没有可导入的图片文件（BMP、PNG、TGA）"));
    return;
  }
  const bool append = index < 0 || index >= library.ImageCount();
  const QString where = append ? QCoreApplication::translate("ombrelia", "添加到尾部") : QCoreApplication::translate("ombrelia", "插入到第 %1 号图片之前").arg(index);
  if (!c.questions.Confirm(QCoreApplication::translate("ombrelia", "将%1%2？").arg(what, where))) return;
  if (folder.isEmpty()) {
    const auto staged = stage->isValid() ? StagePictures(files, *stage) : std::nullopt;
    if (!staged) {
      c.questions.Error(QCoreApplication::translate("ombrelia", "无法准备导入的图片文件（文件名重复或无法复制）"));
      return;
    }
    folder = *staged;
  }

  TBatchImportOptions options;
  options.content = bcPicturesAndOffsets;
  options.mode = append ? bmAppend : bmInsert;
  options.folder = ToNativePath(folder);
  options.first = append ? 0 : index;
  options.offsetsFromFiles = true;
  // Packages take the compression last chosen in "批量导入图片".
  options.btEncr0 = library.ImageType() == t_Quilbrent ? c.dialogs.frmInPutManyDlg->Choice().btEncr0 : 0;

  // Busy until the job has ended; the window shows its progress. The
  // pictures staged for the import go with the job.
  auto run = std::make_shared<TCommandRun>(c);
  ImportMany(c, options, WindowJobs(c.view), [c, run, stage](const TTransferResult& result) mutable {
        run.reset();
        c.view.RefreshView(SelectedIndex(c));
        ReopenIfUnsaved(c, result);
      });
}

}  // namespace ombrelia::app
