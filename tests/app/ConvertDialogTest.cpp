// "数据转换" run as a user would: a folder of mixed letter cases, one file
// with the target name rules of the kinds, failures named with their cause,
// and closing refused while converting.
#include <QtTest>

#include "app/support/CommandHarness.h"
#include "formats/Quilbrent.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;
namespace fs = std::filesystem;

namespace {

// The package's images, opened with password; -1 when the password is refused.
int PackageImageCount(const std::string& path, const std::string& password) {
  // Returns -1 when the password is refused, otherwise the image count after initialising, so a
  // wrong password and an empty package can be told apart.
  TQuilbrent package(path);
  package.InputPassWord(password);
  if (!package.CheckPassword()) return -1;
  package.Initialize();
  return package.ImageCount();
}

// Sorted because directory_iterator gives no fixed order, so the result can be compared with a
// fixed list.
QStringList FileNames(const fs::path& dir) {
  QStringList names;
  for (const auto& entry : fs::directory_iterator(dir)) names << QString::fromStdString(entry.path().filename().string());
  names.sort();
  return names;
}

// Waits for the conversion the dialog shows, which runs on a thread of its own.
void WaitForTheWork(TfrmConvertDlg& d) { QTRY_VERIFY_WITH_TIMEOUT(!d.Working(), 20000); }

// Runs the conversion command with the dialog set up by fill, presses "转换"
// and closes the dialog once the conversion has ended.
void RunConversion(CommandHarness& h, const std::function<void(TfrmConvertDlg&)>& fill) {
  // Registered before CommandConvert shows the dialog; fill runs first, then "转换" is pressed, and
  // the dialog is closed only once WaitForTheWork sees the conversion end.
  WhenShown<TfrmConvertDlg>([fill](TfrmConvertDlg& d) {
    fill(d);
    Click(Child<QPushButton>(d, "BitBtnOK"));
    WaitForTheWork(d);
    Click(Child<QPushButton>(d, "BitBtnClose"));
  });
  CommandConvert(h.context);
}

}  // namespace

class ConvertDialogTest : public QObject {
  Q_OBJECT
private slots:
  void folderModeConvertsEveryLibraryOfTheKindInAnyLetterCase();
  void singleFileModeNamesTheTargetByKind();
  void failedConversionNamesTheFileAndItsCause();
  void missingFoldersAreAskedFor();
  void cancelStopsTheFolderAndLeavesNoHalfFile();
};

void ConvertDialogTest::folderModeConvertsEveryLibraryOfTheKindInAnyLetterCase() {
  CommandHarness h;
  // The source folder holds x.wzl, y renamed to the upper-case y.WZL, and z of the Wil kind; only
  // x and y are expected in dst.
  fs::create_directories(h.work.Path() / "src");
  fs::create_directories(h.work.Path() / "dst");
  WriteTestLibrary(h.work, "src/x", t_Wzl, 16, SampleImages(3, 16));
  const std::string y = WriteTestLibrary(h.work, "src/y", t_Wzl, 16, SampleImages(2, 16));
  fs::rename(y, h.work.Path() / "src" / "y.WZL");
  WriteTestLibrary(h.work, "src/z", t_Wil, 8, SampleImages(2, 8));

  QStringList counters;
  bool refusedToClose = false;
  WhenShown<TfrmConvertDlg>([&](TfrmConvertDlg& d) {
    // The dialog opens with Wzl to Pak chosen.
    QCOMPARE(Child<TRadioGroup>(d, "RadioGroup")->ItemIndex(), int(ckWzlToPak));
    // Button 1 is folder mode; the single-file test uses button 0.
    Child<TRadioGroup>(d, "RadioGroupMode")->Button(1)->click();
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString((h.work.Path() / "src").string()));
    Child<TFolderEdit>(d, "EditSaveDir")->setText(QString::fromStdString((h.work.Path() / "dst").string()));
    // An empty password field means the default, which 882 and 883 open as "torvelink".
    Child<TPasswordEdit>(d, "EditPassWord")->setText(QString());  // the default password
    // A zero-interval timer that runs whenever the event loop turns during the work, recording
    // each new text of the file counter and skipping repeats.
    auto* watch = new QTimer(&d);
    QObject::connect(watch, &QTimer::timeout, [&] {
      if (counters.isEmpty() || counters.last() != Child<QLabel>(d, "LabelFileCount")->text()) counters << Child<QLabel>(d, "LabelFileCount")->text();
    });
    watch->start(0);
    Click(Child<QPushButton>(d, "BitBtnOK"));
    // The conversion runs on its own thread: the close box is refused.
    d.close();
    refusedToClose = d.Working() && d.isVisible();
    WaitForTheWork(d);
    watch->stop();
    // Takes the counter's final text in case the last change came after the timer stopped.
    if (counters.isEmpty() || counters.last() != Child<QLabel>(d, "LabelFileCount")->text())
      counters << Child<QLabel>(d, "LabelFileCount")->text();  // as the work left it
    Click(Child<QPushButton>(d, "BitBtnClose"));
  });
  CommandConvert(h.context);

  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("转换成功 ！！！")});
  QVERIFY(refusedToClose);
  // The count ends at "2/2": the Wil file z is not counted, whatever its letter case would be.
  QCOMPARE(counters.last(), QStringLiteral("2/2"));
  QCOMPARE(FileNames(h.work.Path() / "dst"), (QStringList{QStringLiteral("x.Pak"), QStringLiteral("y.Pak")}));
  QCOMPARE(PackageImageCount((h.work.Path() / "dst" / "x.Pak").string(), "torvelink"), 3);
  QCOMPARE(PackageImageCount((h.work.Path() / "dst" / "y.Pak").string(), "torvelink"), 2);
  // The window title carries the same count as the label.
  QVERIFY(h.dialogs->frmConvertDlg->windowTitle().contains(QStringLiteral("数据转换(2/2)")));
}

void ConvertDialogTest::singleFileModeNamesTheTargetByKind() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "a", t_Wil, 8, SampleImages(4, 8));
  const QString dir = QString::fromStdString(h.work.Path().string()) + QLatin1Char('/');
  h.questions.openFiles.push_back(QString::fromStdString(wil));
  QStringList targets;
  bool greyedButShown = false, enabledAgain = false, usableUnderTheMessage = false;
  // The dialog stays open under its result, its controls usable again.
  h.questions.onMessage = [&](const QString&) {
    const TfrmConvertDlg& d = *h.dialogs->frmConvertDlg;
    usableUnderTheMessage = !d.Working() && Child<QPushButton>(d, "BitBtnOK")->isEnabled() && Child<TRadioGroup>(d, "RadioGroup")->isEnabled();
  };
  RunConversion(h, [&](TfrmConvertDlg& d) {
    Child<TRadioGroup>(d, "RadioGroupMode")->Button(0)->click();
    Child<TRadioGroup>(d, "RadioGroup")->Button(ckWilToPak)->click();
    // Before any file is chosen, the empty save field becomes the bare extension ".Pak".
    targets << Child<TFolderEdit>(d, "EditSaveDir")->text();  // the empty field becomes the bare extension
    // The browse button takes the path queued at 891; the save field becomes the same folder with
    // "a.Pak".
    Child<TFolderEdit>(d, "EditFileDir")->Button()->click();
    targets << Child<TFolderEdit>(d, "EditSaveDir")->text();
    // Switching to Wil to Wzl changes only the extension of the proposed target.
    Child<TRadioGroup>(d, "RadioGroup")->Button(ckWilToWzl)->click();
    targets << Child<TFolderEdit>(d, "EditSaveDir")->text();
    // For Wil to Wzl, RadioGroup1 and GroupBox1 are disabled but still visible; 910 checks they
    // are enabled again for Pak.
    greyedButShown = !Child<TRadioGroup>(d, "RadioGroup1")->isEnabled() && !Child<QGroupBox>(d, "GroupBox1")->isEnabled() && Child<TRadioGroup>(d, "RadioGroup1")->isVisible() &&
                     Child<QGroupBox>(d, "GroupBox1")->isVisible();
    Child<TRadioGroup>(d, "RadioGroup")->Button(ckWilToPak)->click();
    enabledAgain = Child<TRadioGroup>(d, "RadioGroup1")->isEnabled() && Child<QGroupBox>(d, "GroupBox1")->isEnabled();
    Child<TPasswordEdit>(d, "EditPassWord")->setText(QStringLiteral("pw"));
  });
  QCOMPARE(targets, (QStringList{QStringLiteral(".Pak"), dir + "a.Pak", dir + "a.Wzl"}));
  QVERIFY(usableUnderTheMessage);
  // The file dialog's filter follows the chosen kind's source extension.
  QCOMPARE(h.questions.lastFileDialog.filter, QStringLiteral("Wil资源文件 文件 (*.Wil)"));
  QVERIFY(greyedButShown);
  QVERIFY(enabledAgain);
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("转换成功 ！！！")});
  QCOMPARE(Child<QLabel>(h.dialogs->frmConvertDlg, "LabelFileCount")->text(), QStringLiteral("1/1"));
  // The package opens with the password typed at 911 and holds all 4 images.
  QCOMPARE(PackageImageCount((dir + "a.Pak").toStdString(), "pw"), 4);
}

void ConvertDialogTest::failedConversionNamesTheFileAndItsCause() {
  CommandHarness h;
  const std::string damaged = h.work.File("bad.wzl");
  // 40 identical bytes under a .wzl name, which the conversion is expected to reject.
  ombrelia::test::WriteFile(damaged, ombrelia::test::Bytes(40, 0x5A));
  const std::string target = h.work.File("bad.Pak");
  RunConversion(h, [&](TfrmConvertDlg& d) {
    Child<TRadioGroup>(d, "RadioGroupMode")->Button(0)->click();
    Child<TRadioGroup>(d, "RadioGroup")->Button(ckWzlToPak)->click();
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(damaged));
    Child<TFolderEdit>(d, "EditSaveDir")->setText(QString::fromStdString(target));
  });
  QCOMPARE(h.questions.messages.size(), 1);
  QVERIFY2(h.questions.messages[0].startsWith(QStringLiteral("转换失败 ！！！\n")) &&
               h.questions.messages[0].contains(QString::fromStdString(damaged)),
           qPrintable(h.questions.messages[0]));
  // A failed conversion leaves no target file behind.
  QVERIFY(!fs::exists(target));

  // A source that does not exist is not a success either.
  h.questions.messages.clear();
  // Only the source is set here; mode, kind and target stay as the dialog shows them from the run
  // before.
  RunConversion(h, [&](TfrmConvertDlg& d) { Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(h.work.File("none.wzl"))); });
  QCOMPARE(h.questions.messages.size(), 1);
  QVERIFY(h.questions.messages[0].startsWith(QStringLiteral("转换失败 ！！！")));
  // The failure also leaves the state not busy.
  QVERIFY(!h.state.Busy());
}

void ConvertDialogTest::missingFoldersAreAskedFor() {
  CommandHarness h;
  RunConversion(h, [&](TfrmConvertDlg& d) {
    // Folder mode with a source folder that does not exist gives the first message of 958.
    Child<TRadioGroup>(d, "RadioGroupMode")->Button(1)->click();
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(h.work.File("missing")));
  });
  // An existing source with an empty save folder gives the second message.
  RunConversion(h, [&](TfrmConvertDlg& d) {
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(h.work.Path().string()));
    Child<TFolderEdit>(d, "EditSaveDir")->setText(QString());
  });
  // Exactly these two messages, in this order: each run stops at its missing folder.
  QCOMPARE(h.questions.messages,
           (QStringList{QStringLiteral("需要设置转换的文件目录 ！！！"), QStringLiteral("需要设置新文件的保存目录 ！！！")}));
}

void ConvertDialogTest::cancelStopsTheFolderAndLeavesNoHalfFile() {
  CommandHarness h;
  fs::create_directories(h.work.Path() / "src");
  fs::create_directories(h.work.Path() / "dst");
  // Four libraries of 400 images each, large enough that the first file is still converting when
  // "取消" is pressed.
  for (const char* name : {"a", "b", "c", "d"}) WriteTestLibrary(h.work, std::string("src/") + name, t_Wzl, 16, SampleImages(400, 16));
  bool stopping = false;
  WhenShown<TfrmConvertDlg>([&](TfrmConvertDlg& d) {
    Child<TRadioGroup>(d, "RadioGroupMode")->Button(1)->click();
    Child<TRadioGroup>(d, "RadioGroup")->Button(ckWzlToPak)->click();
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString((h.work.Path() / "src").string()));
    Child<TFolderEdit>(d, "EditSaveDir")->setText(QString::fromStdString((h.work.Path() / "dst").string()));
    Click(Child<QPushButton>(d, "BitBtnOK"));
    // During a conversion the close button acts as cancel.
    Click(Child<QPushButton>(d, "BitBtnClose"));  // "取消" while the first file converts
    // While stopping, the dialog stays visible and working, and its close button is disabled.
    stopping = d.Working() && d.isVisible() && !Child<QPushButton>(d, "BitBtnClose")->isEnabled();
    WaitForTheWork(d);
    // After the work has ended, the same button closes the dialog.
    Click(Child<QPushButton>(d, "BitBtnClose"));  // now it closes
  });
  CommandConvert(h.context);
  QVERIFY(stopping);
  QVERIFY(!h.state.Busy());
  QCOMPARE(h.questions.messages.size(), 1);
  QVERIFY2(h.questions.messages[0].startsWith(QStringLiteral("转换已停止\n")), qPrintable(h.questions.messages[0]));
  // Every package in the target is whole: the stopped one was never written.
  const QStringList written = FileNames(h.work.Path() / "dst");
  // Fewer than four packages exist, and each one written opens with the default password and all
  // 400 images, so no half-written file remains.
  QVERIFY(written.size() < 4);
  for (const QString& name : written)
    QCOMPARE(PackageImageCount((h.work.Path() / "dst" / name.toStdString()).string(), "torvelink"), 400);
}

QTEST_MAIN(ConvertDialogTest)
#include "ConvertDialogTest.moc"
