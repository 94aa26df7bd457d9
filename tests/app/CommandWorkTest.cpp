// The work of the dialog commands, called with a choice and no dialog: run
// as a job of the window, reported once it has ended, and stopped half-way
// without a trace in the files.
#include <QtTest>

#include "app/commands/CommandWork.h"
#include "app/support/CommandHarness.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::ReadFile;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

namespace {

// Runs one command's work as a job of the harness's window; returns its
// result once the job has ended and done has run.
template <typename Start>
TTransferResult RunWork(CommandHarness& h, Start start) {
  std::optional<TTransferResult> result;
  start(WindowJobs(h.view), [&](const TTransferResult& r) { result = r; });
  if (!h.view.Settle()) return TTransferResult{};
  return result.value_or(TTransferResult{});
}

}  // namespace

class CommandWorkTest : public QObject {
  Q_OBJECT
private slots:
  void deleteKeepsTheSelectedPositionAndCanBeTakenBack();
  void exportStoppedWhileTheWindowAnswers();
  void conversionStoppedLeavesNoTarget();
  void passwordChangeRefusesALibraryWithoutPassword();
};

void CommandWorkTest::deleteKeepsTheSelectedPositionAndCanBeTakenBack() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(6, 8));
  h.Open(wil);
  h.Select(4);
  const TTransferResult result = RunWork(h, [&](const TJobHost& host, TJob::TOnFinished done) {
    DeleteRange(h.context, TDeleteChoice{2, 4, dmRemove}, host, std::move(done));
  });
  QVERIFY(result.ok);
  QCOMPARE(h.Library().ImageCount(), 3);
  // Image 5 moved to position 2; the selection past the last image is on the last one.
  QCOMPARE(h.state.Document()->Selection().Index(), 2);
  QCOMPARE(h.questions.LastMessage(), QStringLiteral("图片删除成功 ！！！"));
  QVERIFY(!h.state.Document()->Changing());
  QVERIFY(h.state.Document()->History().CanUndo() && !h.state.Document()->History().UndoSteps().back().IsOffset());
}

void CommandWorkTest::exportStoppedWhileTheWindowAnswers() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 16, SampleImages(3000, 16));
  h.Open(wil);
  const auto before = ReadFile(wil);
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(1);
  const QString folder = QString::fromStdString((h.work.Path() / "out").string());
  const TTransferResult result = RunWork(h, [&](const TJobHost& host, TJob::TOnFinished done) {
    ExportMany(h.context, TExportManyChoice{folder, 0, 2999, ifPNG}, host, std::move(done));
    h.view.CancelJob();  // at once: the export may be quicker than its first progress
  });
  QVERIFY(result.cancelled);
  QVERIFY(result.done < 3000);
  QVERIFY(ticks > 0);
  QCOMPARE(h.questions.LastMessage().section(QLatin1Char('\n'), 0, 0), QStringLiteral("图片导出已停止"));
  QVERIFY(ReadFile(wil) == before);
}

void CommandWorkTest::conversionStoppedLeavesNoTarget() {
  CommandHarness h;
  std::filesystem::create_directories(h.work.Path() / "src");
  std::filesystem::create_directories(h.work.Path() / "dst");
  const std::string wzl = WriteTestLibrary(h.work, "src/big", t_Wzl, 16, SampleImages(2000, 16));
  TConvertChoice choice;
  choice.kind = ckWzlToPak;
  choice.source = QString::fromStdString(wzl);
  choice.target = QString::fromStdString((h.work.Path() / "dst").string());
  choice.password = QStringLiteral("secret");
  choice.btEncr0 = 1;
  QStringList files;
  const TTransferResult result = RunWork(h, [&](const TJobHost& host, TJob::TOnFinished done) {
    // The window's bar shows the count: shown is for a host that names the file.
    ConvertLibraries(h.context, choice, host, [&](const TConversionShown& shown) { files << shown.file; },
                     std::move(done));
    // Stopped at once: a small conversion would end before a progress could stop it.
    h.view.CancelJob();
  });
  QVERIFY(result.cancelled);
  QVERIFY(std::filesystem::is_empty(h.work.Path() / "dst"));
  QCOMPARE(files, QStringList{QStringLiteral("big.wzl")});  // the end only, through the window
}

void CommandWorkTest::passwordChangeRefusesALibraryWithoutPassword() {
  CommandHarness h;
  h.Open(WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(2, 8)));
  bool finished = false;
  ChangePassword(h.context, TChangePasswordChoice{QStringLiteral("new"), true}, WindowJobs(h.view),
                 [&](const TTransferResult&) { finished = true; });
  QCOMPARE(h.questions.LastMessage(), QStringLiteral("必须是Pak补丁才可以改密码！！！"));
  QVERIFY(!h.view.JobRunning() && !finished);
}

QTEST_MAIN(CommandWorkTest)
#include "CommandWorkTest.moc"
