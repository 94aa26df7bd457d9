// "Pak补丁密码管理" run as a user would: numbering, "增加", "保存" filling the
// default password, "清空" and "导入" changing the list without writing
// "Pak.txt", and the masked password column.
#include <QStyledItemDelegate>
#include <QtTest>

#include "app/support/CommandHarness.h"
#include "support/Bytes.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
namespace fs = std::filesystem;

namespace {

// Returns an empty string when the cell holds no item, so a comparison with "" also passes for a
// cell that was never filled.
QString Cell(QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

// Three rows: two packages with absolute paths and one bare file name. The tests below use them as
// grid rows 0 to 2.
void FillList(CommandHarness& h) {
  h.state.g_PakPasswordList.Entries() = {{"/g/a.Pak", "pa"}, {"/g/b.Pak", "pb"}, {"c.Pak", "pc"}};
}

}  // namespace

class PasswordListDialogTest : public QObject {
  Q_OBJECT
private slots:
  void gridNumbersRowsAndAddsPickedPackages();
  void saveFillsTheDefaultPasswordAndWritesTheList();
  void clearAndImportChangeTheListWithoutWritingIt();
  void passwordsAreMaskedUntilShown();
};

// Column 0 numbers the loaded rows from 0. "增加" appends a row at index 3 holding the picked path
// and an empty password. Closing the dialog without "保存" leaves the list at three entries and
// writes no default file.
void PasswordListDialogTest::gridNumbersRowsAndAddsPickedPackages() {
  CommandHarness h;
  FillList(h);
  // Queued answer for the open-file dialog that "增加" raises. Its filter is checked afterwards.
  h.questions.openFiles.push_back(QStringLiteral("/g/new.Pak"));
  QStringList numbers, added;
  WhenShown<TFrmPassword>([&](TFrmPassword& d) {
    for (int row = 0; row < Child<QTableWidget>(d, "StringGridPak")->rowCount(); ++row) numbers << Cell(Child<QTableWidget>(d, "StringGridPak"), row, 0);
    Click(Child<QPushButton>(d, "ButtonPasswordAdd"));
    for (int column = 0; column < 3; ++column) added << Cell(Child<QTableWidget>(d, "StringGridPak"), 3, column);
    // The dialog is closed rather than confirmed, so the added row must not reach the list or the
    // disk.
    d.close();
  });
  CommandPasswordList(h.context);
  QCOMPARE(numbers, (QStringList{"0", "1", "2"}));
  QCOMPARE(added, (QStringList{"5", "/g/new.Pak", ""}));
  QCOMPARE(h.questions.lastFileDialog.filter, QStringLiteral("Pak文件 (*.Pak)"));
  QCOMPARE(h.state.g_PakPasswordList.Entries().size(), size_t(3));  // not yet in the list
  QVERIFY(!fs::exists(h.state.g_PakPasswordList.DefaultFile()));
}

// "保存" fills an empty password with the default "torvelink" in both the list and the grid. It
// drops a row whose file cell is empty, so three rows become two entries. It closes the dialog and
// writes the list as "file|password" lines to the default file.
void PasswordListDialogTest::saveFillsTheDefaultPasswordAndWritesTheList() {
  CommandHarness h;
  FillList(h);
  WhenShown<TFrmPassword>([&](TFrmPassword& d) {
    // Row 1, column 2 is b.Pak's password cell.
    Child<QTableWidget>(d, "StringGridPak")->item(1, 2)->setText(QString());  // b.Pak without a password
    // Clearing row 2's file cell (c.Pak) makes that row the one dropped. b.Pak therefore stays at
    // index 1 of the saved entries.
    Child<QTableWidget>(d, "StringGridPak")->item(2, 1)->setText(QString());  // a row without a file is dropped
    Click(Child<QPushButton>(d, "ButtonPasswordOK"));
  });
  CommandPasswordList(h.context);
  const auto& entries = h.state.g_PakPasswordList.Entries();
  QCOMPARE(entries.size(), size_t(2));
  QCOMPARE(entries[1].sFileName, std::string("/g/b.Pak"));
  QCOMPARE(entries[1].sPassWord, std::string("torvelink"));
  QCOMPARE(Cell(Child<QTableWidget>(h.dialogs->FrmPassword, "StringGridPak"), 1, 2), QStringLiteral("torvelink"));
  QVERIFY(!h.dialogs->FrmPassword->isVisible());
  const auto saved = ombrelia::test::ReadFile(h.state.g_PakPasswordList.DefaultFile().string());
  QVERIFY(std::string(saved.begin(), saved.end()).find("/g/b.Pak|torvelink") != std::string::npos);
}

// "清空" leaves a grid of 0 rows. "导入" then fills the grid from a text file of "file|password" lines
// with CRLF endings. After the dialog is closed without saving, the in-memory list holds the two
// imported entries instead of the three, yet the default file is still absent.
void PasswordListDialogTest::clearAndImportChangeTheListWithoutWritingIt() {
  CommandHarness h;
  FillList(h);
  const std::string imported = h.work.File("other.txt");
  const std::string text = "/x/one.Pak|p1\r\n/x/two.Pak|p2\r\n";
  ombrelia::test::WriteFile(imported, ombrelia::test::Bytes(text.begin(), text.end()));
  h.questions.openFiles.push_back(QString::fromStdString(imported));
  int rowsAfterClear = -1;
  QStringList filesAfterImport;
  WhenShown<TFrmPassword>([&](TFrmPassword& d) {
    Click(Child<QPushButton>(d, "ButtonPasswordClear"));
    rowsAfterClear = Child<QTableWidget>(d, "StringGridPak")->rowCount();
    Click(Child<QPushButton>(d, "ButtonPasswordLoadFile"));
    for (int row = 0; row < Child<QTableWidget>(d, "StringGridPak")->rowCount(); ++row) filesAfterImport << Cell(Child<QTableWidget>(d, "StringGridPak"), row, 1);
    d.close();
  });
  CommandPasswordList(h.context);
  QCOMPARE(rowsAfterClear, 0);
  QCOMPARE(filesAfterImport, (QStringList{"/x/one.Pak", "/x/two.Pak"}));
  QCOMPARE(h.questions.lastFileDialog.filter, QStringLiteral("文本文件 (*.txt)"));
  // Two entries: the imported ones have replaced the three that FillList set.
  QCOMPARE(h.state.g_PakPasswordList.Entries().size(), size_t(2));
  QVERIFY(!fs::exists(h.state.g_PakPasswordList.DefaultFile()));
}

// The dialog is built directly, without a harness. The masking lives in column 2's delegate, which
// must be a QStyledItemDelegate.
void PasswordListDialogTest::passwordsAreMaskedUntilShown() {
  TFrmPassword d;
  QAbstractItemDelegate* base = Child<QTableWidget>(d, "StringGridPak")->itemDelegateForColumn(2);
  auto* delegate = dynamic_cast<QStyledItemDelegate*>(base);
  QVERIFY(delegate);
  const QString secret = QStringLiteral("secret");
  QVERIFY(!d.PasswordsShown());
  QVERIFY(!delegate->displayText(secret, QLocale()).contains(secret));
  // The mask keeps the length: "secret" shows as six characters, none of which spell it.
  QCOMPARE(delegate->displayText(secret, QLocale()).size(), secret.size());
  // Ticking the check box switches the same delegate to show the password in full.
  Child<QCheckBox>(d, "CheckBoxShowPasswords")->setChecked(true);
  QCOMPARE(delegate->displayText(secret, QLocale()), secret);
}

QTEST_MAIN(PasswordListDialogTest)
#include "PasswordListDialogTest.moc"
