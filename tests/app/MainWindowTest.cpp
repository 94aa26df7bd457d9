// The main window with a library open: opening each format, the status
// panes, the grid, the picture view, the toolbar's enabled states, failures
// while opening, damaged libraries, the package password rounds, closing
// while busy, and a library another program changes while it is open.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "app/AppHome.h"
#include "app/LibraryGuard.h"
#include "app/NoticeBar.h"
#include "app/PasswordDialog.h"
#include "app/FolderPane.h"
#include "app/LogFile.h"
#include "app/PictureView.h"
#include "app/StatusTexts.h"
#include "app/ThumbnailGrid.h"
#include "app/support/EditorFixture.h"
#include "support/Bytes.h"
#include "support/DamagedLibraries.h"
#include "support/PackageFixtures.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

namespace {

QString Write(EditorFixture& f, const QString& name, TImageType type, int bits, int count) {
  return QString::fromStdString(WriteTestLibrary(f.libraries, name.toStdString(), type, bits, SampleImages(count, bits)));
}

bool Enabled(EditorFixture& f, TToolId id) { return f.window->Actions().Button(id)->isEnabled(); }

// Whether any pixel of the rectangle of the grid's viewport is neither white
// nor the grid line colour.
bool HasDrawing(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (p != qRgb(255, 255, 255) && p != qRgb(0xC0, 0xC0, 0xC0)) return true;
    }
  return false;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
private slots:
  void layoutTextsAndSizes();
  void statusPanesDoNotOverlapInANarrowWindow();
  void passwordPromptIsMaskedWithAShowToggle();
  void openingShowsFormatCountAndRows_data();
  void openingShowsFormatCountAndRows();
  void selectingCellsShowsImagesAndKeepsPanesPastTheEnd();
  void pictureIsCentredOrStartsAtTheEdge();
  void thumbnailsAreDrawnOnlyWhenIdle();
  void wisDisablesTheThreeWritingButtons();
  void unreadableLibraryIsReportedAndOpensNoTab();
  void eachDamagedKindIsRefusedOrOpensWithItsEditsHeld();
  void packageWithoutAPasswordCheckIsReportedNotAskedFor();
  void changeByAnotherProgramIsNeverSavedOver();
  void watcherTellsOfOtherProgramsChangesOnly();
  void missingFileKeepsTheOpenLibrary();
  void dataFileFromTheOpenDialogOpensAsWil();
  void packagePasswordRounds();
  void closingIsRefusedWhileBusy();
  void folderListsLibraryFilesOnly();
};

void MainWindowTest::layoutTextsAndSizes() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  QCOMPARE(w.windowTitle(),
           QStringLiteral("[http://www.torvelink.games 2022-06-22]资源编辑器(Wil, Wis, Wzl, Pak)  64位"));
  QCOMPARE(w.size(), QSize(1173, 711));

  // The toolbar: the sixteen buttons left to right, captions under their
  // icons (which load from the library's resources), then the number field.
  const QStringList captions = {"打开", "新建", "密码管理", "密码更改", "导入", "导出", "批量导入", "批量导出",
                                "坐标", "删除", "数据转换", "关闭文件", "官方网站", "优化", "优化所有", "退出"};
  const QList<int> widths = {64, 50, 56, 56, 50, 50, 56, 56, 50, 50, 56, 56, 56, 50, 56, 50};
  QToolBar* toolbar = w.findChild<QToolBar*>(QStringLiteral("RzToolbar1"));
  QVERIFY(toolbar);
  QCOMPARE(toolbar->height(), 50);
  QList<QToolButton*> buttons;
  for (const TToolDef& def : ToolDefs()) buttons << w.Actions().Button(def.id);
  QCOMPARE(buttons.size(), captions.size());
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    QCOMPARE(buttons[i]->text(), captions[i]);
    QCOMPARE(buttons[i]->width(), widths[i]);
    QCOMPARE(buttons[i]->height(), 50);
    QCOMPARE(buttons[i]->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY2(!buttons[i]->icon().pixmap(24, 24).isNull(), qPrintable(captions[i]));
    if (i > 0) QVERIFY(buttons[i]->x() > buttons[i - 1]->x());
  }
  QVERIFY(buttons[0]->menu());  // the recent files
  QCOMPARE(w.NumberField().size(), QSize(84, 20));
  QVERIFY(w.NumberField().x() >= buttons.last()->geometry().right() + 11);

  const QList<int> paneWidths = {257, 80, 288, 224};
  for (int pane = 0; pane < 4; ++pane) QCOMPARE(w.StatusPane(pane).width(), paneWidths[pane]);
  QCOMPARE(w.Folders().FileList()->toolTip(), QStringLiteral("Ctrl + F 查找文件"));
  QCOMPARE(w.Picture().TransparentAction()->text(), QStringLiteral("透明显示"));
  QVERIFY(!w.Picture().TransparentAction()->isChecked());
  QCOMPARE(w.Grid().RowCount(), 1);
  // With no library open the empty row has no highlighted cell.
  w.Grid().setFocus();
  const QImage empty = w.Grid().viewport()->grab().toImage();
  QCOMPARE(empty.pixelColor(20, 20), QColor(Qt::white));

  QString opened;
  w.SetUrlOpener([&opened](const QString& address) {
    opened = address;
    return true;
  });
  w.Actions().Trigger(TToolId::HomePage);
  QCOMPARE(opened, QStringLiteral("http://www.torvelink.games"));
  QVERIFY(f.questions.messages.isEmpty());
  // No browser could be started: the user is told, with the address.
  w.SetUrlOpener([](const QString&) { return false; });
  w.Actions().Trigger(TToolId::HomePage);
  QCOMPARE(f.questions.messages.size(), 1);
  QVERIFY2(f.questions.messages[0].contains(QStringLiteral("http://www.torvelink.games")), qPrintable(f.questions.messages[0]));
}

void MainWindowTest::statusPanesDoNotOverlapInANarrowWindow() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  w.OpenLibraryFile(Write(f, QStringLiteral("lib"), t_Wzl, 16, 3));
  for (int width : {1173, 800, 700}) {
    w.resize(width, 600);
    QTRY_COMPARE(w.width(), std::max(width, w.minimumSizeHint().width()));
    QTest::qWait(20);
    for (int pane = 0; pane < 5; ++pane) {
      const QRect r = w.StatusPane(pane).geometry();
      QVERIFY2(r.right() < w.statusBar()->width(), qPrintable(QStringLiteral("%1: pane %2").arg(width).arg(pane)));
      if (pane < 4)
        QVERIFY2(r.right() < w.StatusPane(pane + 1).geometry().left(),
                 qPrintable(QStringLiteral("%1: pane %2 over pane %3").arg(width).arg(pane).arg(pane + 1)));
    }
    // A cut text is whole in the pane's tooltip.
    QCOMPARE(w.StatusPane(0).toolTip(), w.StatusText(0));
  }
  w.resize(1173, 711);
  QTRY_COMPARE(w.StatusPane(2).width(), 288);  // the design widths again
}

void MainWindowTest::passwordPromptIsMaskedWithAShowToggle() {
  TPasswordDialog dialog(QStringLiteral("/d/Prguse.Pak"), true);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("输入密码"));
  QCOMPARE(dialog.Field()->echoMode(), QLineEdit::Password);
  dialog.ShowToggle()->click();
  QCOMPARE(dialog.Field()->echoMode(), QLineEdit::Normal);
  dialog.ShowToggle()->click();
  QCOMPARE(dialog.Field()->echoMode(), QLineEdit::Password);
}

void MainWindowTest::openingShowsFormatCountAndRows_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("bits");
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("opened");  // pane 4 after opening a library without images
  QTest::addColumn<QString>("shown");   // pane 4 with image 0 shown
  QTest::addColumn<int>("rows");
  QTest::newRow("WIL 16 bits, 10 images") << int(t_Wil) << 16 << 10 << QStringLiteral("Wil 16位真彩") << QStringLiteral("Wil 16位真彩") << 2;
  QTest::newRow("WIL 8 bits, 9 images") << int(t_Wil) << 8 << 9 << QStringLiteral("Wil 8位色") << QStringLiteral("Wil 8位色") << 1;
  QTest::newRow("WIL, no images") << int(t_Wil) << 8 << 0 << QStringLiteral("Wil 8位色") << QStringLiteral("Wil 8位色") << 1;
  QTest::newRow("WIS 8 bits") << int(t_Wis) << 8 << 3 << QStringLiteral("Wis 8位色") << QStringLiteral("Wis 8位色") << 1;
  QTest::newRow("WZL 24 bits, zlib") << int(t_Wzl) << 24 << 11 << QStringLiteral("Wzl") << QStringLiteral("Wzl 24位色 压缩:FALSE") << 2;
  QTest::newRow("package 16 bits, raw") << int(t_Quilbrent) << 16 << 4 << QStringLiteral("Pak ") << QStringLiteral("Pak(3) 16位色 压缩:FALSE") << 1;
}

void MainWindowTest::openingShowsFormatCountAndRows() {
  QFETCH(int, type);
  QFETCH(int, bits);
  QFETCH(int, count);
  QFETCH(QString, opened);
  QFETCH(QString, shown);
  QFETCH(int, rows);
  EditorFixture f;
  const QString path = Write(f, QStringLiteral("lib"), TImageType(type), bits, count);
  f.questions.passwords = {QString::fromLatin1(ombrelia::test::kPakPassword)};
  f.window->OpenLibraryFile(path);
  QTest::qWait(20);  // whatever the opening posted has happened

  QVERIFY(f.state.IsOpen());
  QCOMPARE(f.window->StatusText(0), path);
  // The first image is shown, as the grid highlights its cell; an empty
  // library shows nothing.
  QCOMPARE(f.window->Picture().HasPicture(), count > 0);
  QCOMPARE(f.window->StatusText(1), QStringLiteral("%1/%2").arg(count > 0 ? 1 : 0).arg(count));
  QCOMPARE(f.window->StatusText(2).startsWith(QStringLiteral("序号:00000 ")), count > 0);
  QCOMPARE(f.window->StatusText(3), count > 0 ? shown : opened);
  QCOMPARE(f.window->Grid().RowCount(), rows);
  QVERIFY(f.questions.messages.isEmpty());
  // However the format reports its reading, the bar is gone and the list
  // and the toolbar are usable again.
  QVERIFY(f.window->Picture().ProgressBar()->isHidden());
  QVERIFY(f.window->Folders().FileList()->isEnabled());
  QVERIFY(Enabled(f, TToolId::OpenFile));
  QVERIFY(!f.state.Busy());
  QCOMPARE(f.state.g_RecentFiles.value(0), path);
}

void MainWindowTest::selectingCellsShowsImagesAndKeepsPanesPastTheEnd() {
  EditorFixture f;
  const auto images = SampleImages(25, 16);
  const QString path = QString::fromStdString(WriteTestLibrary(f.libraries, "hum", t_Wil, 16, images));
  f.window->OpenLibraryFile(path);
  TThumbnailGrid& grid = f.window->Grid();
  QCOMPARE(grid.RowCount(), 3);

  // A click on the cell of column 2, row 1 shows image 12.
  const QPoint cell(2 * TThumbnailGrid::kPitch + 40, 1 * TThumbnailGrid::kPitch + 40);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
  const auto& shown = images[12];
  QCOMPARE(f.state.Document()->Selection().col, 2);
  QCOMPARE(f.state.Document()->Selection().row, 1);
  QCOMPARE(f.state.Document()->Selection().Index(), 12);
  QCOMPARE(f.state.Document()->Shown().width, int(shown.width));
  QCOMPARE(f.state.Document()->Shown().height, int(shown.height));
  QCOMPARE(f.state.Document()->Shown().x, int(shown.x));
  QCOMPARE(f.window->StatusText(1), QStringLiteral("13/25"));
  QCOMPARE(f.window->StatusText(2), QStringLiteral("序号:00012 宽:%1 高:%2 偏移坐标:%3,%4")
                                        .arg(shown.width).arg(shown.height).arg(shown.x).arg(shown.y));
  QCOMPARE(f.window->Picture().Picture().size(), QSize(shown.width, shown.height));

  // The cell after the last image: the selection and the stored offset
  // change, the view and the panes stay.
  const QString pane3 = f.window->StatusText(2);
  f.window->ShowImage(5, 2);
  QCOMPARE(f.state.Document()->Selection().Index(), 25);
  QCOMPARE(f.state.Document()->Shown().x, 0);
  QCOMPARE(f.state.Document()->Shown().y, 0);
  QCOMPARE(f.window->StatusText(1), QStringLiteral("13/25"));
  QCOMPARE(f.window->StatusText(2), pane3);
  QVERIFY(f.window->Picture().HasPicture());

  // "透明显示" shows the image again with its pixels of raw value 0 (the
  // sample images' left column) see-through; unchecked they are black.
  f.window->ShowImage(2, 1);
  QCOMPARE(f.window->Picture().Picture().pixel(0, 0), qRgb(0, 0, 0));
  f.window->Picture().TransparentAction()->trigger();
  QCOMPARE(qAlpha(f.window->Picture().Picture().pixel(0, 0)), 0);
  QCOMPARE(qAlpha(f.window->Picture().Picture().pixel(shown.width - 1, 0)), 255);
  QCOMPARE(f.state.Document()->Selection().Index(), 12);
}

void MainWindowTest::pictureIsCentredOrStartsAtTheEdge() {
  QCOMPARE(TPictureView::CentredOrigin(QSize(969, 298), QSize(40, 30)), QPoint(464, 134));
  QCOMPARE(TPictureView::CentredOrigin(QSize(969, 298), QSize(2000, 100)), QPoint(0, 99));
  QCOMPARE(TPictureView::CentredOrigin(QSize(969, 298), QSize(969, 400)), QPoint(0, 0));

  // In the window: the picture shown sits where the rule puts it in the box
  // as it is, also after the box changed its size.
  EditorFixture f;
  f.window->OpenLibraryFile(Write(f, QStringLiteral("hum"), t_Wil, 8, 3));
  f.window->ShowImage(1, 0);
  TPictureView& view = f.window->Picture();
  const QSize size(f.state.Document()->Shown().width, f.state.Document()->Shown().height);
  QCOMPARE(view.PictureGeometry(), QRect(TPictureView::CentredOrigin(view.BoxSize(), size), size));
  f.window->RightSplitter().setSizes({200, 500});
  QTRY_COMPARE(view.PictureGeometry(), QRect(TPictureView::CentredOrigin(view.BoxSize(), size), size));
}

void MainWindowTest::thumbnailsAreDrawnOnlyWhenIdle() {
  QCOMPARE(ThumbnailLabel(7), QStringLiteral("00007"));
  QCOMPARE(ThumbnailLabel(123456), QStringLiteral("123456"));

  EditorFixture f;
  f.window->OpenLibraryFile(Write(f, QStringLiteral("hum"), t_Wil, 16, 3));
  TThumbnailGrid& grid = f.window->Grid();
  grid.SelectCell(9, 0);  // away from the cells looked at
  const QRect first(0, 0, TThumbnailGrid::kCellSize, TThumbnailGrid::kCellSize);
  const QRect afterLast = first.translated(3 * TThumbnailGrid::kPitch, 0);
  QImage painted = grid.viewport()->grab().toImage();
  QVERIFY(HasDrawing(painted, first));
  QVERIFY(!HasDrawing(painted, afterLast));
  // The label: black digits at the bottom left of the cell.
  bool black = false;
  for (int y = 60; y < 80; ++y)
    for (int x = 0; x < 40; ++x) black = black || painted.pixel(x, y) == qRgb(0, 0, 0);
  QVERIFY(black);

  {
    TBusyGuard busy(f.state);  // a command works on the library
    grid.Refresh();
    painted = grid.viewport()->grab().toImage();
    QVERIFY(!HasDrawing(painted, first));
  }

  f.window->CloseLibrary();
  QCOMPARE(grid.RowCount(), 1);
  QVERIFY(!HasDrawing(grid.viewport()->grab().toImage(), first));
}

void MainWindowTest::wisDisablesTheThreeWritingButtons() {
  EditorFixture f;
  const QString wis = Write(f, QStringLiteral("a"), t_Wis, 8, 2);
  const QString wil = Write(f, QStringLiteral("b"), t_Wil, 8, 2);
  const TToolId writing[] = {TToolId::Add, TToolId::AddMany, TToolId::Del};

  for (int round = 0; round < 2; ++round) {
    f.window->OpenLibraryFile(wis);
    for (TToolId id : writing) QVERIFY(!Enabled(f, id));
    QVERIFY(Enabled(f, TToolId::SaveBMP));
    QVERIFY(Enabled(f, TToolId::XY));
    // The next library is a WIL: opened beside it (round 0) or after closing
    // every tab (round 1).
    if (round == 1) {
      while (f.state.IsOpen()) f.window->Actions().Trigger(TToolId::CloseFile);
      QVERIFY(!Enabled(f, TToolId::SaveBMP));  // nothing open
      QVERIFY(Enabled(f, TToolId::CreateFile));
    }
    f.window->OpenLibraryFile(wil);
    for (TToolId id : writing) QVERIFY(Enabled(f, id));
  }

  // A command running disables every button but the home page and the exit.
  f.state.SetBusy(true);
  f.window->UpdateActions();
  for (const TToolDef& def : ToolDefs()) {
    QCOMPARE(Enabled(f, def.id), def.id == TToolId::HomePage || def.id == TToolId::Close);
  }
  f.state.SetBusy(false);
}

void MainWindowTest::unreadableLibraryIsReportedAndOpensNoTab() {
  EditorFixture f;
  const QString good = Write(f, QStringLiteral("good"), t_Wil, 8, 2);
  f.window->OpenLibraryFile(good);
  // Files that are no library: a WIL of noise without its index, a ".Pak"
  // without a package signature (read as WIL, then refused).
  const QString noise = f.LibraryFolder() + QStringLiteral("/noise.wil");
  ombrelia::test::WriteFile(ToNativePath(noise), ombrelia::test::Bytes(3000, 0x7F));
  const QString notPak = f.LibraryFolder() + QStringLiteral("/notpak.Pak");
  ombrelia::test::WriteFile(ToNativePath(notPak), ombrelia::test::Bytes(3000, 0x11));

  for (const QString& path : {noise, notPak}) {
    f.questions.messages.clear();
    f.window->OpenLibraryFile(path);
    // No tab for it: the library open before stays current, as it was shown.
    QCOMPARE(f.state.Documents().Documents().size(), size_t(1));
    QCOMPARE(f.state.Document()->FileName(), good);
    QCOMPARE(f.window->Tabs().count(), 1);
    QCOMPARE(f.questions.messages.size(), 1);
    QVERIFY(f.questions.messages[0].contains(path));
    QVERIFY(f.questions.asked.last().startsWith(QStringLiteral("error:")));
    QVERIFY(ReadTextFile(f.HomeFile(QLatin1String(kLogFileName))).contains(path));
    QCOMPARE(f.window->StatusText(0), good);
    QCOMPARE(f.window->StatusText(1), QStringLiteral("1/2"));
    QVERIFY(f.window->Picture().ProgressBar()->isHidden());
    QVERIFY(f.window->Folders().FileList()->isEnabled());
    QVERIFY(!f.state.Busy());
    QCOMPARE(f.state.g_RecentFiles.value(0), path);  // listed before it was examined
  }
}

// Every damaged kind: what cannot be a library of its kind is refused with
// one message naming the file and the damage (and logged); what is readable
// but damaged opens with the warning bar and no edit until the user allows
// it; the grid has the rows of the images that exist, never millions.
void MainWindowTest::eachDamagedKindIsRefusedOrOpensWithItsEditsHeld() {
  for (const ombrelia::test::DamagedLibrary& c : ombrelia::test::DamagedLibraries()) {
    EditorFixture f;
    const QString path = QString::fromStdString(c.write(f.libraries));
    f.questions.passwords = {QString::fromLatin1(ombrelia::test::kPakPassword)};
    f.window->OpenLibraryFile(path);
    const QString log = ReadTextFile(f.HomeFile(QLatin1String(kLogFileName)));
    switch (c.expected) {
      case TLibraryDamage::dkSound:
        QVERIFY2(f.state.IsOpen(), c.name);
        QVERIFY(f.questions.messages.isEmpty());
        QVERIFY(f.window->Notice().isHidden());
        QVERIFY(Enabled(f, TToolId::Del));
        break;
      case TLibraryDamage::dkUnreadable:
        QVERIFY2(!f.state.IsOpen(), c.name);
        QCOMPARE(f.questions.messages.size(), 1);
        QVERIFY2(f.questions.messages[0].contains(path), qPrintable(f.questions.messages[0]));
        QVERIFY2(f.questions.messages[0].contains(QStringLiteral("文件已损坏")), qPrintable(f.questions.messages[0]));
        QVERIFY(log.contains(path));
        QCOMPARE(f.window->Grid().RowCount(), 1);
        break;
      case TLibraryDamage::dkDamaged:
        QVERIFY2(f.state.IsOpen(), c.name);
        QVERIFY(f.questions.messages.isEmpty());
        QVERIFY2(f.window->Notice().Text().contains(path), c.name);
        QVERIFY(log.contains(path));
        QCOMPARE(f.window->Grid().RowCount(), TThumbnailGrid::RowsFor(c.images));
        for (TToolId edit : {TToolId::Add, TToolId::AddMany, TToolId::Del, TToolId::XY,
                             TToolId::ChangeImageSizeAll})
          QVERIFY2(!Enabled(f, edit), c.name);
        QVERIFY(Enabled(f, TToolId::SaveManyBMP));  // reading stays
        f.window->Notice().Button().click();
        QVERIFY(f.window->Notice().isHidden());
        QVERIFY2(Enabled(f, TToolId::Del), c.name);
        break;
    }
  }
}

// A package whose header can take no password is reported as damaged; the
// password is never asked for.
void MainWindowTest::packageWithoutAPasswordCheckIsReportedNotAskedFor() {
  EditorFixture f;
  ombrelia::test::PakFixture fixture;
  fixture.checkTextVersion = -1;
  fixture.images = {ombrelia::test::PakImage{false, 3, 0, 0, 0, 4, 4, 0, 0, ombrelia::test::Bytes(16, 1)}};
  const QString pak = f.LibraryFolder() + QStringLiteral("/Broken.Pak");
  ombrelia::test::WritePakFixture(ToNativePath(pak), fixture);
  f.questions.passwords = {QStringLiteral("secret"), QStringLiteral("secret")};
  f.window->OpenLibraryFile(pak);
  QVERIFY(!f.state.IsOpen());
  QCOMPARE(f.questions.asked.size(), 1);
  QVERIFY2(f.questions.asked[0].startsWith(QStringLiteral("error:")), qPrintable(f.questions.asked[0]));
  QVERIFY(f.questions.messages[0].contains(QStringLiteral("is damaged or not a package")));
}

// Another program deletes two images while the library is open: the
// editor's next edit is refused with a message that names the file and
// offers to open it again, and the other program's change stands.
void MainWindowTest::changeByAnotherProgramIsNeverSavedOver() {
  EditorFixture f;
  const QString path = Write(f, QStringLiteral("Hum"), t_Wil, 8, 8);
  f.window->OpenLibraryFile(path);
  f.window->ShowImage(0, 0);
  QVERIFY(ombrelia::test::OpenTestLibrary(ToNativePath(path))->Delete(2, 3));

  f.questions.confirms = {false};  // not opened again
  f.window->Actions().Trigger(TToolId::Del);
  QCOMPARE(f.questions.asked.size(), 1);
  QVERIFY2(f.questions.asked[0].startsWith(QStringLiteral("confirm:") + ChangedOnDiskText(path)),
           qPrintable(f.questions.asked[0]));
  QCOMPARE(ombrelia::test::OpenTestLibrary(ToNativePath(path))->ImageCount(), 6);
  QVERIFY(f.window->Notice().Text().contains(path));
  QCOMPARE(f.state.Library()->ImageCount(), 8);  // still as opened

  // Opened again at the image shown: the edits go on from the files as they are.
  f.window->ShowImage(5, 0);
  f.questions.confirms = {true};
  f.window->Actions().Trigger(TToolId::ChangeImageSizeAll);
  QVERIFY(f.state.IsOpen());
  QCOMPARE(f.state.Library()->ImageCount(), 6);
  QCOMPARE(f.state.Document()->Selection().Index(), 5);
  QVERIFY(f.window->Notice().isHidden());
  QCOMPARE(f.state.Library()->ChangedOnDisk(), std::string());
}

// The open library's files are watched: a change by another program shows
// in the status bar and the bar offers to open the library again; the
// editor's own saves say nothing.
void MainWindowTest::watcherTellsOfOtherProgramsChangesOnly() {
  EditorFixture f;
  const QString path = Write(f, QStringLiteral("Hum"), t_Wzl, 16, 6);
  f.window->OpenLibraryFile(path);
  QVERIFY(f.window->Guard().Watcher().files().contains(path));

  // The editor's own edit: a trim of every image, saved.
  f.window->Actions().Trigger(TToolId::ChangeImageSizeAll);
  QTest::qWait(300);
  QVERIFY(f.window->Notice().isHidden());
  QVERIFY(f.window->Guard().Watcher().files().contains(path));

  QVERIFY(ombrelia::test::OpenTestLibrary(ToNativePath(path))->Delete(0, 0));
  QTRY_VERIFY(!f.window->Notice().isHidden());
  QVERIFY(f.window->Notice().Text().contains(path));
  QCOMPARE(f.window->StatusText(4), QStringLiteral("文件已被其他程序修改"));
  f.window->Notice().Button().click();
  QCOMPARE(f.state.Library()->ImageCount(), 5);
  QVERIFY(f.window->Notice().isHidden());
  QCOMPARE(f.window->StatusText(4), QStringLiteral("100%"));  // the note went with the reopening
}

void MainWindowTest::missingFileKeepsTheOpenLibrary() {
  EditorFixture f;
  const QString path = Write(f, QStringLiteral("good"), t_Wil, 8, 2);
  f.window->OpenLibraryFile(path);
  f.window->OpenLibraryFile(f.LibraryFolder() + QStringLiteral("/gone.wil"));
  QVERIFY(f.state.IsOpen());
  QCOMPARE(f.window->StatusText(0), path);
  QVERIFY(f.questions.messages.isEmpty());
  QVERIFY(!f.state.Busy());
}

void MainWindowTest::dataFileFromTheOpenDialogOpensAsWil() {
  EditorFixture f;
  const QString wil = Write(f, QStringLiteral("Items"), t_Wil, 8, 4);
  const QString data = f.LibraryFolder() + QStringLiteral("/Items.Data");
  QVERIFY(QFile::rename(wil, data));
  f.questions.openFiles = {data};
  f.window->Actions().Trigger(TToolId::OpenFile);
  QCOMPARE(f.questions.asked.value(0), QStringLiteral("open:"));
  QVERIFY(f.questions.lastFileDialog.filter.startsWith(
      QStringLiteral("游戏资源(*.Wil,*.Wis,*.Wzl,*.Pak,*.Data)")));
  QVERIFY(f.state.IsOpen());
  QCOMPARE(f.window->StatusText(3), QStringLiteral("Wil 8位色"));
  QCOMPARE(f.window->StatusText(1), QStringLiteral("1/4"));
}

void MainWindowTest::packagePasswordRounds() {
  EditorFixture f;
  const QString pak = Write(f, QStringLiteral("Prguse"), t_Quilbrent, 8, 2);

  // Cancelled: nothing open, nothing said.
  f.questions.passwords = {std::nullopt};
  f.window->OpenLibraryFile(pak);
  QVERIFY(!f.state.IsOpen());
  QVERIFY(f.questions.messages.isEmpty());
  QVERIFY(f.window->Picture().ProgressBar()->isHidden());

  // A wrong password, then the right one.
  f.questions.asked.clear();
  f.questions.passwords = {QStringLiteral("wrong1"), QString::fromLatin1(ombrelia::test::kPakPassword)};
  f.window->OpenLibraryFile(pak);
  QVERIFY(f.state.IsOpen());
  QCOMPARE(f.questions.asked, QStringList({"password:" + pak, "password:" + pak}));
  QVERIFY(f.questions.messages.isEmpty());

  // Typed passwords never reach the log.
  WriteLogMsg(QStringLiteral("test line with wrong1 and secret"), false);
  const QString log = ReadTextFile(f.HomeFile(QLatin1String(kLogFileName)));
  QVERIFY(!log.contains(QStringLiteral("wrong1")));
  QVERIFY(!log.contains(QStringLiteral("secret")));
  QVERIFY(log.contains(kMaskedSecret));

  // A listed password opens without a question.
  WriteTextFile(f.HomeFile(QStringLiteral("Pak.txt")), QStringLiteral("Prguse.Pak|secret\r\n"));
  f.state.g_PakPasswordList.LoadPakPasswords();
  f.window->CloseLibrary();
  f.questions.asked.clear();
  f.window->OpenLibraryFile(pak);
  QVERIFY(f.state.IsOpen());
  QVERIFY(f.questions.asked.isEmpty());
}

void MainWindowTest::closingIsRefusedWhileBusy() {
  EditorFixture f;
  f.state.SetBusy(true);
  QVERIFY(!f.window->close());
  QVERIFY(f.window->isVisible());
  f.window->Actions().Trigger(TToolId::Close);
  QVERIFY(f.window->isVisible());
  f.state.SetBusy(false);
  f.window->Actions().Trigger(TToolId::Close);
  QVERIFY(!f.window->isVisible());
}

void MainWindowTest::folderListsLibraryFilesOnly() {
  EditorFixture f;
  const QDir dir(f.LibraryFolder());
  for (const char* name : {"a.wil", "b.WZL", "c.data", "d.pak.bak", "g.Pak", "h.wis"}) {
    WriteTextFile(dir.filePath(QLatin1String(name)), QStringLiteral("x"));
  }
  QVERIFY(dir.mkdir(QStringLiteral("e.wis")));
  f.window->FolderClicked(f.LibraryFolder());
  QCOMPARE(f.state.g_sCurrentDir, f.LibraryFolder());

  // The folder's own order, which the list keeps.
  QStringList expected;
  for (const auto& entry : std::filesystem::directory_iterator(ToNativePath(f.LibraryFolder()))) {
    const QString name = FromNativePath(entry.path().filename().string());
    if (!entry.is_directory() && QStringList({"a.wil", "b.WZL", "g.Pak", "h.wis"}).contains(name)) expected << name;
  }
  QCOMPARE(f.window->Folders().FileNames(), expected);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
