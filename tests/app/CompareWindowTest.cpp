// "比较" of two open libraries: the numbers that differ, with what differs
// and either side's size and offset, listed as the comparison finds them; a
// click shows both images; the libraries are not edited meanwhile.
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include "app/CompareWindow.h"
#include "app/ThumbnailGrid.h"
#include "app/support/EditorFixture.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

class CompareWindowTest : public QObject {
  Q_OBJECT
private slots:
  void listsEveryKindOfDifferenceAndShowsBothImages();
};

void CompareWindowTest::listsEveryKindOfDifferenceAndShowsBothImages() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const auto images = SampleImages(5, 16);
  auto changed = SampleImages(6, 16);
  changed[1].x = int16_t(changed[1].x + 5);                                    // offset
  changed[3].pixel = [](int x, int y) { return uint32_t(0x0421 * ((x + y) % 7 + 1)); };  // pixels
  changed[4].width = int16_t(changed[4].width + 2);                           // size
  const QString a = QString::fromStdString(WriteTestLibrary(f.libraries, "Old", t_Wil, 16, images));
  const QString b = QString::fromStdString(WriteTestLibrary(f.libraries, "New", t_Wzl, 16, changed));
  w.OpenLibraryFile(a);
  QAction* compare = w.Grid().findChild<QAction*>(QStringLiteral("GridCompare"));
  QVERIFY(compare && !compare->isEnabled());  // one tab: nothing to compare with
  w.OpenLibraryFile(b);
  QVERIFY(compare->isEnabled());

  TCompareWindow* window = w.CompareWith(*f.state.Documents().Documents()[0]);  // New against Old
  QVERIFY(window);
  QVERIFY(f.state.Busy());
  QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 20000);
  QTableWidget& list = window->List();
  QStringList rows;
  for (int row = 0; row < list.rowCount(); ++row)
    rows << list.item(row, 0)->text() + QLatin1Char(' ') + list.item(row, 1)->text();
  QCOMPARE(rows, (QStringList{QStringLiteral("00001 坐标"), QStringLiteral("00003 像素"), QStringLiteral("00004 大小"),
                              QStringLiteral("00005 仅在 A 中")}));
  QCOMPARE(list.item(3, 3)->text(), QStringLiteral("-"));
  QCOMPARE(window->Summary().text(), QStringLiteral("比较了 6 个编号，4 个不同"));

  list.setCurrentCell(1, 0);  // image 3: both sides shown
  QVERIFY(!window->Picture(0).pixmap().isNull() && !window->Picture(1).pixmap().isNull());
  list.setCurrentCell(3, 0);  // image 5: only in A (New)
  QVERIFY(!window->Picture(0).pixmap().isNull());
  QCOMPARE(window->Picture(1).text(), QStringLiteral("（无此图片）"));

  window->close();
  QVERIFY(!f.state.Busy());
}

QTEST_MAIN(CompareWindowTest)
#include "CompareWindowTest.moc"
