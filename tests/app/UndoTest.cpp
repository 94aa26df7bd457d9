// "撤销" and "重做" in the real main window: an edit's files come back byte
// for byte after a confirmation that names the edit, the library is opened
// again at the image shown, edits of every kind walk back and forth through
// the keys and the history menus, and the history goes with closing.
#include <QtTest>

#include "app/Actions.h"
#include <QMenu>
#include "app/ThumbnailGrid.h"
#include "app/commands/EditRecorder.h"
#include "app/support/CommandHarness.h"
#include "app/support/EditorFixture.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::FolderState;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;
namespace fs = std::filesystem;

Q_DECLARE_METATYPE(ombrelia::TImageType)

class UndoTest : public QObject {
  Q_OBJECT
private slots:
  void deletedRangeComesBackByteForByte_data();
  void deletedRangeComesBackByteForByte();
  void fiveEditsOfEveryKindWalkBackAndForth();
  void anOffsetComesBackAndClosingLeavesNothingToUndo();
};

namespace {

QToolButton* UndoButton(TfrmMain& w) { return w.Actions().Button(TToolId::Undo); }

// Deletes images first to last (removed, or blanked) from the toolbar.
void DeleteFromToolbar(TfrmMain& w, int first, int last, TDeleteMode mode = dmRemove) {
  WhenShown<TfrmDelDlg>([=](TfrmDelDlg& d) {
    Child<QSpinBox>(d, "EditX")->setValue(first);
    Child<QSpinBox>(d, "EditY")->setValue(last);
    Child<TRadioGroup>(d, "RadioGroup")->SetItemIndex(mode);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  Click(w.Actions().Button(TToolId::Del));
}

// The folder's files but ours: the library's state.
std::map<std::string, ombrelia::test::FileState> LibraryState(const fs::path& folder) {
  auto files = FolderState(folder);
  std::erase_if(files, [](const auto& file) { return file.first.find("ombrelia") != std::string::npos; });
  return files;
}

// Files of the folder whose names are ours: kept, temporary or marker files.
QStringList OurFiles(const fs::path& folder) {
  QStringList names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find("ombrelia") != std::string::npos) names << QString::fromStdString(name);
  }
  return names;
}

}  // namespace

void UndoTest::deletedRangeComesBackByteForByte_data() {
  QTest::addColumn<TImageType>("type");
  QTest::addColumn<int>("bitCount");
  QTest::addColumn<int>("mode");
  QTest::newRow("WIL, removed") << t_Wil << 8 << int(dmRemove);
  QTest::newRow("WIL, blanked") << t_Wil << 16 << int(dmBlank);
  QTest::newRow("WZL, removed") << t_Wzl << 16 << int(dmRemove);
  QTest::newRow("package, removed") << t_Quilbrent << 16 << int(dmRemove);
}

void UndoTest::deletedRangeComesBackByteForByte() {
  QFETCH(TImageType, type);
  QFETCH(int, bitCount);
  QFETCH(int, mode);
  EditorFixture f;
  TfrmMain& w = *f.window;
  const QString library = QString::fromStdString(WriteTestLibrary(f.libraries, "Hum", type, bitCount, SampleImages(12, bitCount)));
  const auto before = LibraryState(f.libraries.Path());
  f.questions.passwords = {QString(ombrelia::test::kPakPassword), QString(ombrelia::test::kPakPassword)};
  w.OpenLibraryFile(library);
  QVERIFY(f.state.IsOpen());
  QVERIFY(!UndoButton(w)->isEnabled());
  w.Grid().SelectCell(7, 0);

  DeleteFromToolbar(w, 3, 8, TDeleteMode(mode));
  QVERIFY(LibraryState(f.libraries.Path()) != before);
  QVERIFY(UndoButton(w)->isEnabled());

  f.questions.confirms = {true};
  Click(UndoButton(w));
  QCOMPARE(f.questions.asked.filter(QStringLiteral("confirm:")),
           QStringList{QStringLiteral("confirm:撤销上一次修改“删除”？")});
  QVERIFY(LibraryState(f.libraries.Path()) == before);
  // What is left of ours is the edit's files, kept to do it again.
  for (const QString& name : OurFiles(f.libraries.Path())) QVERIFY2(name.contains(QStringLiteral("ombrelia-undo-")), qPrintable(name));
  QVERIFY(RedoEnabled(f.state));
  QVERIFY(f.state.IsOpen());
  QCOMPARE(f.state.Library()->ImageCount(), 12);
  // The library opens again at the image shown, the grid's current cell on
  // it: 7 after blanking, the last image, 5, after removing.
  const int shown = mode == dmRemove ? 5 : 7;
  QCOMPARE(f.state.Document()->Selection().Index(), shown);
  QCOMPARE(w.Grid().CurrentColumn(), shown);
  QCOMPARE(w.StatusPane(1).text(), QStringLiteral("%1/12").arg(shown + 1));
  QVERIFY(!f.state.Document()->History().CanUndo());
}

void UndoTest::fiveEditsOfEveryKindWalkBackAndForth() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const QString library = QString::fromStdString(WriteTestLibrary(f.libraries, "Hum", t_Wzl, 16, SampleImages(10, 16)));
  w.OpenLibraryFile(library);
  const fs::path folder = f.libraries.Path();
  std::vector<std::map<std::string, ombrelia::test::FileState>> states{LibraryState(folder)};
  auto waitForJob = [&] { QTRY_VERIFY_WITH_TIMEOUT(!w.JobRunning() && !f.state.Busy(), 20000); };

  DeleteFromToolbar(w, 0, 1);  // removed
  states.push_back(LibraryState(folder));
  w.Grid().SelectCell(2, 0);
  WhenShown<TfrmXYDlg>([](TfrmXYDlg& d) {
    Child<QSpinBox>(d, "EditX")->setValue(-7);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  Click(w.Actions().Button(TToolId::XY));  // an offset, written in place
  states.push_back(LibraryState(folder));
  DeleteFromToolbar(w, 4, 4, dmBlank);
  states.push_back(LibraryState(folder));
  f.questions.confirms = {true};
  emit w.Grid().imagesMoved(5, 6, 0);  // a move
  QCoreApplication::processEvents();
  waitForJob();
  states.push_back(LibraryState(folder));
  w.Grid().SelectCell(0, 0);
  w.Grid().findChild<QAction*>(QStringLiteral("GridCopy"))->trigger();
  w.Grid().SelectCell(3, 0);
  f.questions.confirms = {true};
  w.Grid().findChild<QAction*>(QStringLiteral("GridPaste"))->trigger();  // a paste
  waitForJob();
  states.push_back(LibraryState(folder));
  for (size_t i = 1; i < states.size(); ++i) QVERIFY2(states[i] != states[i - 1], qPrintable(QString::number(i)));
  QCOMPARE(f.state.Document()->History().UndoSteps().size(), size_t(5));

  QApplication::setActiveWindow(&w);
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.Grid().setFocus();
  // Declined: nothing changes and the step stays.
  f.questions.confirms = {false};
  QTest::keyClick(&w.Grid(), Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(LibraryState(folder) == states[5]);
  for (int i = 4; i >= 0; --i) {
    f.questions.confirms = {true};
    QTest::keyClick(&w.Grid(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(LibraryState(folder) == states[i], qPrintable(QStringLiteral("back to %1").arg(i)));
  }
  QVERIFY(!f.state.Document()->History().CanUndo());
  QCOMPARE(f.state.Library()->ImageCount(), 10);
  for (int i = 1; i <= 5; ++i) {
    f.questions.confirms = {true};
    // Ctrl+Shift+Z and Ctrl+Y in turn.
    if (i % 2) QTest::keyClick(&w.Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else QTest::keyClick(&w.Grid(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY2(LibraryState(folder) == states[i], qPrintable(QStringLiteral("forth to %1").arg(i)));
  }
  QVERIFY(!RedoEnabled(f.state));

  // Three steps at once from the undo button's menu, its entries the steps by name.
  QMenu* menu = UndoButton(w)->menu();
  QVERIFY(menu);
  emit menu->aboutToShow();
  QStringList entries;
  for (const QAction* action : menu->actions()) entries << action->text();
  QCOMPARE(entries, (QStringList{QStringLiteral("撤销"), QStringLiteral("1. 粘贴"), QStringLiteral("2. 移动"),
                                 QStringLiteral("3. 删除"), QStringLiteral("4. 坐标"), QStringLiteral("5. 删除")}));
  f.questions.confirms = {true};
  menu->findChild<QAction*>(QStringLiteral("Undo3"))->trigger();
  QCOMPARE(f.questions.asked.filter(QStringLiteral("confirm:")).last(),
           QStringLiteral("confirm:撤销最近的 3 次修改，直到“删除”？"));
  QVERIFY(LibraryState(folder) == states[2]);
  QCOMPARE(f.state.Library()->GetPoint(2).X, -7);  // the library was read again
  QCOMPARE(f.state.Document()->History().RedoSteps().size(), size_t(3));
  emit menu->aboutToShow();
  QVERIFY(menu->findChild<QAction*>(QStringLiteral("Redo3")) && menu->findChild<QAction*>(QStringLiteral("Undo2")));

  // A new edit drops the redo steps and their files.
  DeleteFromToolbar(w, 0, 0);
  QVERIFY(!RedoEnabled(f.state));
  QCOMPARE(f.state.Document()->History().UndoSteps().size(), size_t(3));
  f.questions.confirms = {true};
  Click(UndoButton(w));
  QVERIFY(LibraryState(folder) == states[2]);
  Click(w.Actions().Button(TToolId::CloseFile));
  QVERIFY(OurFiles(folder).isEmpty());
}

void UndoTest::anOffsetComesBackAndClosingLeavesNothingToUndo() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const QString library = QString::fromStdString(WriteTestLibrary(f.libraries, "Hum", t_Wil, 8, SampleImages(4, 8)));
  const auto before = FolderState(f.libraries.Path());
  w.OpenLibraryFile(library);
  w.Grid().SelectCell(2, 0);
  WhenShown<TfrmXYDlg>([](TfrmXYDlg& d) {
    Child<QSpinBox>(d, "EditX")->setValue(-321);
    Child<QSpinBox>(d, "EditY")->setValue(45);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  Click(w.Actions().Button(TToolId::XY));
  QCOMPARE(f.state.Library()->GetPoint(2), TPoint({-321, 45}));
  f.questions.confirms = {true};
  Click(UndoButton(w));
  QCOMPARE(f.questions.asked.filter(QStringLiteral("confirm:")).value(0), QStringLiteral("confirm:撤销上一次修改“坐标”？"));
  QVERIFY(FolderState(f.libraries.Path()) == before);
  QCOMPARE(w.StatusPane(2).text().contains(QStringLiteral("-321")), false);

  // Kept files go with the library.
  DeleteFromToolbar(w, 0, 0);
  QVERIFY(!OurFiles(f.libraries.Path()).isEmpty());
  Click(w.Actions().Button(TToolId::CloseFile));
  QVERIFY(OurFiles(f.libraries.Path()).isEmpty());
  // What a killed editor left is removed when the library is opened again.
  ombrelia::test::WriteFile((f.libraries.Path() / ".Hum.wil.ombrelia-undo").string(), {1, 2, 3});
  w.OpenLibraryFile(library);
  QVERIFY(OurFiles(f.libraries.Path()).isEmpty());
  QVERIFY(!UndoButton(w)->isEnabled());
  QCOMPARE(f.state.Library()->ImageCount(), 3);
}

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
