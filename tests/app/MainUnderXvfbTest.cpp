// The built editor as a person uses it, under Xvfb: started with a program
// folder whose "Config.ini" names a library, the library opened by a double
// click in the file list, an image picked in the grid. The screenshots must
// show the thumbnails, the picked image in the picture view and the image's
// details in the status bar. Skipped where Xvfb, xdotool or ImageMagick is
// missing.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "app/FolderPane.h"
#include "app/PictureView.h"
#include "app/ThumbnailGrid.h"
#include "app/support/EditorFixture.h"
#include "core/Dib.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;

namespace {

constexpr int kImages = 30;
constexpr int kSide = 50;

// A distinct, never transparent 16-bit colour per image.
uint16_t RawColour(int n) { return uint16_t(((n * 7 + 3) % 32) << 11 | ((n * 13 + 20) % 64) << 5 | ((n * 5 + 9) % 32)); }

QRgb ShownColour(int n) {
  TDIB pixel(1, 1, 16);
  pixel.SetPixel(0, 0, RawColour(n));
  const TRGB c = pixel.Color(0, 0);
  return qRgb(c.r, c.g, c.b);
}

bool DarkPixelIn(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (qGray(image.pixel(x, y)) < 80) return true;
  return false;
}

QRect InWindow(QWidget* widget, QWidget* window) { return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()); }

}  // namespace

class MainUnderXvfbTest : public QObject {
  Q_OBJECT
private slots:
  void openClickAndRead();
};

void MainUnderXvfbTest::openClickAndRead() {
  for (const char* tool : {"xvfb-run", "xdotool", "import", "xauth"}) {
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
      QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
  }
  // The same window offscreen tells where its parts are: the editor under
  // Xvfb lays itself out alike (same code, size, fonts and style).
  EditorFixture f;
  f.window->resize(1173, 711);
  QTest::qWait(50);
  QWidget* w = f.window.get();
  const QRect list = InWindow(f.window->Folders().FileList()->viewport(), w);
  const QRect grid = InWindow(f.window->Grid().viewport(), w);
  const QRect pane3 = InWindow(&f.window->StatusPane(2), w);
  const QRect box = InWindow(f.window->Picture().findChild<QWidget*>(QStringLiteral("ScrollBox")), w);

  std::vector<ombrelia::test::TestImage> images(kImages);
  for (int n = 0; n < kImages; ++n) {
    images[size_t(n)].width = images[size_t(n)].height = kSide;
    images[size_t(n)].pixel = [n](int, int) { return uint32_t(RawColour(n)); };
  }
  const QString library = QString::fromStdString(ombrelia::test::WriteTestLibrary(f.libraries, "Mon", t_Wil, 16, images));
  const QString home = f.LibraryFolder() + QStringLiteral("/home");
  QVERIFY(QDir().mkpath(home));
  WriteTextFile(home + QStringLiteral("/Config.ini"), library + QLatin1Char('\n'));

  const int picked = 13;
  const QPoint pickAt = grid.topLeft() + QPoint((picked % 10) * TThumbnailGrid::kPitch + 40, (picked / 10) * TThumbnailGrid::kPitch + 30);
  const QString shots = f.LibraryFolder();
  const QString script = WriteTextFile(f.LibraryFolder() + QStringLiteral("/session"), QStringLiteral(R"(
set -eu
OMBRELIA_HOME='%1' '%2' > '%3/editor.log' 2>&1 &
editor=$!
window=$(xdotool search --sync --name '资源编辑器' | head -1)
sleep 4
xdotool mousemove --window "$window" %4 %5 click --repeat 2 --delay 80 1
sleep 3
import -window "$window" '%3/opened.png'
xdotool mousemove --window "$window" %6 %7 click 1
sleep 1.5
import -window "$window" '%3/picked.png'
kill $editor
)").arg(home, QStringLiteral(OMBRELIA_EDITOR_PATH), shots)
                                           .arg(list.left() + 20).arg(list.top() + 6)
                                           .arg(pickAt.x()).arg(pickAt.y()));
  QProcess xvfb;
  xvfb.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  xvfb.setProcessEnvironment(env);
  xvfb.start(QStringLiteral("xvfb-run"), {"-a", "-s", "-screen 0 1280x800x24", "bash", script});
  QVERIFY(xvfb.waitForFinished(120000));
  QVERIFY2(xvfb.exitCode() == 0, xvfb.readAll().constData());

  const QImage opened(shots + QStringLiteral("/opened.png"));
  const QImage pickedShot(shots + QStringLiteral("/picked.png"));
  QCOMPARE(opened.size(), QSize(1173, 711));
  QCOMPARE(pickedShot.size(), QSize(1173, 711));

  // Every thumbnail in view shows its image's colour (above the label).
  const int rowsInView = grid.height() / TThumbnailGrid::kPitch;
  QVERIFY(rowsInView >= 2);
  for (int n = 0; n < std::min(kImages, rowsInView * 10); ++n) {
    const QPoint at = grid.topLeft() + QPoint((n % 10) * TThumbnailGrid::kPitch + kSide / 2,
                                              (n / 10) * TThumbnailGrid::kPitch + 15);
    QCOMPARE(opened.pixel(at), ShownColour(n));
  }
  // Opened: the first image is shown, its details written.
  QCOMPARE(opened.pixel(box.center()), ShownColour(0));
  QVERIFY(DarkPixelIn(opened, pane3.adjusted(2, 2, -2, -2)));

  // The picked image fills the middle of the picture box; its details are written.
  QCOMPARE(pickedShot.pixel(box.center()), ShownColour(picked));
  QVERIFY(DarkPixelIn(pickedShot, pane3.adjusted(2, 2, -2, -2)));
}

QTEST_MAIN(MainUnderXvfbTest)
#include "MainUnderXvfbTest.moc"
