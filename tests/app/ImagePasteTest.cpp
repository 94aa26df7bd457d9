// Copy and paste of images between the tabs of the editor: the copied range
// goes before the selected image, over the images from it on, or after the
// last one; with its offsets, in one save that one undo takes back. Pictures
// another program put on the clipboard are imported as a drop is. A range
// dragged within the grid moves there, as it is stored; one dragged between
// the two grids of the split view is pasted where it is dropped.
#include <QtTest>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/SideGrid.h"
#include "app/ThumbnailGrid.h"
#include <QTabBar>
#include <QToolButton>
#include "app/support/CommandHarness.h"
#include "app/support/EditorFixture.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::ReadFile;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

namespace {

void Trigger(TfrmMain& w, const char* action) {
  QAction* found = w.Grid().findChild<QAction*>(QLatin1String(action));
  QVERIFY2(found, action);
  found->trigger();
}

// The offsets of a library's images (SampleImages gives each its own).
QList<int32_t> Offsets(const TGameImages& library) {
  QList<int32_t> xs;
  for (int32_t i = 0; i < library.ImageCount(); ++i) xs << library.GetPoint(i).X;
  return xs;
}

}  // namespace

class ImagePasteTest : public QObject {
  Q_OBJECT
private slots:
  void pasteBetweenTabsInsertsReplacesAppendsAndIsOneUndo();
  void picturesOfAnotherProgramAreImported();
  void rangeDraggedWithinTheGridMoves();
  void splitViewShowsTwoLibrariesAndADragBetweenThemPastes();
};

void ImagePasteTest::pasteBetweenTabsInsertsReplacesAppendsAndIsOneUndo() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  auto images = SampleImages(6, 16);
  for (auto& image : images) image.alpha = [](int x, int) { return uint8_t(x == 0 ? 0 : 200); };
  const std::string from = WriteTestLibrary(f.libraries, "Items", t_Wzl, 16, images);
  const std::string into = WriteTestLibrary(f.libraries, "Hum", t_Wil, 16, SampleImages(4, 16));
  const QList<int32_t> a = Offsets(*ombrelia::test::OpenTestLibrary(from));
  const QList<int32_t> b = Offsets(*ombrelia::test::OpenTestLibrary(into));
  const auto before = ReadFile(into);

  w.OpenLibraryFile(QString::fromStdString(from));
  w.Grid().SelectCell(2, 0);
  QTest::keyClick(&w.Grid(), Qt::Key_Right, Qt::ShiftModifier);  // images 2 and 3
  Trigger(w, "GridCopy");
  QVERIFY(TImageClipboard().Files().isEmpty());  // the clipboard holds the editor's own images

  auto paste = [&](int cell, const char* action) {
    w.Grid().SelectCell(cell % 10, cell / 10);
    f.questions.confirms = {true};
    Trigger(w, action);
    QTRY_VERIFY_WITH_TIMEOUT(!w.JobRunning() && !f.state.Busy(), 20000);
  };
  w.OpenLibraryFile(QString::fromStdString(into));
  paste(1, "GridPaste");
  QCOMPARE(f.questions.asked.filter(QStringLiteral("confirm:")).last(),
           QStringLiteral("confirm:将 Items.wzl 的第 2-3 号图片（共 2 张）插入到第 1 号图片之前？"));
  QCOMPARE(Offsets(*f.state.Library()), (QList<int32_t>{b[0], a[2], a[3], b[1], b[2], b[3]}));
  QCOMPARE(f.questions.LastMessage(), QStringLiteral("图片粘贴成功(2) ！！！"));
  QVERIFY(w.Actions().Button(TToolId::Undo)->isEnabled());

  paste(5, "GridPasteOver");  // one replaced, one appended
  QCOMPARE(Offsets(*f.state.Library()), (QList<int32_t>{b[0], a[2], a[3], b[1], b[2], a[2], a[3]}));
  paste(9, "GridPaste");  // past the last image: appended
  QCOMPARE(f.questions.asked.filter(QStringLiteral("confirm:")).last(),
           QStringLiteral("confirm:将 Items.wzl 的第 2-3 号图片（共 2 张）添加到尾部？"));
  QCOMPARE(f.state.Library()->ImageCount(), 9);

  // Declined: nothing changes. Each paste is one step of undo.
  f.questions.confirms = {false};
  Trigger(w, "GridPaste");
  QCOMPARE(f.state.Library()->ImageCount(), 9);
  f.questions.confirms = {true};
  w.Actions().Trigger(TToolId::Undo);
  QCOMPARE(f.state.Library()->ImageCount(), 7);

  // A fresh library again: the first paste alone taken back leaves it as before.
  WriteTestLibrary(f.libraries, "Hum", t_Wil, 16, SampleImages(4, 16));
  w.ReopenLibrary();
  paste(0, "GridPaste");
  QCOMPARE(f.state.Library()->ImageCount(), 6);
  f.questions.confirms = {true};
  w.Actions().Trigger(TToolId::Undo);
  QVERIFY(ReadFile(into) == before);
}

void ImagePasteTest::picturesOfAnotherProgramAreImported() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const std::string lib = WriteTestLibrary(f.libraries, "Hum", t_Wil, 8, SampleImages(3, 8));
  w.OpenLibraryFile(QString::fromStdString(lib));
  const QString one = QString::fromStdString(WritePicture(f.libraries.Path() / "pics" / "a.png", 10, 12));
  const QString two = QString::fromStdString(WritePicture(f.libraries.Path() / "pics" / "b.bmp", 7, 5));
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
  QGuiApplication::clipboard()->setMimeData(data);
  QCOMPARE(TImageClipboard::Files(), (QStringList{one, two}));

  w.Grid().SelectCell(1, 0);
  f.questions.confirms = {true};
  Trigger(w, "GridPaste");
  QTRY_VERIFY_WITH_TIMEOUT(!w.JobRunning() && !f.state.Busy(), 20000);
  QCOMPARE(f.state.Library()->ImageCount(), 5);
  int32_t x = 0, y = 0;
  // In their order, before image 1 (an 8-bit WIL rounds widths up to 4).
  QCOMPARE(f.state.Library()->Get(1, x, y)->Height(), 12);
  QCOMPARE(f.state.Library()->Get(2, x, y)->Height(), 5);
}

void ImagePasteTest::rangeDraggedWithinTheGridMoves() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const std::string lib = WriteTestLibrary(f.libraries, "Hum", t_Wzl, 16, SampleImages(6, 16));
  const QList<int32_t> a = Offsets(*ombrelia::test::OpenTestLibrary(lib));
  w.OpenLibraryFile(QString::fromStdString(lib));

  auto drag = [&](int32_t first, int32_t last, int32_t onto) {
    f.questions.confirms = {true};
    emit w.Grid().imagesMoved(first, last, onto);  // as the grid's drop reports it
    QCoreApplication::processEvents();              // the window takes it after the drop
    QTRY_VERIFY_WITH_TIMEOUT(!w.JobRunning() && !f.state.Busy(), 20000);
  };
  drag(4, 5, 1);
  QCOMPARE(f.questions.asked.filter(QStringLiteral("confirm:")).last(),
           QStringLiteral("confirm:将第 4-5 号图片（共 2 张）移到第 1 号图片之前？"));
  QCOMPARE(Offsets(*f.state.Library()), (QList<int32_t>{a[0], a[4], a[5], a[1], a[2], a[3]}));
  QCOMPARE(f.state.Document()->Selection().Index(), 1);  // the moved images' first
  // Onto the range itself: nothing is asked, nothing moves.
  const int asked = f.questions.asked.size();
  drag(1, 2, 3);
  QCOMPARE(f.questions.asked.size(), asked);
  drag(0, 0, 6);  // after the last image
  QCOMPARE(Offsets(*f.state.Library()), (QList<int32_t>{a[4], a[5], a[1], a[2], a[3], a[0]}));
  f.questions.confirms = {true};
  w.Actions().Trigger(TToolId::Undo);  // the last move only
  QCOMPARE(Offsets(*f.state.Library()), (QList<int32_t>{a[0], a[4], a[5], a[1], a[2], a[3]}));
}

void ImagePasteTest::splitViewShowsTwoLibrariesAndADragBetweenThemPastes() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const std::string items = WriteTestLibrary(f.libraries, "Items", t_Wzl, 16, SampleImages(25, 16));
  const std::string hum = WriteTestLibrary(f.libraries, "Hum", t_Wil, 16, SampleImages(4, 16));
  const QList<int32_t> a = Offsets(*ombrelia::test::OpenTestLibrary(items));
  const QList<int32_t> b = Offsets(*ombrelia::test::OpenTestLibrary(hum));
  w.OpenLibraryFile(QString::fromStdString(items));
  w.OpenLibraryFile(QString::fromStdString(hum));
  TDocument* itemsDoc = f.state.Documents().Find(QString::fromStdString(items));
  TDocument* humDoc = f.state.Documents().Find(QString::fromStdString(hum));

  // The split view: the other library beside the current one, each grid
  // with its own selection and rows.
  QVERIFY(!w.Side().isVisibleTo(&w));
  w.SplitButton().click();
  QVERIFY(w.Side().isVisibleTo(&w));
  QCOMPARE(w.Side().Document(), itemsDoc);
  QCOMPARE(w.Side().Grid().RowCount(), 3);
  QCOMPARE(w.Grid().RowCount(), 1);
  w.Side().Grid().SelectCell(3, 2);
  QCOMPARE(itemsDoc->Selection().Index(), 23);
  QCOMPARE(humDoc->Selection().Index(), 0);
  QCOMPARE(f.state.Document(), humDoc);

  auto drop = [&](TThumbnailGrid& onto, TDocument* source, int32_t first, int32_t last, int32_t before) {
    f.questions.confirms = {true};
    emit onto.imagesDropped(source, first, last, before);  // as the grid's drop reports it
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(!w.JobRunning() && !f.state.Busy(), 20000);
  };
  // From the side grid before image 1 of the current library: pasted there.
  drop(w.Grid(), itemsDoc, 21, 22, 1);
  QCOMPARE(Offsets(humDoc->Library()), (QList<int32_t>{b[0], a[21], a[22], b[1], b[2], b[3]}));
  QCOMPARE(f.state.Document(), humDoc);
  // From the current grid onto the side one, past its last image: appended
  // there, and the two grids swap (the target becomes current).
  drop(w.Side().Grid(), humDoc, 0, 0, 25);
  QCOMPARE(f.state.Document(), itemsDoc);
  QCOMPARE(w.Side().Document(), humDoc);
  QCOMPARE(f.state.Library()->ImageCount(), 26);
  QCOMPARE(f.state.Library()->GetPoint(25).X, b[0]);
  // A click on the other tab swaps them back; closing it leaves the side empty.
  f.state.Documents().SetCurrent(humDoc);
  QCOMPARE(w.Side().Document(), itemsDoc);
  f.state.Documents().Close(*itemsDoc);
  QCOMPARE(w.findChild<QTabBar*>(QStringLiteral("LibraryTabs"))->count(), 1);  // a tab that was not current
  QCOMPARE(w.Side().Document(), nullptr);
  QCOMPARE(w.Side().Grid().RowCount(), 1);
}

QTEST_MAIN(ImagePasteTest)
#include "ImagePasteTest.moc"
