// "新建" and "数据转换": new empty library files, and whole library files
// converted into packages or WZL libraries. Neither touches the open library.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <mutex>

#include "app/LogFile.h"
#include "app/commands/CommandSupport.h"
#include "app/dialogs/FileNames.h"
#include "transfers/ConvertFolder.h"
#include "transfers/ConvertLibrary.h"
#include "transfers/NewLibrary.h"

namespace ombrelia::app {

namespace {

QString ConvertFailedText() { return QCoreApplication::translate("ombrelia", "转换失败 ！！！"); }

TFileDialogOptions CreateFileDialog(TNewLibraryKind kind, const QString& lastName) {
  TFileDialogOptions options;
  switch (kind) {
    case nkWzl:
      options.title = QCoreApplication::translate("ombrelia", "创建Wzl文件");
      options.filter = QCoreApplication::translate("ombrelia", "传奇图片资源文件 (*.Wzl)");
      break;
    case nkPak:
      options.title = QCoreApplication::translate("ombrelia", "创建Pak文件");
      options.filter = QCoreApplication::translate("ombrelia", "[%1] 资源文件 (*.Pak)").arg(kMakerWebAddress);
      break;
    default:
      options.title = QCoreApplication::translate("ombrelia", "创建Wil文件");
      options.filter = QCoreApplication::translate("ombrelia", "传奇图片资源文件 (*.Wil)");
      break;
  }
  options.proposedName = FromUtf8(ProposedLibraryName(lastName.toStdString(), kind));
  options.defaultSuffix = QStringLiteral("Data");
  // An existing library is not replaced without a question; the question is
  // asked once the name is known (CreateNewLibrary).
  options.confirmOverwrite = false;
  return options;
}

// The file being converted: written by the job's thread when it starts a
// file, read by the window's thread with each progress it shows.
struct TCurrentFile {
  struct TState {
    std::string source;
    int number = 0, count = 0;
  };
  TState Read() {
    const std::lock_guard hold(lock);
    return state;
  }
  std::mutex lock;
  TState state;
};

// "number/count" of a folder's conversion in the dialog's file counter.
void ShowFileCounter(TfrmConvertDlg& dialog, const TCurrentFile::TState& file) {
  if (file.count > 0) dialog.LabelFileCount->setText(QStringLiteral("%1/%2").arg(file.number).arg(file.count));
}

// The conversion's side of its progress, on the job's thread: counts and
// cancel go to the job's delegate, the start of each file to the current file.
class TConvertRelay : public IConvertProgress {
public:
  TConvertRelay(IProgress& job, std::shared_ptr<TCurrentFile> file) : m_Job(job), m_File(std::move(file)) {}
  void BeginFile(const std::string& source, const std::string&, int number, int count) override {
    const std::lock_guard hold(m_File->lock);
    m_File->state = {source, number, count};
  }
  void Begin(int64_t total) override { m_Job.Begin(total); }
  void Step(int64_t done, int64_t total) override { m_Job.Step(done, total); }
  bool Cancelled() override { return m_Job.Cancelled(); }

private:
  IProgress& m_Job;
  std::shared_ptr<TCurrentFile> m_File;
};

void ReportConversion(TCommandContext& c, TfrmConvertDlg& dialog, const TTransferResult& result) {
  // A missing folder is asked for, with the focus in its field.
  if (result.message == msg::kNeedSourceFolder) dialog.EditFileDir->setFocus();
  if (result.message == msg::kNeedTargetFolder) dialog.EditSaveDir->setFocus();
  // A conversion that failed names the file and the cause instead of
  // reporting success; a stopped one says where it stopped.
  if (result.cancelled)
    ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "转换已停止"), result.error);
  else if (!result.ok && result.message.empty())
    ShowFailure(c.questions, ConvertFailedText(), result.error);
  else
    ShowResultMessage(c.questions, result);
}

// Starts the conversion of the choice as a job; the dialog shows the file
// counter, the file and image in its caption and the progress while it runs,
// and stays open with its result.
void StartConversion(TCommandContext& c, TfrmConvertDlg& dialog, const TConvertChoice& choice) {
  AddLogSecret(choice.password);
  TConvertOptions options;
  options.kind = choice.kind;
  options.password = choice.password.toStdString();
  options.compression = choice.btEncr0 ? Compression::Zlib : Compression::None;
  options.settings = c.state.Settings;
  const std::string source = choice.source.toStdString(), target = choice.target.toStdString();
  const bool folderMode = choice.folderMode;
  auto file = std::make_shared<TCurrentFile>();
  file->state.source = source;
  if (!folderMode) dialog.LabelFileCount->setText(QStringLiteral("0/1"));
  dialog.RunJob(
      [=](IProgress& progress) {
        TConvertRelay relay(progress, file);
        return folderMode ? ConvertFolder(source, target, options, &relay)
                          : ConvertLibraryFile(source, target, options, &relay);
      },
      [&dialog, file, folderMode](int64_t done, int64_t total) {
        const TCurrentFile::TState current = file->Read();
        if (folderMode) ShowFileCounter(dialog, current);
        dialog.ShowFileProgress(QFileInfo(FromUtf8(current.source)).fileName(), int(done), int(total));
      },
      [&c, &dialog, file, folderMode](const TTransferResult& result) {
        // The last file started, also when no progress was shown after it.
        if (folderMode) ShowFileCounter(dialog, file->Read());
        if (!folderMode && result.ok) dialog.LabelFileCount->setText(QStringLiteral("1/1"));
        ReportConversion(c, dialog, result);
      });
}

}  // namespace

void CommandCreateFile(TCommandContext& c) {
  TCommandRun run(c);
  const auto choice = c.dialogs.FrmCreateData->Ask();
  if (!choice) return;
  if (choice->kind == nkPak) AddLogSecret(choice->password);
  const auto answer = c.questions.SaveFile(CreateFileDialog(choice->kind, c.dialogs.sCreateFileName));
  if (!answer || answer->path.isEmpty()) return;
  c.dialogs.sCreateFileName = answer->path;
  const TConfirmOverwrite confirm = [&c](const std::string& question, const std::string& fileName) {
    return c.questions.Confirm(CoreText(question) + QLatin1Char('\n') + FromUtf8(fileName));
  };
  const TTransferResult result = CreateNewLibrary(choice->kind, answer->path.toStdString(), choice->bitCount,
                                                  choice->password.toStdString(), c.state.Settings, confirm);
  ReportResult(c.questions, result);
}

void CommandConvert(TCommandContext& c) {
  TCommandRun run(c);
  TfrmConvertDlg& dialog = *c.dialogs.frmConvertDlg;
  dialog.Open(c.questions, FromUtf8(c.state.Settings.Secrets.DefaultPassword),
              [&](const TConvertChoice& choice) { StartConversion(c, dialog, choice); });
}

}  // namespace ombrelia::app
