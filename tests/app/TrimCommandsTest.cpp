// "优化" and "优化所有": the messages, the view refresh and the library on
// disk after trimming.
#include <QtTest>

#include "app/support/CommandHarness.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::OpenTestLibrary;
using ombrelia::test::TestImage;
using ombrelia::test::WriteTestLibrary;

namespace {

// count images of 16 x 8; the first `trimmable` have a wide empty border
// around a 4 x 4 block, the others no empty border.
std::vector<TestImage> Images(int count, int trimmable) {
  // One default TestImage per index, filled in below.
  std::vector<TestImage> images(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TestImage& image = images[size_t(i)];
    image.width = 16;
    image.height = 8;
    // Each image's x offset is its index.
    image.x = int16_t(i);
    // Only indices below `trimmable` get the 4 x 4 block at x 8..11, y 2..5 with empty pixels
    // around it. For Images(4, 2), images 0 and 1 can be trimmed and 2 and 3 cannot.
    if (i < trimmable)
      image.pixel = [](int x, int y) { return x >= 8 && x < 12 && y >= 2 && y < 6 ? 5u : 0u; };
    else
      image.pixel = [](int x, int y) { return uint32_t(1 + (x + y) % 200); };
  }
  return images;
}

}  // namespace

// Qt Test runs each private slot as a test, feeding a slot the rows of the `_data` slot of the
// same name.
class TrimCommandsTest : public QObject {
  Q_OBJECT
private slots:
  void trimOneReportsWhetherTheImageChanged_data();
  void trimOneReportsWhetherTheImageChanged();
  void trimAllCountsTheChangedImages();
};

void TrimCommandsTest::trimOneReportsWhetherTheImageChanged_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("message");
  QTest::newRow("an image with an empty border") << 1 << QStringLiteral("优化成功 ！！！");
  QTest::newRow("an image without") << 3 << QStringLiteral("优化失败 ！！！");
  // Index 4 is one past the last of the four images written below, so the trim has no image to
  // change.
  QTest::newRow("the empty cell after the last") << 4 << QStringLiteral("优化失败 ！！！");
}

void TrimCommandsTest::trimOneReportsWhetherTheImageChanged() {
  QFETCH(int, index);
  QFETCH(QString, message);
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 8, Images(4, 2));
  h.Open(wil);
  h.Select(index);
  // Index 4 has no bitmap, so its width is not read. The width is only compared in the index 1
  // case.
  const int widthBefore = index < 4 ? OpenTestLibrary(wil)->GetBitmap(index)->Width() : 0;
  CommandTrim(h.context);
  QCOMPARE(h.questions.messages, QStringList{message});
  // The selected index is refreshed once, even when the trim failed or the cell was empty.
  QCOMPARE(h.view.refreshes, std::vector<int32_t>{index});
  if (index == 1) QVERIFY(OpenTestLibrary(wil)->GetBitmap(1)->Width() < widthBefore);
  // A single trim has ended by the time CommandTrim returns.
  QVERIFY(!h.state.Busy());
}

void TrimCommandsTest::trimAllCountsTheChangedImages() {
  CommandHarness h;
  // Of 120 images, the first 7 have an empty border, which gives the count 7 in the message.
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 8, Images(120, 7));
  h.Open(wil);
  CommandTrimAll(h.context);
  // CommandTrimAll returns while its job is still running.
  QVERIFY(h.state.Busy() && h.state.Document()->Changing());  // until the job has ended
  QVERIFY(h.view.Settle());
  QVERIFY(!h.state.Busy() && !h.state.Document()->Changing());
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("优化成功(7)！！！")});
  // One refresh, with the image count 120 rather than a single index.
  QCOMPARE(h.view.refreshes, std::vector<int32_t>{120});
  // The number is padded to five digits: 120 gives "00120".
  QVERIFY(h.view.StatusText(2).startsWith(QStringLiteral("序号:00120")));
  QCOMPARE(h.view.progress.total, 120);
  QCOMPARE(h.view.progress.lastDone, 120);
  // Trimming leaves the number of images unchanged.
  QCOMPARE(OpenTestLibrary(wil)->ImageCount(), 120);

  // Nothing left to trim: the command says so.
  h.questions.messages.clear();
  // Every image is already trimmed, so this run changes none of them.
  CommandTrimAll(h.context);
  QVERIFY(h.view.Settle());
  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("优化失败 ！！！")});
}

QTEST_MAIN(TrimCommandsTest)
#include "TrimCommandsTest.moc"
