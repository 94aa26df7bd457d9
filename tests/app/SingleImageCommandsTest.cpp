// "导入", "导出" and "坐标" run as a user would: the file dialogs answered
// from a script, the import and offset dialogs filled in and confirmed, the
// library read back from disk afterwards.
#include <QtTest>

#include "app/support/CommandHarness.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::OpenTestLibrary;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

class SingleImageCommandsTest : public QObject {
  Q_OBJECT
private slots:
  void importAppendsPictureAtTheLibrarysDepth();
  void importOverAnImageBeyondTheLastFails();
  void importIntoPackageOffersAndAppliesCompression();
  void cancelledImportChangesNothing();
  void exportNamesTheFileByImageNumberAndFileType();
  void offsetChangeIsOnDiskAtOnce();
  void offsetOutsideItsRangeIsRefusedNotCut_data();
  void offsetOutsideItsRangeIsRefusedNotCut();
};

// A 5×3 24-bit picture is imported into an 8-bit WIL of three images. The compression choice stays
// hidden, and the mode defaults to appending. The image lands at index 3 with 8 bits and with its
// width rounded up from 5 to 8. It keeps the offset typed in the dialog, (-4, 7).
void SingleImageCommandsTest::importAppendsPictureAtTheLibrarysDepth() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "a", t_Wil, 8, SampleImages(3, 8));
  h.Open(wil);
  h.Select(1);
  h.questions.openFiles.push_back(QString::fromStdString(WritePicture(h.work.Path() / "p.bmp", 5, 3, 24)));
  // Starting at true makes the check prove that the dialog handler ran and saw the group hidden.
  // The -1 for mode serves the same purpose.
  bool compressionShown = true;
  int mode = -1;
  WhenShown<TfrmInPutDlg>([&](TfrmInPutDlg& d) {
    compressionShown = Child<TRadioGroup>(d, "RadioGroup1")->isVisible();
    mode = Child<TRadioGroup>(d, "RadioGroup")->ItemIndex();
    Child<QSpinBox>(d, "EditX")->setValue(-4);
    Child<QSpinBox>(d, "EditY")->setValue(7);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  CommandImport(h.context);

  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("图片导入成功 ！！！")});
  QVERIFY(!compressionShown);
  QCOMPARE(mode, int(imAppend));
  // One refresh is recorded, carrying 1. The two updates show the state busy at the first and free
  // again at the second.
  QCOMPARE(h.view.refreshes, std::vector<int32_t>{1});
  QCOMPARE(h.view.busyAtUpdate, (std::vector<bool>{true, false}));
  QVERIFY(!h.state.Busy());

  auto reread = OpenTestLibrary(wil);
  QCOMPARE(reread->ImageCount(), 4);
  int32_t x = 0, y = 0;
  auto image = reread->Get(3, x, y);
  QVERIFY(image);
  QCOMPARE(image->BitCount(), 8);
  QCOMPARE(image->Width(), 8);  // an 8-bit WIL image is a multiple of 4 wide
  QCOMPARE(image->Height(), 3);
  QCOMPARE(TPoint({x, y}), TPoint({-4, 7}));
}

// Replacing the empty cell after the last of three images fails and leaves the count at 3.
void SingleImageCommandsTest::importOverAnImageBeyondTheLastFails() {
  CommandHarness h;
  const std::string wzl = WriteTestLibrary(h.work, "a", t_Wzl, 16, SampleImages(3, 16));
  h.Open(wzl);
  h.Select(3);  // the empty cell after the last image
  h.questions.openFiles.push_back(QString::fromStdString(WritePicture(h.work.Path() / "p.png", 4, 4, 24)));
  WhenShown<TfrmInPutDlg>([&](TfrmInPutDlg& d) {
    Child<TRadioGroup>(d, "RadioGroup")->SetItemIndex(imReplace);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  CommandImport(h.context);
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("图片导入失败 ！！！")});
  QCOMPARE(OpenTestLibrary(wzl)->ImageCount(), 3);
}

// In a package, the compression group is shown, and the dialog is at least 206 tall. Choosing item
// 1 stores the appended image, index 2, with a storage other than "none" or empty.
void SingleImageCommandsTest::importIntoPackageOffersAndAppliesCompression() {
  CommandHarness h;
  const std::string pak = WriteTestLibrary(h.work, "a", t_Quilbrent, 16, SampleImages(2, 16));
  h.Open(pak);
  h.questions.openFiles.push_back(QString::fromStdString(WritePicture(h.work.Path() / "p.bmp", 16, 16, 16)));
  bool compressionShown = false;
  int height = 0;
  WhenShown<TfrmInPutDlg>([&](TfrmInPutDlg& d) {
    compressionShown = Child<TRadioGroup>(d, "RadioGroup1")->isVisible();
    height = d.height();
    Child<TRadioGroup>(d, "RadioGroup1")->SetItemIndex(1);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  CommandImport(h.context);
  QVERIFY(compressionShown);
  QVERIFY(height >= 206);
  QCOMPARE(h.questions.LastMessage(), QStringLiteral("图片导入成功 ！！！"));
  auto reread = OpenTestLibrary(pak);
  QCOMPARE(reread->ImageCount(), 3);
  QVERIFY(reread->StorageOf(2) != "none");
  QVERIFY(!reread->StorageOf(2).empty());
}

// With no file queued, the first import's open dialog is cancelled. The second import is closed at
// its own dialog. Neither shows a message, each records a refresh of -1, and the library's bytes
// stay unchanged.
void SingleImageCommandsTest::cancelledImportChangesNothing() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "a", t_Wil, 8, SampleImages(2, 8));
  h.Open(wil);
  const auto before = ombrelia::test::ReadFile(wil);
  CommandImport(h.context);  // the open dialog is cancelled
  h.questions.openFiles.push_back(QString::fromStdString(WritePicture(h.work.Path() / "p.bmp", 4, 4, 24)));
  WhenShown<TfrmInPutDlg>([](TfrmInPutDlg& d) { Click(Child<QPushButton>(d, "BitBtnClose")); });
  CommandImport(h.context);  // the import dialog is cancelled
  QVERIFY(h.questions.messages.isEmpty());
  QCOMPARE(h.view.refreshes, (std::vector<int32_t>{-1, -1}));
  QCOMPARE(ombrelia::test::ReadFile(wil), before);
}

void SingleImageCommandsTest::exportNamesTheFileByImageNumberAndFileType() {
  CommandHarness h;
  h.Open(WriteTestLibrary(h.work, "a", t_Wil, 8, SampleImages(13, 8)));
  h.Select(12);
  const std::filesystem::path out = h.work.Path() / "out";
  std::filesystem::create_directories(out);

  // The name typed does not count: the PNG type writes 00012.PNG.
  h.questions.saveFiles.push_back(QString::fromStdString((out / "test.bmp").string()));
  CommandExport(h.context);
  QCOMPARE(h.questions.lastFileDialog.title, QStringLiteral("保存为图片文件"));
  QCOMPARE(h.questions.lastFileDialog.proposedName, QStringLiteral("00012.PNG"));
  QVERIFY(std::filesystem::exists(out / "00012.PNG"));
  QVERIFY(!std::filesystem::exists(out / "test.bmp"));
  QVERIFY(!std::filesystem::exists(out / "Placements"));

  // The TGA type writes an 8-bit image at 24 bits.
  h.dialogs->nExportFileType = 2;
  h.questions.saveFiles.push_back(QString::fromStdString((out / "x").string()));
  CommandExport(h.context);
  QCOMPARE(h.questions.lastFileDialog.proposedName, QStringLiteral("00012.TGA"));
  const auto tga = ombrelia::test::ReadFile((out / "00012.TGA").string());
  QVERIFY(tga.size() > 18);
  QCOMPARE(int(tga[16]), 24);
  QCOMPARE(h.questions.messages,
           (QStringList{QStringLiteral("图片导出成功 ！！！"), QStringLiteral("图片导出成功 ！！！")}));

  // The empty cell after the last image exports nothing and asks nothing.
  h.Select(13);
  // Cleared so that only questions raised by the next export count.
  h.questions.asked.clear();
  CommandExport(h.context);
  QVERIFY(h.questions.asked.isEmpty());
}

// Image 3 is written with offset (6, -2), which the dialog must show. The new offset (-10, 25) is
// read back from a fresh open of the file, with no separate save in between.
void SingleImageCommandsTest::offsetChangeIsOnDiskAtOnce() {
  CommandHarness h;
  auto images = SampleImages(5, 16);
  images[3].x = 6;
  images[3].y = -2;
  const std::string wzl = WriteTestLibrary(h.work, "a", t_Wzl, 16, images);
  h.Open(wzl);
  h.Select(3);
  TPoint shown;
  WhenShown<TfrmXYDlg>([&](TfrmXYDlg& d) {
    shown = {Child<QSpinBox>(d, "EditX")->value(), Child<QSpinBox>(d, "EditY")->value()};
    Child<QSpinBox>(d, "EditX")->setValue(-10);
    Child<QSpinBox>(d, "EditY")->setValue(25);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  CommandOffset(h.context);
  QCOMPARE(shown, TPoint({6, -2}));
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("图片坐标修改成功 ！！！")});
  QCOMPARE(OpenTestLibrary(wzl)->GetPoint(3), TPoint({-10, 25}));
}

// The X field takes -32768 to 32767. A value outside, even one too long for 64 bits, must stay as
// typed and be refused with a message that names it and the range. The bounds themselves are
// taken.
void SingleImageCommandsTest::offsetOutsideItsRangeIsRefusedNotCut_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("taken");
  QTest::newRow("70000") << QStringLiteral("70000") << false;
  QTest::newRow("-32769") << QStringLiteral("-32769") << false;
  QTest::newRow("more digits than 64 bits hold") << QStringLiteral("99999999999999999999") << false;
  QTest::newRow("32767") << QStringLiteral("32767") << true;
  QTest::newRow("-32768") << QStringLiteral("-32768") << true;
}

void SingleImageCommandsTest::offsetOutsideItsRangeIsRefusedNotCut() {
  QFETCH(QString, typed);
  QFETCH(bool, taken);
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "a", t_Wil, 16, SampleImages(3, 16));
  h.Open(wil);
  h.Select(1);
  const TPoint before = OpenTestLibrary(wil)->GetPoint(1);
  QString inField, refusal;
  bool openAfterOk = false;
  WhenShown<TfrmXYDlg>([&](TfrmXYDlg& d) {
    // Selecting all makes the typed text replace the current value instead of joining it.
    Child<QSpinBox>(d, "EditX")->selectAll();
    QTest::keyClicks(Child<QSpinBox>(d, "EditX"), typed);
    inField = Child<QSpinBox>(d, "EditX")->text();
    // Only refused values expect a message box, and its text is caught in refusal.
    if (!taken) AnswerMessageBox(&refusal);
    Click(Child<QPushButton>(d, "BitBtnOK"));
    // Still visible after OK means the value was refused.
    openAfterOk = d.isVisible();
    if (openAfterOk) {
      // Enter is refused alike.
      QString again;
      AnswerMessageBox(&again);
      QTest::keyClick(Child<QSpinBox>(d, "EditX"), Qt::Key_Return);
      // Return must keep the dialog open and give the same message as OK did.
      openAfterOk = d.isVisible() && again == refusal;
    }
    // Rejecting a dialog left open lets CommandOffset return.
    if (d.isVisible()) d.reject();
  });
  CommandOffset(h.context);
  QCOMPARE(inField, typed);  // never another number
  if (taken) {
    QVERIFY(!openAfterOk);
    // A taken value is stored as typed, e.g. "-32768" gives X = -32768.
    QCOMPARE(OpenTestLibrary(wil)->GetPoint(1).X, typed.toInt());
    QCOMPARE(h.questions.messages, QStringList{QStringLiteral("图片坐标修改成功 ！！！")});
  } else {
    QVERIFY(openAfterOk);
    QVERIFY2(refusal.contains(typed) && refusal.contains(QStringLiteral("-32768 到 32767")), qPrintable(refusal));
    QCOMPARE(OpenTestLibrary(wil)->GetPoint(1), before);
    QVERIFY(h.questions.messages.isEmpty());
  }
}

QTEST_MAIN(SingleImageCommandsTest)
#include "SingleImageCommandsTest.moc"
