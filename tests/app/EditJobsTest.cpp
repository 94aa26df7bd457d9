// Edits of the open library run as jobs: stopped half-way (by the dialog's
// "取消", by Esc or the window's "取消" under the picture, by closing the
// window) they leave the library's files byte for byte as they were, say
// so, and leave the window idle; the window answers while they run.
#include <QtTest>

#include <QListWidget>

#include "app/FolderPane.h"
#include "app/PictureView.h"
#include "app/support/CommandHarness.h"
#include "app/support/EditorFixture.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::Bytes;
using ombrelia::test::ReadFile;
using ombrelia::test::TestImage;
using ombrelia::test::WriteTestLibrary;

namespace {

const QString kStopped = QStringLiteral("操作已停止，文件没有修改");

// A WIL and its index as bytes.
std::pair<Bytes, Bytes> LibraryBytes(const std::string& wil) {
  std::filesystem::path wix(wil);
  wix.replace_extension(".WIX");
  return {ReadFile(wil), ReadFile(wix.string())};
}

// count images of 24 x 16, each with an empty border to trim: enough work
// that a stop arrives long before the end.
std::string WriteTrimmableLibrary(const ombrelia::test::TempDir& folder, int count) {
  std::vector<TestImage> images(size_t(count), TestImage{});
  for (TestImage& image : images) {
    image.width = 24;
    image.height = 16;
    image.pixel = [](int x, int y) { return x >= 8 && x < 12 && y >= 4 && y < 8 ? 7u : 0u; };
  }
  return WriteTestLibrary(folder, "lib", t_Wil, 8, images);
}

}  // namespace

class EditJobsTest : public QObject {
  Q_OBJECT
private slots:
  void importStoppedFromItsDialogLeavesTheLibraryAsItWas();
  void trimAllStoppedByEscLeavesTheLibraryAsItWas();
  void closingTheWindowDuringAJobAsksThenStopsItAndCloses();
};

void EditJobsTest::importStoppedFromItsDialogLeavesTheLibraryAsItWas() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 8, ombrelia::test::SampleImages(4, 8));
  const auto before = LibraryBytes(wil);
  h.Open(wil);
  bool stopping = false;
  WhenShown<TfrmInPutManyDlg>([&](TfrmInPutManyDlg& d) {
    Child<TRadioGroup>(d, "RadioGroup1")->Button(bcBlank)->click();
    Child<TRadioGroup>(d, "RadioGroup3")->Button(bmAppend)->click();
    Child<QSpinBox>(d, "EditX")->setValue(200000);
    Click(Child<QPushButton>(d, "BitBtnOK"));
    // Pressed while the import has just started on its thread.
    Click(Child<QPushButton>(d, "BitBtnClose"));
    stopping = d.isVisible() && d.Working() && h.state.Document()->Changing();
  });
  CommandImportMany(h.context);

  QVERIFY(stopping);
  QCOMPARE(h.questions.messages, QStringList{kStopped});
  QVERIFY(LibraryBytes(wil) == before);
  QVERIFY(!h.state.Busy() && !h.state.Document()->Changing());
  QVERIFY(!h.state.Document()->History().CanUndo());
  // What the import may have stored in memory goes (the library is read
  // again): the window shows the four images of the files.
  QCOMPARE(h.state.Library()->ImageCount(), 4);
}

void EditJobsTest::trimAllStoppedByEscLeavesTheLibraryAsItWas() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const std::string wil = WriteTrimmableLibrary(f.libraries, 30000);
  const auto before = LibraryBytes(wil);
  w.OpenLibraryFile(QString::fromStdString(wil));

  w.Actions().Trigger(TToolId::ChangeImageSizeAll);
  // Running: the bar and its "取消" show, the edits and the file list wait.
  QVERIFY(w.JobRunning());
  QVERIFY(w.Picture().ProgressBar()->isVisibleTo(&w) && w.Picture().CancelButton()->isVisibleTo(&w));
  QVERIFY(!w.Actions().Button(TToolId::Del)->isEnabled());
  QVERIFY(!w.Folders().FileList()->isEnabled());
  QTest::keyClick(&w, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!w.JobRunning(), 20000);

  QCOMPARE(f.questions.messages, QStringList{kStopped});
  QVERIFY(LibraryBytes(wil) == before);
  QVERIFY(!f.state.Busy() && !f.state.Document()->Changing());
  QVERIFY(!w.Picture().ProgressBar()->isVisibleTo(&w) && !w.Picture().CancelButton()->isVisibleTo(&w));
  QVERIFY(w.Actions().Button(TToolId::Del)->isEnabled());
  QVERIFY(w.Folders().FileList()->isEnabled());
  QCOMPARE(f.state.Library()->ImageCount(), 30000);
  QCOMPARE(f.state.Library()->GetBitmap(0)->Width(), 24);  // read again as stored
}

void EditJobsTest::closingTheWindowDuringAJobAsksThenStopsItAndCloses() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const std::string wil = WriteTrimmableLibrary(f.libraries, 30000);
  const auto before = LibraryBytes(wil);
  w.OpenLibraryFile(QString::fromStdString(wil));

  // Declined: the job goes on to its end and the window stays.
  f.questions.confirms = {false};
  w.Actions().Trigger(TToolId::ChangeImageSizeAll);
  QVERIFY(!w.close());
  QTRY_VERIFY_WITH_TIMEOUT(!w.JobRunning(), 60000);
  QVERIFY(w.isVisible());
  QCOMPARE(f.questions.asked.filter(QStringLiteral("confirm:")).size(), 1);
  QVERIFY(f.questions.LastMessage().startsWith(QStringLiteral("优化成功(")));
  QVERIFY(LibraryBytes(wil) != before);

  // Confirmed: the job stops, then the window closes by itself.
  WriteTrimmableLibrary(f.libraries, 30000);
  w.ReopenLibrary();
  f.questions.messages.clear();
  f.questions.confirms = {true};
  w.Actions().Trigger(TToolId::ChangeImageSizeAll);
  QVERIFY(!w.close());
  QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 20000);
  QVERIFY(!w.JobRunning());
  QCOMPARE(f.questions.messages, QStringList{kStopped});
  QVERIFY(LibraryBytes(wil) == before);
}

QTEST_MAIN(EditJobsTest)
#include "EditJobsTest.moc"
