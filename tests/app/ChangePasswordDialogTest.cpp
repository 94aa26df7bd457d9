// "Pak文件密码修改" run as a user would: a library that is not a package, a
// change with and without a backup, the password list kept up to date, and
// a backup that cannot be made changing nothing.
#include <QtTest>

#include "app/support/CommandHarness.h"
#include "formats/Quilbrent.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::kPakPassword;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;
namespace fs = std::filesystem;

namespace {

// Reopens the package from disk with the given password; true only when the password is accepted
// and the package initialises with exactly the 3 images these tests write.
bool Opens(const std::string& path, const std::string& password) {
  TQuilbrent package(path);
  package.InputPassWord(password);
  if (!package.CheckPassword()) return false;
  package.Initialize();
  return package.Initialized() && package.ImageCount() == 3;
}

// Types password, sets the backup box and presses "开始修改".
void RunChange(CommandHarness& h, const QString& password, bool backup, QString* shownAfter = nullptr) {
  // The handler is registered before CommandChangePassword runs, because the dialog only exists
  // while that command is showing it; the capture is by value, so only the pointer shownAfter is
  // shared with the caller.
  WhenShown<TFrmChangePassword>([=](TFrmChangePassword& d) {
    Child<TPasswordEdit>(d, "EditPassword")->setText(password);
    Child<QCheckBox>(d, "CheckBoxBack")->setChecked(backup);
    Click(Child<QPushButton>(d, "BitBtnOK"));
    // The change runs as background work; the field is read and the dialog closed only after that
    // work has ended.
    WaitForWork(d);
    // Read after the work, so the test can see what the dialog put into an empty password field.
    if (shownAfter) *shownAfter = Child<TPasswordEdit>(d, "EditPassword")->text();
    d.close();
  });
  CommandChangePassword(h.context);
}

// The saved password list as written to disk, for checks on its contents.
std::string ListText(CommandHarness& h) {
  const auto bytes = ombrelia::test::ReadFile(h.state.g_PakPasswordList.DefaultFile().string());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

class ChangePasswordDialogTest : public QObject {
  Q_OBJECT
private slots:
  void onlyAPackageHasAPassword();
  void changeWithBackupUpdatesTheListedEntry();
  void unlistedPackageWithoutBackupTakesTheDefaultPassword();
  void backupThatCannotBeMadeChangesNothing();
};

void ChangePasswordDialogTest::onlyAPackageHasAPassword() {
  CommandHarness h;
  // A Wil library, so the command must refuse before touching the password list.
  h.Open(WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(2, 8)));
  RunChange(h, QStringLiteral("x"), true);
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("必须是Pak补丁才可以改密码！！！")});
  // The refusal writes no list file.
  QVERIFY(!fs::exists(h.state.g_PakPasswordList.DefaultFile()));
}

void ChangePasswordDialogTest::changeWithBackupUpdatesTheListedEntry() {
  CommandHarness h;
  const std::string pak = WriteTestLibrary(h.work, "lib", t_Quilbrent, 16, SampleImages(3, 16));
  h.Open(pak);
  // The second entry names the package with another folder and another letter case, yet it is the
  // one expected to change at 447.
  h.state.g_PakPasswordList.Entries() = {{"other.Pak", "o"}, {"C:\\game\\data\\LIB.pak", kPakPassword}};
  bool masked = false;
  WhenShown<TFrmChangePassword>([&](TFrmChangePassword& d) {
    // Checks that the password field is masked when the dialog opens.
    masked = Child<TPasswordEdit>(d, "EditPassword")->Edit()->echoMode() == QLineEdit::Password;
    Child<TPasswordEdit>(d, "EditPassword")->setText(QStringLiteral("新密码1"));
    Child<QCheckBox>(d, "CheckBoxBack")->setChecked(true);
    Click(Child<QPushButton>(d, "BitBtnOK"));
    WaitForWork(d);
    d.close();
  });
  CommandChangePassword(h.context);
  QVERIFY(masked);
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("修改完成！！！")});
  QVERIFY(Opens(pak, "新密码1"));
  // The backup keeps the old password while the package itself takes the new one.
  QVERIFY(Opens(pak + ".bak", kPakPassword));
  QCOMPARE(h.state.g_PakPasswordList.Entries()[1].sPassWord, std::string("新密码1"));
  QCOMPARE(h.state.g_PakPasswordList.Entries()[0].sPassWord, std::string("o"));
  QVERIFY(fs::exists(h.state.g_PakPasswordList.DefaultFile()));
  // The dialog's progress bar ends full.
  QCOMPARE(h.dialogs->FrmChangePassword->ProgressBar()->value(), h.dialogs->FrmChangePassword->ProgressBar()->maximum());
}

void ChangePasswordDialogTest::unlistedPackageWithoutBackupTakesTheDefaultPassword() {
  CommandHarness h;
  const std::string pak = WriteTestLibrary(h.work, "lib", t_Quilbrent, 16, SampleImages(3, 16));
  h.Open(pak);
  h.state.g_PakPasswordList.Entries() = {{"other.Pak", "o"}};
  QString shown;
  // An empty password and no backup: the package is not in the list, so the test expects the
  // dialog to fill in its default.
  RunChange(h, QString(), false, &shown);
  QCOMPARE(shown, QStringLiteral("torvelink"));
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("修改完成！！！")});
  QVERIFY(Opens(pak, "torvelink"));
  QVERIFY(!fs::exists(pak + ".bak"));
  // No entry is added for an unlisted package, yet the list is still saved, as 465 shows.
  QCOMPARE(h.state.g_PakPasswordList.Entries().size(), size_t(1));
  QVERIFY(ListText(h).find("other.Pak|o") != std::string::npos);  // written, unchanged
}

void ChangePasswordDialogTest::backupThatCannotBeMadeChangesNothing() {
  CommandHarness h;
  const std::string pak = WriteTestLibrary(h.work, "lib", t_Quilbrent, 16, SampleImages(3, 16));
  h.Open(pak);
  h.state.g_PakPasswordList.Entries() = {{"lib.Pak", kPakPassword}};
  // A folder occupying the backup's name makes the backup fail before the package is changed.
  fs::create_directories(pak + ".bak");  // the backup's name is taken by a folder
  const auto before = ombrelia::test::ReadFile(pak);
  RunChange(h, QStringLiteral("new"), true);
  QCOMPARE(h.questions.messages.size(), 1);
  QVERIFY2(h.questions.messages[0].startsWith(QStringLiteral("密码修改失败，密码没有修改 ！！！")) && h.questions.messages[0].contains(QStringLiteral(".bak")),
           qPrintable(h.questions.messages[0]));
  // The package bytes are unchanged, the listed password is kept, no list file is written, and the
  // state is not left busy.
  QCOMPARE(ombrelia::test::ReadFile(pak), before);
  QCOMPARE(h.state.g_PakPasswordList.Entries()[0].sPassWord, std::string(kPakPassword));
  QVERIFY(!fs::exists(h.state.g_PakPasswordList.DefaultFile()));
  QVERIFY(!h.state.Busy());
}

QTEST_MAIN(ChangePasswordDialogTest)
#include "ChangePasswordDialogTest.moc"
