// "删除图片" run as a user would: the range clamped to the library, blank
// images in place, the selection reset, and closing refused while it runs.
#include <QtTest>

#include "app/support/CommandHarness.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::OpenTestLibrary;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

// Each case opens a freshly written library through CommandHarness and drives the delete dialog
// via WhenShown.
class DeleteDialogTest : public QObject {
  Q_OBJECT
private slots:
  void rangeIsClampedToTheLibrary_data();
  void rangeIsClampedToTheLibrary();
  void blankImagesKeepTheNumbers();
  void removingTheSelectedImageKeepsItsPosition();
};

namespace {

// The offsets of a library's images, which tell the sample images apart.
QList<int> OffsetsX(TGameImages& library) {
  QList<int> xs;
  // The sample images differ by X offset, so this list in index order identifies which images
  // survive.
  for (int i = 0; i < library.ImageCount(); ++i) xs << library.GetPoint(i).X;
  return xs;
}

}  // namespace

// The library has 10 images, indices 0 to 9. Each row expects exactly one image gone, the one at
// "removed". For example, 12 to 15 lies past the end, so only index 9 goes.
void DeleteDialogTest::rangeIsClampedToTheLibrary_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::addColumn<int>("removed");
  QTest::newRow("12 to 15 removes the last") << 12 << 15 << 9;
  QTest::newRow("7 to 3 removes 3") << 7 << 3 << 3;
  QTest::newRow("-5 to 0 removes 0") << -5 << 0 << 0;
}

void DeleteDialogTest::rangeIsClampedToTheLibrary() {
  QFETCH(int, first);
  QFETCH(int, last);
  QFETCH(int, removed);
  CommandHarness h;
  const std::string wzl = WriteTestLibrary(h.work, "lib", t_Wzl, 16, SampleImages(10, 16));
  h.Open(wzl);
  // Taken from the open library before the deletion, so that the file read back afterwards can be
  // compared with it.
  QList<int> expected = OffsetsX(h.Library());
  expected.removeAt(removed);
  // Selecting image 4 should make the dialog's first field start at 4, which shownFirst records.
  h.Select(4);
  int shownFirst = -1;
  bool refusedToClose = false;
  WhenShown<TfrmDelDlg>([&](TfrmDelDlg& d) {
    shownFirst = Child<QSpinBox>(d, "EditX")->value();
    Child<QSpinBox>(d, "EditX")->setValue(first);
    Child<QSpinBox>(d, "EditY")->setValue(last);
    // The first progress step lets this run: closing is refused meanwhile.
    QTimer::singleShot(0, &d, [&] {
      d.close();
      refusedToClose = d.Working() && d.isVisible() && !Child<QPushButton>(d, "BitBtnOK")->isEnabled();
    });
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  CommandDelete(h.context);
  QCOMPARE(shownFirst, 4);
  QVERIFY(refusedToClose);
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("图片删除成功 ！！！")});
  // Read back from disk, not from memory, so the check covers what was written.
  QCOMPARE(OffsetsX(*OpenTestLibrary(wzl)), expected);
  QVERIFY(!h.dialogs->frmDelDlg->isVisible());
}

void DeleteDialogTest::blankImagesKeepTheNumbers() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(6, 8));
  h.Open(wil);
  WhenShown<TfrmDelDlg>([&](TfrmDelDlg& d) {
    Child<QSpinBox>(d, "EditX")->setValue(2);
    Child<QSpinBox>(d, "EditY")->setValue(4);
    // Blank mode keeps the count at 6 and replaces images 2 to 4 with 1 x 1 images.
    Child<TRadioGroup>(d, "RadioGroup")->SetItemIndex(dmBlank);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  CommandDelete(h.context);
  auto reread = OpenTestLibrary(wil);
  QCOMPARE(reread->ImageCount(), 6);
  for (int i = 0; i < 6; ++i) {
    int32_t x = 0, y = 0;
    auto image = reread->Get(i, x, y);
    QVERIFY(image);
    // True exactly for indices 2 to 4, so the neighbours keep their sizes.
    QCOMPARE(image->Width() == 1 && image->Height() == 1, i >= 2 && i <= 4);
  }
}

void DeleteDialogTest::removingTheSelectedImageKeepsItsPosition() {
  CommandHarness h;
  // The radio group is left as shown, so removing 2 to 4 takes 6 images down to 3.
  h.Open(WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(6, 8)));
  h.Select(3);
  WhenShown<TfrmDelDlg>([&](TfrmDelDlg& d) {
    Child<QSpinBox>(d, "EditX")->setValue(2);
    Child<QSpinBox>(d, "EditY")->setValue(4);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  CommandDelete(h.context);
  // Position 3 is past the last of the three images left: the last one.
  QCOMPARE(h.Library().ImageCount(), 3);
  QCOMPARE(h.state.Document()->Selection().Index(), 2);
  // The last refresh of the view also goes to index 2, the clamped selection.
  QCOMPARE(h.view.refreshes.back(), 2);
}

QTEST_MAIN(DeleteDialogTest)
#include "DeleteDialogTest.moc"
