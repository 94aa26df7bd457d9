// The zoom of the picture view: the steps from 25 % to 1600 % by keys and
// Ctrl + wheel with the zoomed picture placed by the centring rule at each
// step, fit to window, the zoom in the last status pane, sharp pixels above
// 100 % and the checkerboard behind transparent pixels.
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include "app/FolderPane.h"
#include "app/PictureView.h"
#include "app/ThumbnailGrid.h"
#include "app/ZoomState.h"
#include "app/support/EditorFixture.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;

namespace {

// One 8-bit image of 40 × 30: a transparent left column (raw 0), the rest in
// vertical stripes of two palette colours, one pixel wide.
QString WriteStriped(EditorFixture& f) {
  ombrelia::test::TestImage image;
  image.width = 40;
  image.height = 30;
  image.pixel = [](int x, int) { return x == 0 ? 0u : (x % 2 ? 0xF9u : 0xFCu); };
  return QString::fromStdString(ombrelia::test::WriteTestLibrary(f.libraries, "Zoom", t_Wil, 8, {image}));
}

QRect Expected(const TPictureView& view, int percent) {
  const QSize shown = TZoomState::Scaled(QSize(40, 30), percent);
  return QRect(TPictureView::CentredOrigin(view.BoxSize(), shown), shown);
}

void Wheel(QWidget* target, const QPoint& pos, int delta) {
  QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class ZoomTest : public QObject {
  Q_OBJECT
private slots:
  void stepsAndFitAreComputed();
  void keysStepThroughEveryPercentCentringThePicture();
  void wheelZoomsAboutThePointerAndFitFollowsTheBox();
  void pixelsStaySharpAndTransparencyShowsTheCheckerboard();
};

void ZoomTest::stepsAndFitAreComputed() {
  TZoomState zoom;
  const QSize picture(40, 30), box(400, 300);
  QCOMPARE(zoom.Effective(picture, box), 100);
  QCOMPARE(TZoomState::Scaled(QSize(3, 1), 33), QSize(1, 1));  // never smaller than a pixel
  QCOMPARE(TZoomState::Scaled(QSize(40, 30), 67), QSize(27, 20));
  zoom.SetFit();
  QCOMPARE(zoom.Effective(picture, box), 1000);
  QCOMPARE(zoom.Text(picture, box), QStringLiteral("适合窗口 1000%"));
  QCOMPARE(zoom.Effective(QSize(4000, 100), box), 25);    // never below the smallest
  QCOMPARE(zoom.Effective(QSize(2, 2), box), 1600);       // nor above the largest
  QCOMPARE(zoom.Effective(QSize(800, 100), box), 50);
  zoom.ZoomIn(QSize(800, 100), box);  // from the fitted percentage, not the one set before
  QVERIFY(!zoom.Fit());
  QCOMPARE(zoom.Percent(), 67);
  zoom.SetPercent(5000);
  QCOMPARE(zoom.Percent(), 1600);
}

void ZoomTest::keysStepThroughEveryPercentCentringThePicture() {
  EditorFixture f;
  f.window->OpenLibraryFile(WriteStriped(f));
  f.window->ShowImage(0, 0);
  TPictureView& view = f.window->Picture();
  QCOMPARE(view.PictureGeometry(), Expected(view, 100));
  QCOMPARE(f.window->StatusText(4), QStringLiteral("100%"));

  // The keys work while the grid has the focus, as it has after a click.
  QWidget* grid = &f.window->Grid();
  const auto& steps = TZoomState::Steps();
  const auto at100 = std::find(steps.begin(), steps.end(), 100);
  for (auto step = at100 + 1; step != steps.end(); ++step) {
    QTest::keyClick(grid, Qt::Key_Plus);
    QCOMPARE(view.ZoomPercent(), *step);
    QCOMPARE(view.PictureGeometry(), Expected(view, *step));
    QCOMPARE(f.window->StatusText(4), QStringLiteral("%1%").arg(*step));
  }
  QTest::keyClick(grid, Qt::Key_Equal);  // stays at the largest
  QCOMPARE(view.ZoomPercent(), 1600);
  for (auto step = steps.rbegin() + 1; step != steps.rend(); ++step) {
    QTest::keyClick(grid, Qt::Key_Minus);
    QCOMPARE(view.ZoomPercent(), *step);
    QCOMPARE(view.PictureGeometry(), Expected(view, *step));
  }
  QTest::keyClick(grid, Qt::Key_Minus);
  QCOMPARE(view.ZoomPercent(), 25);
  QTest::keyClick(grid, Qt::Key_0);
  QCOMPARE(view.PictureGeometry(), Expected(view, 100));

  // The folder tree keeps its own + and -.
  QTest::keyClick(f.window->Folders().Tree(), Qt::Key_Plus);
  QTest::keyClick(f.window->Folders().Tree(), Qt::Key_Minus);
  QCOMPARE(view.ZoomPercent(), 100);

  // The zoom stays for the next image.
  QTest::keyClick(grid, Qt::Key_Plus, Qt::ControlModifier);
  f.window->ShowImage(0, 0);
  QCOMPARE(view.PictureGeometry(), Expected(view, 150));
  QCOMPARE(view.Picture().size(), QSize(40, 30));  // the image itself is never scaled
}

void ZoomTest::wheelZoomsAboutThePointerAndFitFollowsTheBox() {
  EditorFixture f;
  f.window->OpenLibraryFile(WriteStriped(f));
  f.window->ShowImage(0, 0);
  TPictureView& view = f.window->Picture();
  auto* box = view.findChild<QScrollArea*>(QStringLiteral("ScrollBox"));
  QWidget* viewport = box->viewport();

  for (int i = 0; i < 6; ++i) Wheel(viewport, view.PictureGeometry().center(), 120);
  QCOMPARE(view.ZoomPercent(), 800);  // 320 × 240 still fits in the box: centred
  QCOMPARE(view.PictureGeometry(), Expected(view, 800));
  // Larger than the box: it scrolls so that the picture's pixel under the
  // pointer stays under it.
  QScrollBar* vertical = box->verticalScrollBar();
  const QPoint pointer = view.PictureGeometry().topLeft() + QPoint(84, 68);  // pixel (10.5, 8.5)
  for (int percent : {1200, 1600}) {
    const double before = (pointer.y() + vertical->value() - view.PictureGeometry().top()) / (view.ZoomPercent() / 100.0);
    Wheel(viewport, pointer, 120);
    QCOMPARE(view.ZoomPercent(), percent);
    QCOMPARE(view.PictureGeometry().size(), QSize(40, 30) * percent / 100);
    QVERIFY(vertical->maximum() > 0);
    const double after = (pointer.y() + vertical->value() - view.PictureGeometry().top()) / (percent / 100.0);
    QVERIFY2(std::abs(after - before) < 0.5, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
  }
  Wheel(viewport, pointer, -120);
  QCOMPARE(view.ZoomPercent(), 1200);

  // Fit: the largest percentage showing the whole picture, again when the box changes.
  QTest::keyClick(viewport->parentWidget(), Qt::Key_F);
  const QSize boxSize = view.BoxSize();
  const int fit = std::min(boxSize.width() * 100 / 40, boxSize.height() * 100 / 30);
  QCOMPARE(view.ZoomPercent(), std::clamp(fit, 25, 1600));
  QCOMPARE(f.window->StatusText(4), QStringLiteral("适合窗口 %1%").arg(view.ZoomPercent()));
  QCOMPARE(view.PictureGeometry(), Expected(view, view.ZoomPercent()));
  f.window->RightSplitter().setSizes({150, 550});
  QTRY_COMPARE(view.BoxSize().height() < boxSize.height(), true);
  QTRY_COMPARE(view.PictureGeometry(), Expected(view, view.ZoomPercent()));
  QVERIFY(view.PictureGeometry().height() <= view.BoxSize().height());
  QCOMPARE(f.window->StatusText(4), QStringLiteral("适合窗口 %1%").arg(view.ZoomPercent()));
}

void ZoomTest::pixelsStaySharpAndTransparencyShowsTheCheckerboard() {
  EditorFixture f;
  f.window->OpenLibraryFile(WriteStriped(f));
  f.window->ShowImage(0, 0);
  TPictureView& view = f.window->Picture();
  auto* image = view.findChild<QWidget*>(QStringLiteral("Image"));
  view.ZoomIn();
  view.ZoomIn();  // 200 %
  QCOMPARE(view.ZoomPercent(), 200);
  QImage shown = Grab(image);
  QCOMPARE(shown.size(), QSize(80, 60));
  // Each source pixel is a 2 × 2 block of its own colour: nearest neighbour.
  const QImage& source = view.Picture();
  for (int x = 0; x < 80; ++x) {
    QCOMPARE(shown.pixel(x, 7) & 0xFFFFFF, source.pixel(x / 2, 3) & 0xFFFFFF);
  }
  QVERIFY(shown.pixel(2, 0) != shown.pixel(4, 0));  // the stripes are not blurred together

  // Transparent display: the left column (two screen columns) shows the
  // checkerboard's light and dark squares, not black.
  view.TransparentAction()->trigger();
  QCOMPARE(view.ZoomPercent(), 200);
  shown = Grab(image);
  QCOMPARE(shown.pixel(0, 0), qRgb(0xCC, 0xCC, 0xCC));
  QCOMPARE(shown.pixel(1, 8), qRgb(0xFF, 0xFF, 0xFF));
  QCOMPARE(shown.pixel(3, 0) & 0xFFFFFF, source.pixel(1, 0) & 0xFFFFFF);
}

QTEST_MAIN(ZoomTest)
#include "ZoomTest.moc"
