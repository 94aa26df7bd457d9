// "新建" run as a user would: the kinds and their fields, the save dialog's
// proposal, the created file on disk, and replacing an existing library.
#include <QtTest>

#include "app/support/CommandHarness.h"
#include "formats/Quilbrent.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::OpenTestLibrary;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

// Each private slot is one test case that QTest runs in its own order, and each case builds a
// fresh CommandHarness, so no dialog state carries over from one case to the next.
class CreateDataDialogTest : public QObject {
  Q_OBJECT
private slots:
  void wisDisablesBothButtonsAndCreatesNothing();
  void createsAWilOfTheChosenDepthAndProposesTheNextName();
  void emptyPasswordCreatesThePackageWithTheDefaultPassword();
  void existingLibraryIsReplacedOnlyWhenTheUserAgrees();
};

// Choosing Wis must leave the dialog with no way to confirm. The only way out is the close box, so
// CommandCreateFile returns without asking any question and leaves the state idle.
void CreateDataDialogTest::wisDisablesBothButtonsAndCreatesNothing() {
  CommandHarness h;
  // The flags start true, so if the handler never runs, the combined check below fails instead of
  // passing by default.
  bool okEnabled = true, closeEnabled = true, depthShown = true, passwordShown = true;
  // WhenShown registers the handler before the command shows the modal dialog. The handler then
  // reads the widgets while the dialog is open.
  WhenShown<TFrmCreateData>([&](TFrmCreateData& d) {
    Child<TRadioGroup>(d, "RadioGroup")->Button(nkWis)->click();
    okEnabled = Child<QPushButton>(d, "BitBtnOK")->isEnabled();
    closeEnabled = Child<QPushButton>(d, "BitBtnClose")->isEnabled();
    depthShown = Child<TRadioGroup>(d, "RadioGroupBitCount")->isVisible();
    passwordShown = Child<QGroupBox>(d, "GroupBox1")->isVisible();
    d.close();  // the close box
  });
  CommandCreateFile(h.context);
  QVERIFY(!okEnabled && !closeEnabled && !depthShown && !passwordShown);
  QVERIFY(h.questions.asked.isEmpty());
  QVERIFY(!h.state.Busy());
  // The kind stays chosen; choosing Wil again enables both buttons.
  TFrmCreateData& d = *h.dialogs->FrmCreateData;
  Child<TRadioGroup>(d, "RadioGroup")->Button(nkWil)->click();
  QVERIFY(Child<QPushButton>(d, "BitBtnOK")->isEnabled() && Child<QPushButton>(d, "BitBtnClose")->isEnabled());
}

void CreateDataDialogTest::createsAWilOfTheChosenDepthAndProposesTheNextName() {
  CommandHarness h;
  const QString wil = QString::fromStdString(h.work.File("a.Wil"));
  // The handler captures nothing because it only drives widgets. The results are read afterwards
  // from the harness and from the file on disk.
  WhenShown<TFrmCreateData>([](TFrmCreateData& d) {
    Child<TRadioGroup>(d, "RadioGroup")->Button(nkWil)->click();
    Child<TRadioGroup>(d, "RadioGroupBitCount")->SetItemIndex(2);  // 24Bit
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  // Queued before the command runs: the save dialog takes its answer from this list.
  h.questions.saveFiles.push_back(wil);
  CommandCreateFile(h.context);
  QCOMPARE(h.questions.lastFileDialog.title, QStringLiteral("创建Wil文件"));
  // For the first file the proposal is the bare extension. After a.Wil has been created, the Wzl
  // proposal below is a.Wzl in the same folder.
  QCOMPARE(h.questions.lastFileDialog.proposedName, QStringLiteral(".Wil"));
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("创建成功 ！！！")});
  auto created = OpenTestLibrary(wil.toStdString());
  QVERIFY(created->Initialized());
  QCOMPARE(created->BitCount(), 24);
  QCOMPARE(created->ImageCount(), 0);
  QVERIFY(!h.state.IsOpen());  // the new file is not opened

  WhenShown<TFrmCreateData>([](TFrmCreateData& d) {
    Child<TRadioGroup>(d, "RadioGroup")->Button(nkWzl)->click();
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  // Nothing is queued in saveFiles this time, so the save dialog comes back empty. The message
  // list stays at the single earlier success, which shows that no second file was reported.
  CommandCreateFile(h.context);  // the save dialog is cancelled
  QCOMPARE(h.questions.lastFileDialog.title, QStringLiteral("创建Wzl文件"));
  QCOMPARE(h.questions.lastFileDialog.proposedName, QString::fromStdString(h.work.File("a.Wzl")));
  QCOMPARE(h.questions.lastFileDialog.defaultSuffix, QStringLiteral("Data"));
  QCOMPARE(h.questions.messages.size(), 1);
}

void CreateDataDialogTest::emptyPasswordCreatesThePackageWithTheDefaultPassword() {
  CommandHarness h;
  const std::string pak = h.work.File("p.Pak");
  bool masked = false;
  WhenShown<TFrmCreateData>([&](TFrmCreateData& d) {
    Child<TRadioGroup>(d, "RadioGroup")->Button(nkPak)->click();
    // Read inside the handler because the dialog's widgets are only checked while it is shown. The
    // field must be masked and its group visible for Pak.
    masked = Child<TPasswordEdit>(d, "EditPassWord")->Edit()->echoMode() == QLineEdit::Password && Child<QGroupBox>(d, "GroupBox1")->isVisible();
    Child<TPasswordEdit>(d, "EditPassWord")->setText(QString());
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  h.questions.saveFiles.push_back(QString::fromStdString(pak));
  CommandCreateFile(h.context);
  QVERIFY(masked);
  QVERIFY(h.questions.lastFileDialog.filter.contains(QStringLiteral("资源文件 (*.Pak)")));
  QCOMPARE(h.questions.LastMessage(), QStringLiteral("创建成功 ！！！"));
  // The package is opened from disk, and the password check proves that the empty field led to a
  // package created with the password given below.
  TQuilbrent package(pak);
  package.InputPassWord("torvelink");
  QVERIFY(package.CheckPassword());
}

void CreateDataDialogTest::existingLibraryIsReplacedOnlyWhenTheUserAgrees() {
  CommandHarness h;
  // An existing Wil of 3 images stands at the path that the save dialog will return.
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(3, 8));
  // Each run queues exactly one save answer and one confirmation, which are consumed by the
  // overwrite question.
  auto createOver = [&](bool agree) {
    WhenShown<TFrmCreateData>([](TFrmCreateData& d) {
      Child<TRadioGroup>(d, "RadioGroup")->Button(nkWil)->click();
      Click(Child<QPushButton>(d, "BitBtnOK"));
    });
    h.questions.saveFiles.push_back(QString::fromStdString(wil));
    h.questions.confirms.push_back(agree);
    CommandCreateFile(h.context);
  };
  // Declined: no message is shown and the file still holds its 3 images.
  createOver(false);
  QVERIFY(h.questions.messages.isEmpty());
  QCOMPARE(OpenTestLibrary(wil)->ImageCount(), 3);
  // Agreed: the file is replaced by a new empty library with 0 images.
  createOver(true);
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("创建成功 ！！！")});
  QCOMPARE(OpenTestLibrary(wil)->ImageCount(), 0);
}

// QTEST_MAIN supplies main, which creates the application and runs every private slot.
QTEST_MAIN(CreateDataDialogTest)
#include "CreateDataDialogTest.moc"
