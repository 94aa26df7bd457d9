// Drag and drop in the real main window: a folder of pictures dropped on a
// cell of the grid goes into the library before that image (past the last,
// at the end) after one confirmation; a library file dropped opens; images
// dragged out are written as PNG files with their offset files, the same
// files the batch export writes.
#include <QMimeData>
#include <QtTest>
#include <fstream>

#include "app/Actions.h"
#include "app/DragExport.h"
#include "app/ThumbnailGrid.h"
#include "app/support/CommandHarness.h"
#include "app/support/EditorFixture.h"
#include "pictures/ImageFormat.h"
#include "support/Bytes.h"
#include "support/PngFileChecks.h"
#include "support/TestLibraries.h"
#include "transfers/BatchExport.h"
#include "transfers/Placements.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::OpenTestLibrary;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;
namespace fs = std::filesystem;

class DropTest : public QObject {
  Q_OBJECT
private slots:
  void folderDroppedOnACellIsImportedThere_data();
  void folderDroppedOnACellIsImportedThere();
  void droppedLibraryOpens();
  void draggedImagesAreWrittenWithTheirOffsets();
};

namespace {

// Drops the files on the grid's cell (col, visible row) as a file manager would.
void DropOnCell(TThumbnailGrid& grid, const QStringList& paths, int col, int row) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPointF at(col * TThumbnailGrid::kPitch + 40, row * TThumbnailGrid::kPitch + 40);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &drop);
  QVERIFY(drop.isAccepted());
  QCoreApplication::processEvents();  // the import starts after the drop
  // and runs as a job of the window.
  auto* window = qobject_cast<TfrmMain*>(grid.window());
  QVERIFY(window);
  QTRY_VERIFY_WITH_TIMEOUT(!window->JobRunning(), 20000);
}

// Three pictures "a".."c" of widths 4, 5 and 6 with offset files giving x = 100 + i.
fs::path WritePictureFolder(const fs::path& folder) {
  fs::create_directories(folder / "Placements");
  for (int i = 0; i < 3; ++i) {
    const std::string stem(1, char('a' + i));
    WritePicture(folder / (stem + ".png"), 4 + i, 3, 24, uint32_t(i + 1));
    std::ofstream(folder / "Placements" / (stem + ".txt"), std::ios::binary) << 100 + i << "\r\n" << -i << "\r\n";
  }
  return folder;
}

}  // namespace

void DropTest::folderDroppedOnACellIsImportedThere_data() {
  QTest::addColumn<int>("cell");
  QTest::addColumn<int>("firstNew");
  QTest::newRow("on image 2: inserted before it") << 2 << 2;
  QTest::newRow("past the last image: appended") << 7 << 5;
}

void DropTest::folderDroppedOnACellIsImportedThere() {
  QFETCH(int, cell);
  QFETCH(int, firstNew);
  EditorFixture f;
  TfrmMain& w = *f.window;
  const std::string wil = WriteTestLibrary(f.libraries, "Hum", t_Wil, 16, SampleImages(5, 16));
  w.OpenLibraryFile(QString::fromStdString(wil));
  const QString folder = QString::fromStdString(WritePictureFolder(f.libraries.Path() / "drop").string());

  f.questions.confirms = {true};
  DropOnCell(w.Grid(), {folder}, cell, 0);
  const QStringList asked = f.questions.asked.filter(QStringLiteral("confirm:"));
  QCOMPARE(asked.size(), 1);
  QVERIFY2(asked[0].contains(QStringLiteral("3 个图片文件")) && asked[0].contains(QStringLiteral("drop")), qPrintable(asked[0]));
  QCOMPARE(f.questions.messages, QStringList{QStringLiteral("图片导入成功 ！！！")});

  auto reread = OpenTestLibrary(wil);
  QCOMPARE(reread->ImageCount(), 8);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(reread->GetPoint(firstNew + i), TPoint({100 + i, -i}));
  }
  QCOMPARE(f.state.Library()->ImageCount(), 8);
  QVERIFY(w.Actions().Button(TToolId::Undo)->isEnabled());  // a drop is an edit like any other

  // Declined: nothing is imported.
  f.questions.confirms = {false};
  DropOnCell(w.Grid(), {folder}, 0, 0);
  QCOMPARE(OpenTestLibrary(wil)->ImageCount(), 8);
}

void DropTest::droppedLibraryOpens() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const std::string first = WriteTestLibrary(f.libraries, "First", t_Wil, 8, SampleImages(3, 8));
  const std::string second = WriteTestLibrary(f.libraries, "Second", t_Wzl, 16, SampleImages(6, 16));
  w.OpenLibraryFile(QString::fromStdString(first));
  DropOnCell(w.Grid(), {QString::fromStdString(second)}, 1, 0);
  QVERIFY(f.questions.asked.isEmpty());
  QCOMPARE(w.StatusPane(0).text(), QString::fromStdString(second));
  QCOMPARE(f.state.Library()->ImageCount(), 6);
}

void DropTest::draggedImagesAreWrittenWithTheirOffsets() {
  ombrelia::test::TempDir dir;
  auto images = SampleImages(4, 16);
  images[2].alpha = [](int x, int y) { return uint8_t(x * 50 + y * 3); };
  const std::string wzl = WriteTestLibrary(dir, "Hum", t_Wzl, 16, images);
  auto library = OpenTestLibrary(wzl);
  TDragExport drag;
  std::unique_ptr<QMimeData> data(drag.Export(*library, 1, 2));
  QVERIFY(data);
  QStringList names;
  for (const QUrl& url : data->urls()) names << QFileInfo(url.toLocalFile()).fileName();
  QCOMPARE(names, (QStringList{"00001.PNG", "00002.PNG", "Placements"}));
  const fs::path folder(drag.Folder().toStdString());

  // The batch export of the same images as PNG, and as "自动", which writes
  // the image with an alpha plane as PNG.
  const fs::path asPng = dir.Path() / "png", asAuto = dir.Path() / "auto";
  for (auto [out, format] : {std::pair{asPng, ifPNG}, std::pair{asAuto, ifAuto}}) {
    TBatchExport batch(*library, out, format);
    QVERIFY(batch.Start(1, 2));
    QVERIFY(batch.Finish().ok);
  }
  QVERIFY(!fs::exists(ExportPictureName(asAuto, 1, ifPNG)));

  using ombrelia::test::ReadFile;
  for (int n = 1; n <= 2; ++n) {
    const fs::path dragged = ExportPictureName(folder, n, ifPNG);
    const std::string problem = ombrelia::test::PngFileProblem(dragged);
    QVERIFY2(problem.empty(), problem.c_str());
    QVERIFY(ReadFile(dragged.string()) == ReadFile(ExportPictureName(asPng, n, ifPNG).string()));
    if (n == 2) QVERIFY(ReadFile(dragged.string()) == ReadFile(ExportPictureName(asAuto, n, ifPNG).string()));
    QVERIFY(ReadFile(ExportOffsetName(folder, n).string()) == ReadFile(ExportOffsetName(asPng, n).string()));

    TDIB picture;
    QVERIFY(LoadImageFile(dragged, picture, ifPNG));
    int32_t x = 0, y = 0;
    const auto image = library->Get(n, x, y);
    QCOMPARE(picture.Width(), image->Width());
    QCOMPARE(picture.Height(), image->Height());
    QCOMPARE(ReadOffsetFile(ExportOffsetName(folder, n)), TPoint({x, y}));
  }
}

QTEST_MAIN(DropTest)
#include "DropTest.moc"
