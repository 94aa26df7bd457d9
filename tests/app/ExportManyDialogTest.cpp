// "批量导出图片" run as a user would: the export of a range with its offset
// files while the dialog refuses to close, whole PNG files as "PNG" and as
// "自动", the number helpers, ranges that export nothing, and images that
// could not be written.
#include <QtTest>
#include <fstream>
#include <sstream>

#include "app/support/CommandHarness.h"
#include "support/PngFileChecks.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

namespace {

// Reads the whole file in binary mode, so the "\r\n" line ends of an offsets file are compared
// byte for byte; a file that cannot be opened gives empty text, which differs from any expected
// offsets.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// QtTest runs each private slot as one test; a slot whose name ends in _data fills the rows for
// the slot of the same name without that suffix, which reads them back with QFETCH.
class ExportManyDialogTest : public QObject {
  Q_OBJECT
private slots:
  void exportWritesPicturesAndOffsetFilesWhileTheDialogStaysOpen();
  void pngFilesPassTheStrictChecks_data();
  void pngFilesPassTheStrictChecks();
  void numberButtonsStepInBlocksOf360();
  void rangeOutsideTheLibraryExportsNothing_data();
  void rangeOutsideTheLibraryExportsNothing();
  void imagesThatCannotBeWrittenAreReportedAsAFailure();
  void cancelStopsTheExportHalfWay();
};

void ExportManyDialogTest::exportWritesPicturesAndOffsetFilesWhileTheDialogStaysOpen() {
  CommandHarness h;
  // 150 images make the five-digit names pass from 99 to 100 ("%.5d" gives 00099, then 00100), and
  // 149, the last index, is what the dialog must offer as its end.
  const auto images = SampleImages(150, 8);
  h.Open(WriteTestLibrary(h.work, "lib", t_Wil, 8, images));
  h.Select(0);
  const auto out = h.work.Path() / "out";
  // The flags are set inside the callback while the export runs and are checked only after
  // CommandExportMany returns; a QCOMPARE inside the callback only leaves the callback.
  bool workingWhileRunning = false, visibleAfterClose = false, closeEnabled = true, busy = false;
  int maximum = 0;
  WhenShown<TfrmOutPutDlg>([&](TfrmOutPutDlg& d) {
    QCOMPARE(Child<QSpinBox>(d, "EditY")->value(), 149);
    QCOMPARE(Child<TRadioGroup>(d, "RadioGroupImageFormat")->ItemIndex(), int(ifAuto));
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(out.string()));
    Child<TRadioGroup>(d, "RadioGroupImageFormat")->SetItemIndex(ifBMP);
    Click(Child<QPushButton>(d, "BitBtnOK2"));
    // The export has started on its own thread (its end comes through the
    // event loop, after this): the user tries the close box.
    workingWhileRunning = d.Working();
    closeEnabled = Child<QPushButton>(d, "BitBtnClose")->isEnabled();
    busy = h.state.Busy();
    // Read at once: for the inclusive range 0 to 149 the maximum is 150, one step per image.
    maximum = d.ProgressBar()->maximum();
    d.close();
    visibleAfterClose = d.isVisible();
  });
  // The checks below expect the export to have ended by the time this returns: progress at 150,
  // the dialog hidden, the state no longer busy.
  CommandExportMany(h.context);

  QVERIFY(workingWhileRunning);
  QVERIFY(visibleAfterClose);
  QVERIFY(closeEnabled);  // "取消" stops the export
  QVERIFY(busy);
  QCOMPARE(maximum, 150);
  QCOMPARE(h.dialogs->frmOutPutDlg->ProgressBar()->value(), 150);
  QVERIFY(!h.dialogs->frmOutPutDlg->isVisible());
  QVERIFY(!h.state.Busy());
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("图片导出成功 ！！！")});
  // Both ends of the range, and the step from 99 to 100 where one fewer leading zero is written.
  for (int i : {0, 1, 99, 100, 149}) {
    const std::string number = QString::asprintf("%.5d", i).toStdString();
    QVERIFY(std::filesystem::exists(out / (number + ".BMP")));
    const std::string offsets = std::to_string(images[size_t(i)].x) + "\r\n" + std::to_string(images[size_t(i)].y) + "\r\n";
    QCOMPARE(ReadText(out / "Placements" / (number + ".txt")), offsets);
  }
  // The end number is inclusive, so 149 is the last picture and 00150 must not exist.
  QVERIFY(!std::filesystem::exists(out / "00150.BMP"));
}

// Eight images, with an alpha plane on indices 0, 3 and 6 (see the loop below): as "PNG" all 8 are
// written as PNG files, as "自动" only those 3.
void ExportManyDialogTest::pngFilesPassTheStrictChecks_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<int>("pngFiles");
  QTest::newRow("PNG") << int(ifPNG) << 8;
  QTest::newRow("自动: PNG for the images with an alpha plane") << int(ifAuto) << 3;
}

void ExportManyDialogTest::pngFilesPassTheStrictChecks() {
  QFETCH(int, format);
  QFETCH(int, pngFiles);
  CommandHarness h;
  auto images = SampleImages(8, 16);
  // i takes the values 0, 3 and 6, so 3 of the 8 images get an alpha plane; x * 60 + y wraps in
  // uint8_t, which varies the alpha.
  for (size_t i = 0; i < images.size(); i += 3) images[i].alpha = [](int x, int y) { return uint8_t(x * 60 + y); };
  h.Open(WriteTestLibrary(h.work, "lib", t_Wzl, 16, images));
  h.Select(0);
  const auto out = h.work.Path() / "out";
  WhenShown<TfrmOutPutDlg>([&](TfrmOutPutDlg& d) {
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(out.string()));
    Child<TRadioGroup>(d, "RadioGroupImageFormat")->SetItemIndex(TImageFormat(format));
    Click(Child<QPushButton>(d, "BitBtnOK2"));
  });
  CommandExportMany(h.context);
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("图片导出成功 ！！！")});
  int pngs = 0;
  // Only files with the upper-case extension ".PNG" are counted; files with any other extension
  // are passed over.
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    if (entry.path().extension() != ".PNG") continue;
    ++pngs;
    // Empty text means the file passed every check; otherwise that text, after the path, is
    // printed when the row fails.
    const std::string problem = ombrelia::test::PngFileProblem(entry.path());
    QVERIFY2(problem.empty(), qPrintable(QString::fromStdString(entry.path().string() + ": " + problem)));
  }
  QCOMPARE(pngs, pngFiles);
}

// Each press of Button1 adds 360 to the last number, starting from 359: 359, 719, 1079. With the
// first number at 5, Button2 gives 364, which is 5 + 359. The dialog is then left with
// BitBtnClose, so nothing is exported and no message is shown.
void ExportManyDialogTest::numberButtonsStepInBlocksOf360() {
  CommandHarness h;
  h.Open(WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(3, 8)));
  QList<int> shown;
  auto clickThrice = [&](TfrmOutPutDlg& d) {
    for (int i = 0; i < 3; ++i) {
      Click(Child<QPushButton>(d, "Button1"));
      shown << Child<QSpinBox>(d, "EditY")->value();
    }
    Child<QSpinBox>(d, "EditX")->setValue(5);
    Click(Child<QPushButton>(d, "Button2"));
    shown << Child<QSpinBox>(d, "EditY")->value();
    Click(Child<QPushButton>(d, "BitBtnClose"));
  };
  WhenShown<TfrmOutPutDlg>(clickThrice);
  CommandExportMany(h.context);
  WhenShown<TfrmOutPutDlg>(clickThrice);  // a new opening starts from 359 again
  CommandExportMany(h.context);
  QCOMPARE(shown, (QList<int>{359, 719, 1079, 364, 359, 719, 1079, 364}));
  QVERIFY(h.questions.messages.isEmpty());
}

// The library has three images, indices 0 to 2. Every row except "no folder" has a bound outside
// that range; "no folder" has a valid range but a folder field of blanks.
void ExportManyDialogTest::rangeOutsideTheLibraryExportsNothing_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::newRow("first above last") << 2 << 1;
  QTest::newRow("negative first") << -1 << 2;
  QTest::newRow("last at the count") << 0 << 3;
  QTest::newRow("no folder") << 0 << 2;
}

void ExportManyDialogTest::rangeOutsideTheLibraryExportsNothing() {
  QFETCH(int, first);
  QFETCH(int, last);
  CommandHarness h;
  h.Open(WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(3, 8)));
  const auto out = h.work.Path() / "out";
  // An empty folder field is asked for instead of writing somewhere.
  const bool noFolder = QByteArray(QTest::currentDataTag()) == "no folder";
  bool idle = false;
  WhenShown<TfrmOutPutDlg>([&](TfrmOutPutDlg& d) {
    // The expected message shows that a field of two blanks counts as no folder.
    Child<TFolderEdit>(d, "EditFileDir")->setText(noFolder ? QStringLiteral("  ") : QString::fromStdString(out.string()));
    Child<QSpinBox>(d, "EditX")->setValue(first);
    Child<QSpinBox>(d, "EditY")->setValue(last);
    Click(Child<QPushButton>(d, "BitBtnOK2"));
    // The range is refused by the export, whose end comes from the event loop.
    QTRY_VERIFY(!d.Working());
    // After a refusal the dialog stays open with both buttons usable, so the values can be changed
    // and tried again.
    idle = d.isVisible() && Child<QPushButton>(d, "BitBtnOK2")->isEnabled() && Child<QPushButton>(d, "BitBtnClose")->isEnabled();
    Click(Child<QPushButton>(d, "BitBtnClose"));
  });
  CommandExportMany(h.context);
  QVERIFY(idle);
  // Said, not passed over in silence: no folder, or a range with no image.
  QCOMPARE(h.questions.messages.size(), 1);
  if (noFolder)
    QCOMPARE(h.questions.messages[0], QStringLiteral("需要设置导出的文件目录 ！！！"));
  else
    QVERIFY2(h.questions.messages[0].startsWith(QStringLiteral("图片导出失败 ！！！\n")) &&
                 h.questions.messages[0].contains(QStringLiteral("holds no image (the library has 3 images)")),
             qPrintable(h.questions.messages[0]));
  // Nothing is written to the chosen folder. The next check looks in the process's current folder,
  // so a blank folder is not taken as a relative path.
  QVERIFY(!std::filesystem::exists(out / "00000.BMP"));
  QVERIFY(!std::filesystem::exists("00000.BMP"));
}

// Four images, 0 to 3, and a folder that takes the name of picture 2. That one write fails, the
// export goes on to picture 3, and the end message counts one picture not written.
void ExportManyDialogTest::imagesThatCannotBeWrittenAreReportedAsAFailure() {
  CommandHarness h;
  h.Open(WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(4, 8)));
  const auto out = h.work.Path() / "out";
  std::filesystem::create_directories(out / "00002.BMP");  // a folder where a picture goes
  WhenShown<TfrmOutPutDlg>([&](TfrmOutPutDlg& d) {
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(out.string()));
    Child<QSpinBox>(d, "EditX")->setValue(0);
    Child<QSpinBox>(d, "EditY")->setValue(3);
    Child<TRadioGroup>(d, "RadioGroupImageFormat")->SetItemIndex(ifBMP);
    Click(Child<QPushButton>(d, "BitBtnOK2"));
  });
  CommandExportMany(h.context);
  QCOMPARE(h.questions.messages.size(), 1);
  QVERIFY2(h.questions.messages[0].startsWith(QStringLiteral("图片导出失败 ！！！\n1 张图片未能写入")),
           qPrintable(h.questions.messages[0]));
  // questions.asked keeps a kind prefix for each question; "error:" shows that the failure was
  // reported as an error.
  QVERIFY(h.questions.asked[0].startsWith(QStringLiteral("error:")));
  QVERIFY(std::filesystem::exists(out / "00003.BMP"));
}

void ExportManyDialogTest::cancelStopsTheExportHalfWay() {
  CommandHarness h;
  // There are enough images that the export is still running when the close button is pressed
  // right after it starts.
  constexpr int kImages = 3000;
  const auto library = WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(kImages, 8));
  // The library's bytes before the export, used at the end to show that cancelling leaves the file
  // as it was.
  const std::string before = ReadText(library);
  h.Open(library);
  h.Select(0);
  const auto out = h.work.Path() / "out";
  bool stillOpen = false;
  WhenShown<TfrmOutPutDlg>([&](TfrmOutPutDlg& d) {
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(out.string()));
    Child<TRadioGroup>(d, "RadioGroupImageFormat")->SetItemIndex(ifBMP);
    Click(Child<QPushButton>(d, "BitBtnOK2"));
    // Pressed while the export has just started on its thread.
    Click(Child<QPushButton>(d, "BitBtnClose"));
    // After the press the dialog stays open and still working, with its close button disabled
    // until the export has stopped.
    stillOpen = d.isVisible() && d.Working() && !Child<QPushButton>(d, "BitBtnClose")->isEnabled();
  });
  CommandExportMany(h.context);

  QVERIFY(stillOpen);  // until the export has stopped
  QVERIFY(!h.dialogs->frmOutPutDlg->isVisible());
  QVERIFY(!h.state.Busy());
  QCOMPARE(h.questions.messages.size(), 1);
  QVERIFY2(h.questions.messages[0].startsWith(QStringLiteral("图片导出已停止\n")) &&
               h.questions.messages[0].contains(QStringLiteral("cancelled after")),
           qPrintable(h.questions.messages[0]));
  // Whole pictures up to where it stopped, none after; the library untouched.
  int pictures = 0;
  // Only regular files count, so the Placements folder is not counted, and the iteration does not
  // go into it.
  for (const auto& entry : std::filesystem::directory_iterator(out)) pictures += entry.is_regular_file();
  QVERIFY(pictures < kImages);
  // The pictures written form an unbroken run from 00000: with n files, 00000 to n-1 must all
  // exist.
  for (int i = 0; i < pictures; ++i)
    QVERIFY(std::filesystem::exists(out / (QString::asprintf("%.5d", i).toStdString() + ".BMP")));
  QCOMPARE(ReadText(library), before);
}

// QTEST_MAIN builds the application object and runs every slot; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ExportManyDialogTest)
#include "ExportManyDialogTest.moc"
