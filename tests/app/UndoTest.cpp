// "撤销" in the real main window: the last edit's files come back byte for
// byte after a confirmation that names the edit, the library is opened again
// at the image shown, and there is one step only, gone with closing.
#include <QtTest>

#include "app/Actions.h"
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
  void aSecondEditReplacesTheKeptFiles();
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
  const auto before = FolderState(f.libraries.Path());
  f.questions.passwords = {QString(ombrelia::test::kPakPassword), QString(ombrelia::test::kPakPassword)};
  w.OpenLibraryFile(library);
  QVERIFY(f.state.IsOpen());
  QVERIFY(!UndoButton(w)->isEnabled());
  w.Grid().SelectCell(7, 0);

  DeleteFromToolbar(w, 3, 8, TDeleteMode(mode));
  QVERIFY(FolderState(f.libraries.Path()) != before);
  QVERIFY(UndoButton(w)->isEnabled());

  f.questions.confirms = {true};
  Click(UndoButton(w));
  QCOMPARE(f.questions.asked.filter(QStringLiteral("confirm:")),
           QStringList{QStringLiteral("confirm:撤销上一次修改“删除”？")});
  QVERIFY(FolderState(f.libraries.Path()) == before);
  QVERIFY(OurFiles(f.libraries.Path()).isEmpty());
  QVERIFY(f.state.IsOpen());
  QCOMPARE(f.state.Library()->ImageCount(), 12);
  // The library opens again at the image shown, the grid's current cell on
  // it: 7 after blanking, the last image, 5, after removing.
  const int shown = mode == dmRemove ? 5 : 7;
  QCOMPARE(f.state.Document()->Selection().Index(), shown);
  QCOMPARE(w.Grid().CurrentColumn(), shown);
  QCOMPARE(w.StatusPane(1).text(), QStringLiteral("%1/12").arg(shown + 1));
  QVERIFY(!UndoButton(w)->isEnabled());
}

void UndoTest::aSecondEditReplacesTheKeptFiles() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const QString library = QString::fromStdString(WriteTestLibrary(f.libraries, "Hum", t_Wzl, 16, SampleImages(10, 16)));
  w.OpenLibraryFile(library);
  DeleteFromToolbar(w, 0, 1);
  auto afterFirst = FolderState(f.libraries.Path());
  QCOMPARE(OurFiles(f.libraries.Path()).size(), 2);  // the first edit's kept data file and index
  std::erase_if(afterFirst, [](const auto& file) { return file.first.find("ombrelia") != std::string::npos; });
  DeleteFromToolbar(w, 2, 5);
  QCOMPARE(OurFiles(f.libraries.Path()).size(), 2);  // the data file's and the index's, of the second edit

  // Declined: nothing changes and the step stays.
  QApplication::setActiveWindow(&w);
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.Grid().setFocus();
  f.questions.confirms = {false};
  QTest::keyClick(&w.Grid(), Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(UndoButton(w)->isEnabled());
  QCOMPARE(f.state.Library()->ImageCount(), 4);

  f.questions.confirms = {true};
  QTest::keyClick(&w.Grid(), Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(FolderState(f.libraries.Path()) == afterFirst);
  QCOMPARE(f.state.Library()->ImageCount(), 8);
  QVERIFY(!UndoButton(w)->isEnabled());  // one step only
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
