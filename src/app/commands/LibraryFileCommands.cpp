// "新建" and "数据转换": new empty library files, and whole library files
// converted into packages or WZL libraries. Neither touches the open library.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <mutex>

#include "app/LogFile.h"
#include "app/commands/CommandWork.h"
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

void ReportConversion(const TCommandContext& c, const TTransferResult& result) {
  // A conversion that failed names the file and the cause instead of
  // reporting success; a stopped one says where it stopped.
  if (result.cancelled)
    ShowFailure(c.questions, QCoreApplication::translate("ombrelia", "转换已停止"), result.error);
  else if (!result.ok && result.message.empty())
    ShowFailure(c.questions, ConvertFailedText(), result.error);
  else
    ShowResultMessage(c.questions, result);
}

}  // namespace

void CommandCreateFile(TCommandContext& c) {
  TCommandRun run(c);
  const auto choice = c.dialogs.FrmCreateData->Ask(FromUtf8(c.state.Settings.Secrets.DefaultPassword));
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

void ConvertLibraries(const TCommandContext& c, const TConvertChoice& choice, const TJobHost& host,
                      std::function<void(const TConversionShown&)> shown, TJob::TOnFinished done) {
  AddLogSecret(choice.password);
  TConvertOptions options;
  options.kind = choice.kind;
  options.password = choice.password.toStdString();
  options.compression = choice.btEncr0 ? Compression::Zlib : Compression::None;
  options.settings = c.state.Settings;
  const std::string source = choice.source.toStdString(), target = choice.target.toStdString();
  const bool folderMode = choice.folderMode;
  auto file = std::make_shared<TCurrentFile>();
  file->state = {source, 0, 1};
  // What the progress shows: the file and its place; one file counts 0/1
  // until it is done.
  auto show = [shown, file](int64_t done, int64_t total, bool ended) {
    if (!shown) return;
    const TCurrentFile::TState current = file->Read();
    shown({QFileInfo(FromUtf8(current.source)).fileName(), done, total, current.number, current.count, ended});
  };
  host(
      [=](IProgress& progress) {
        TConvertRelay relay(progress, file);
        if (folderMode) return ConvertFolder(source, target, options, &relay);
        return ConvertLibraryFile(source, target, options, &relay);
      },
      [show](int64_t done, int64_t total) { show(done, total, false); },
      [c, show, file, folderMode, done = std::move(done)](const TTransferResult& result) {
        // The last file started, also when no progress was shown after it.
        if (!folderMode && result.ok) file->state.number = 1;
        show(0, 0, true);
        ReportConversion(c, result);
        if (done) done(result);
      });
}

void CommandConvert(TCommandContext& c) {
  TCommandRun run(c);
  TfrmConvertDlg& dialog = *c.dialogs.frmConvertDlg;
  dialog.Open(c.questions, FromUtf8(c.state.Settings.Secrets.DefaultPassword), [&](const TConvertChoice& choice) {
    dialog.ShowFileCount(0, choice.folderMode ? 0 : 1);
    ConvertLibraries(
        c, choice, DialogJobs(dialog),
        [&dialog](const TConversionShown& shown) {
          dialog.ShowFileCount(shown.number, shown.count);
          if (!shown.ended) dialog.ShowFileProgress(shown.file, int(shown.done), int(shown.total));
        },
        [&dialog](const TTransferResult& result) {
          // A missing folder is asked for, with the focus in its field.
          if (result.message == msg::kNeedSourceFolder) dialog.FocusFolder(false);
          if (result.message == msg::kNeedTargetFolder) dialog.FocusFolder(true);
        });
  });
}

}  // namespace ombrelia::app
