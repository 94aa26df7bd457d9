// The animation preview: the range it plays, its frames in order each drawn
// at its offset against the standing point (also zoomed), the rate, the
// loop, and the toolbar button that opens it.
#include <QElapsedTimer>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/AnimationPreview.h"
#include "app/PreviewStage.h"
#include "app/ThumbnailGrid.h"
#include "app/support/EditorFixture.h"
#include "core/Dib.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::TestImage;

namespace {

// 16-bit frames of different sizes and offsets, each in a colour of its own.
uint16_t Colour(int n) { return uint16_t(((n * 5 + 7) % 32) << 11 | ((n * 11 + 30) % 64) << 5 | ((n * 3 + 12) % 32)); }

std::vector<TestImage> Frames(int count) {
  std::vector<TestImage> frames(size_t(count), TestImage{});
  for (int n = 0; n < count; ++n) {
    TestImage& f = frames[size_t(n)];
    f.width = int16_t(20 + 2 * n);
    f.height = int16_t(30 + n);
    f.x = int16_t(-60 - n);  // left of the cross, whose red would hide the colour
    f.y = int16_t(-40 + 3 * n);
    f.pixel = [n](int, int) { return uint32_t(Colour(n)); };
  }
  return frames;
}

QRgb Shown(int n) {
  TDIB pixel(1, 1, 16);
  pixel.SetPixel(0, 0, Colour(n));
  const TRGB c = pixel.Color(0, 0);
  return qRgb(c.r, c.g, c.b);
}

struct Opened {
  EditorFixture f;
  std::vector<TestImage> frames = Frames(12);
  Opened() {
    f.window->OpenLibraryFile(QString::fromStdString(ombrelia::test::WriteTestLibrary(f.libraries, "Walk", t_Wil, 16, frames)));
  }
};

}  // namespace

class AnimationPreviewTest : public QObject {
  Q_OBJECT
private slots:
  void rangeIsTheSelectionOrEightFromTheCurrent_data();
  void rangeIsTheSelectionOrEightFromTheCurrent();
  void framesPlayInOrderAtTheirOffsets();
  void rateAndLoop();
  void toolbarButtonOpensThePreview();
  void exportWritesTheRangeAtThePreviewsRateAndLoop();
};

void AnimationPreviewTest::rangeIsTheSelectionOrEightFromTheCurrent_data() {
  QTest::addColumn<QRect>("selection");
  QTest::addColumn<int>("current");
  QTest::addColumn<int>("images");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("count");
  QTest::newRow("one cell: 8 from it") << QRect(3, 0, 1, 1) << 3 << 20 << 3 << 8;
  QTest::newRow("8 past the last image") << QRect(5, 1, 1, 1) << 15 << 20 << 15 << 5;
  QTest::newRow("the last image alone") << QRect(9, 1, 1, 1) << 19 << 20 << 19 << 1;
  QTest::newRow("cell after the last") << QRect(0, 2, 1, 1) << 20 << 20 << 0 << 0;
  QTest::newRow("selection over two rows") << QRect(QPoint(2, 1), QPoint(7, 2)) << 27 << 40 << 12 << 16;
  QTest::newRow("selection past the last") << QRect(QPoint(2, 1), QPoint(7, 2)) << 12 << 20 << 12 << 8;
  QTest::newRow("selection in one row") << QRect(QPoint(4, 0), QPoint(6, 0)) << 4 << 20 << 4 << 3;
}

void AnimationPreviewTest::rangeIsTheSelectionOrEightFromTheCurrent() {
  QFETCH(QRect, selection);
  QFETCH(int, current);
  QFETCH(int, images);
  QFETCH(int, first);
  QFETCH(int, count);
  const auto range = TAnimationPreview::DefaultRange(selection, current, images);
  QCOMPARE(range.first, first);
  QCOMPARE(range.second, count);
}

void AnimationPreviewTest::framesPlayInOrderAtTheirOffsets() {
  Opened o;
  TAnimationPreview preview(o.f.state, 2, 8);
  preview.show();
  QVERIFY(QTest::qWaitForWindowExposed(&preview));
  TPreviewStage& stage = preview.Stage();
  for (int percent : {100, 200}) {
    if (percent == 200) {
      preview.ZoomIn();
      preview.ZoomIn();
    }
    QCOMPARE(preview.ZoomPercent(), percent);
    for (int step = 0; step < 8; ++step) {
      const int n = 2 + step;
      const TestImage& frame = o.frames[size_t(n)];
      QCOMPARE(preview.CurrentFrame(), step);
      QCOMPARE(preview.CurrentImage(), n);
      QCOMPARE(preview.CurrentOffset(), QPoint(frame.x, frame.y));
      const QRect expected(stage.Centre() + QPoint(frame.x, frame.y) * percent / 100,
                           QSize(frame.width, frame.height) * percent / 100);
      QCOMPARE(stage.FrameRect(), expected);
      // Drawn there: the frame's colour inside its rectangle, the stage's outside.
      const QImage shot = stage.grab().toImage();
      QCOMPARE(shot.pixel(expected.topLeft() + QPoint(1, 1)), Shown(n));
      QCOMPARE(shot.pixel(expected.bottomRight() - QPoint(1, 1)), Shown(n));
      QVERIFY(shot.pixel(expected.topLeft() - QPoint(1, 1)) != Shown(n));
      preview.StepForward();
    }
    QCOMPARE(preview.CurrentFrame(), 0);  // stepping past the last comes round to the first
  }
  preview.StepBack();
  QCOMPARE(preview.CurrentImage(), 9);
  QCOMPARE(preview.ReadCount(), 8);  // every frame read once, however often shown
}

void AnimationPreviewTest::rateAndLoop() {
  Opened o;
  TAnimationPreview preview(o.f.state, 10, 3);
  QCOMPARE(preview.Rate(), 10);
  QCOMPARE(preview.IntervalMs(), 100);
  const QList<QPair<int, int>> rates = {{1, 1000}, {25, 40}, {60, 17}, {0, 1000}, {500, 17}};
  for (const auto& [rate, interval] : rates) {
    preview.SetRate(rate);
    QCOMPARE(preview.IntervalMs(), interval);
    QCOMPARE(preview.Rate(), std::clamp(rate, 1, 60));
  }

  // Looping: the frames come round in order and playing goes on (at a rate
  // slow enough that a loaded machine still sees every frame).
  preview.SetRate(20);
  preview.Play();
  int last = preview.CurrentFrame(), changes = 0;
  QElapsedTimer clock;
  clock.start();
  while (changes < 8 && clock.elapsed() < 5000) {
    QTest::qWait(2);
    const int now = preview.CurrentFrame();
    if (now == last) continue;
    QCOMPARE(now, (last + 1) % 3);
    last = now;
    ++changes;
  }
  QCOMPARE(changes, 8);
  QVERIFY(preview.Playing());

  // Without the loop it stops on the last frame; playing again starts over.
  preview.SetLoop(false);
  QTRY_VERIFY_WITH_TIMEOUT(!preview.Playing(), 3000);
  QCOMPARE(preview.CurrentFrame(), 2);
  preview.Play();
  QCOMPARE(preview.CurrentFrame(), 0);
  QVERIFY(preview.Playing());
  preview.Pause();
  QVERIFY(!preview.Playing());
}

void AnimationPreviewTest::toolbarButtonOpensThePreview() {
  Opened o;
  TfrmMain& w = *o.f.window;
  w.Grid().SelectCell(0, 1);  // image 10: two images are left
  w.Actions().Trigger(TToolId::Preview);
  auto* preview = w.findChild<TAnimationPreview*>();
  QVERIFY(preview);
  QVERIFY(preview->isModal());
  QVERIFY(preview->Playing());
  QCOMPARE(preview->FrameCount(), 2);
  QCOMPARE(preview->CurrentImage(), 10);
  preview->close();
  QTRY_VERIFY(!w.findChild<TAnimationPreview*>());

  // Past the last image there is nothing to play; with no library the button is off.
  w.Grid().SelectCell(2, 1);
  w.Actions().Trigger(TToolId::Preview);
  QVERIFY(!w.findChild<TAnimationPreview*>());
  QCOMPARE(o.f.questions.LastMessage(), QStringLiteral("没有可预览的图片"));
  w.CloseLibrary();
  QVERIFY(!w.Actions().Button(TToolId::Preview)->isEnabled());
  // At the toolbar's end, after the number field, in view once the window is wide enough.
  w.resize(1400, 711);
  QTRY_VERIFY(w.Actions().Button(TToolId::Preview)->isVisible());
  QVERIFY(w.Actions().Button(TToolId::Preview)->x() > w.NumberField().x());
}

// "导出动画…": the file type by the name, the rate and the loop as the
// preview has them (a GIF: its delay in hundredths, its loop block).
void AnimationPreviewTest::exportWritesTheRangeAtThePreviewsRateAndLoop() {
  Opened o;
  TfrmMain& w = *o.f.window;
  w.Grid().SelectCell(2, 0);
  w.Actions().Trigger(TToolId::Preview);
  auto* preview = w.findChild<TAnimationPreview*>();
  QVERIFY(preview);
  preview->SetRate(25);
  preview->SetLoop(false);
  const QString path = o.f.LibraryFolder() + QStringLiteral("/walk.gif");
  o.f.questions.saveFiles.push_back(path);
  auto* button = preview->findChild<QPushButton*>(QStringLiteral("PreviewExport"));
  QVERIFY(button);
  QCOMPARE(button->text(), QStringLiteral("导出动画…"));
  button->click();
  QVERIFY(!preview->Playing());
  QCOMPARE(o.f.questions.lastFileDialog.proposedName, QStringLiteral("00002-00009.webp"));
  QCOMPARE(o.f.questions.LastMessage(), QStringLiteral("图片导出成功 ！！！"));
  QVERIFY(!o.f.state.Busy());

  const auto bytes = ombrelia::test::ReadFile(path.toStdString());
  const std::string text(bytes.begin(), bytes.end());
  QCOMPARE(text.substr(0, 6), std::string("GIF89a"));
  QCOMPARE(text.find("NETSCAPE2.0"), std::string::npos);  // plays once
  // Eight graphic control blocks, each with a delay of 4 hundredths.
  int blocks = 0;
  for (size_t at = text.find("\x21\xF9\x04"); at != std::string::npos; at = text.find("\x21\xF9\x04", at + 1)) {
    QCOMPARE(int(uint8_t(text[at + 4])) | int(uint8_t(text[at + 5])) << 8, 4);
    ++blocks;
  }
  QCOMPARE(blocks, 8);
  preview->close();
}

QTEST_MAIN(AnimationPreviewTest)
#include "AnimationPreviewTest.moc"
