// What the main window shows once a command has ended: every command, ended
// by any of its ways, leaves the window as it found it (no progress bar
// over the grid, the file list and the buttons usable); and after every edit
// the picture view, the grid's current cell and the status bar show the
// image at the selected position with its new values.
#include <QListWidget>
#include <QProgressBar>
#include <QtTest>
#include <functional>

#include "app/FolderPane.h"
#include "app/PictureView.h"
#include "app/StatusTexts.h"
#include "app/ThumbnailGrid.h"
#include "app/support/CommandHarness.h"
#include "app/support/EditorFixture.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::kPakPassword;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

namespace {

// What a person sees of the window's state.
struct TWindowLook {
  bool busy = false;
  bool progressShown = false;
  bool fileListEnabled = false;
  // Enabled flag of each tool button, in AllToolDefs order, with "撤销" left out, so two looks
  // compare button by button.
  QList<bool> buttons;
  // The defaulted == compares all four fields, which QCOMPARE needs.
  bool operator==(const TWindowLook&) const = default;
};

// Reads the fixture's state and widgets at the moment of the call. It is taken once before and
// once after a command, and the two results are compared.
TWindowLook LookOf(EditorFixture& f) {
  TWindowLook look;
  look.busy = f.state.Busy();
  // isVisible is false when the bar or any of its ancestors is hidden.
  look.progressShown = f.window->Picture().ProgressBar()->isVisible();
  look.fileListEnabled = f.window->Folders().FileList()->isEnabled();
  // "撤销" follows the history, which an edit changes by design.
  for (const TToolDef& def : AllToolDefs())
    if (def.id != TToolId::Undo) look.buttons << f.window->Actions().Button(def.id)->isEnabled();
  return look;
}

// QCOMPARE's text for a look (found by argument-dependent lookup).
char* toString(const TWindowLook& look) {
  // Text shown when QCOMPARE fails, e.g. "busy 0, progress bar 0, file list 1, buttons 1 0 1".
  QString text = QStringLiteral("busy %1, progress bar %2, file list %3, buttons")
                     .arg(look.busy).arg(look.progressShown).arg(look.fileListEnabled);
  for (bool enabled : look.buttons) text += enabled ? QStringLiteral(" 1") : QStringLiteral(" 0");
  // QTest deletes the string returned by toString, so it must be a qstrdup copy, not a pointer
  // into the temporary QString.
  return qstrdup(qPrintable(text));
}

// One way a command can end, set up before its button is pressed.
struct TCommandEnd {
  // Used as the data row's tag.
  const char* name;
  TToolId tool;
  // Runs before the tool is triggered, usually to register a WhenShown handler for the dialog the
  // command opens, or to queue answers.
  std::function<void(EditorFixture&)> arrange;
};

const QList<TCommandEnd>& CommandEnds() {
  // Built once and indexed by row from both the _data slot and the test, so each row number names
  // the same end in both.
  static const QList<TCommandEnd> ends = {
      {"新建, cancelled", TToolId::CreateFile, [](EditorFixture&) { WhenShown<TFrmCreateData>([](auto& d) { d.reject(); }); }},
      {"密码管理, closed", TToolId::PassWord, [](EditorFixture&) { WhenShown<TFrmPassword>([](auto& d) { d.reject(); }); }},
      {"密码更改, done, then Esc", TToolId::ChangePassWord,
       [](EditorFixture&) {
         WhenShown<TFrmChangePassword>([](TFrmChangePassword& d) {
           Child<TPasswordEdit>(d, "EditPassword")->setText(QStringLiteral("new"));
           Child<QCheckBox>(d, "CheckBoxBack")->setChecked(false);
           Click(Child<QPushButton>(d, "BitBtnOK"));
           // The new password is applied before Esc closes the dialog.
           WaitForWork(d);
           QTest::keyClick(&d, Qt::Key_Escape);
         });
       }},
      {"密码更改, closed", TToolId::ChangePassWord, [](EditorFixture&) { WhenShown<TFrmChangePassword>([](auto& d) { d.reject(); }); }},
      {"导入, no picture chosen", TToolId::Add, [](EditorFixture&) {}},
      {"导出, no file chosen", TToolId::SaveBMP, [](EditorFixture&) {}},
      {"批量导入, folder missing", TToolId::AddMany,
       [](EditorFixture& f) {
         const QString missing = f.LibraryFolder() + QStringLiteral("/missing");
         WhenShown<TfrmInPutManyDlg>([missing](TfrmInPutManyDlg& d) {
           Child<TFolderEdit>(d, "EditFileDir")->setText(missing);
           Click(Child<QPushButton>(d, "BitBtnOK"));
         });
       }},
      {"批量导出, range outside, closed", TToolId::SaveManyBMP,
       [](EditorFixture& f) {
         const QString out = f.LibraryFolder() + QStringLiteral("/out");
         WhenShown<TfrmOutPutDlg>([out](TfrmOutPutDlg& d) {
           Child<TFolderEdit>(d, "EditFileDir")->setText(out);
           // Images 7..9 lie outside the five images of OpenPackage. After OK the dialog is
           // rejected.
           Child<QSpinBox>(d, "EditX")->setValue(7);
           Child<QSpinBox>(d, "EditY")->setValue(9);
           Click(Child<QPushButton>(d, "BitBtnOK2"));
           d.reject();
         });
       }},
      {"坐标, cancelled", TToolId::XY, [](EditorFixture&) { WhenShown<TfrmXYDlg>([](auto& d) { d.reject(); }); }},
      {"删除, done", TToolId::Del,
       [](EditorFixture&) {
         WhenShown<TfrmDelDlg>([](TfrmDelDlg& d) {
           // Deletes image 0 alone.
           Child<QSpinBox>(d, "EditX")->setValue(0);
           Child<QSpinBox>(d, "EditY")->setValue(0);
           Click(Child<QPushButton>(d, "BitBtnOK"));
         });
       }},
      {"数据转换, closed", TToolId::ConvertData, [](EditorFixture&) { WhenShown<TfrmConvertDlg>([](auto& d) { d.reject(); }); }},
      {"优化, done", TToolId::ChangeImageSize, [](EditorFixture&) {}},
      {"优化所有, done", TToolId::ChangeImageSizeAll, [](EditorFixture&) {}},
      {"撤销, confirmed", TToolId::Undo, [](EditorFixture& f) { f.questions.confirms.push_back(true); }},
  };
  return ends;
}

QString OpenPackage(EditorFixture& f) {
  const QString path = QString::fromStdString(
      WriteTestLibrary(f.libraries, "Hum", t_Quilbrent, 16, SampleImages(5, 16)));
  // The package's password is in the list, so opening Hum.Pak finds it there.
  f.state.g_PakPasswordList.Entries() = {{"Hum.Pak", kPakPassword}};
  // Fills the file list with the library folder. FileListDblClick later finds "Hum.Pak" among
  // these names.
  f.window->FolderClicked(f.LibraryFolder());
  f.window->OpenLibraryFile(path);
  return path;
}

}  // namespace

class WindowAfterCommandsTest : public QObject {
  Q_OBJECT
private slots:
  void everyCommandLeavesTheWindowAsItFoundIt_data();
  void everyCommandLeavesTheWindowAsItFoundIt();
  void openingShowsTheHighlightedFirstImage();
  void editsShowTheImageAtTheSelectedPosition();
};

void WindowAfterCommandsTest::everyCommandLeavesTheWindowAsItFoundIt_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < CommandEnds().size(); ++i) QTest::newRow(CommandEnds()[i].name) << i;
}

void WindowAfterCommandsTest::everyCommandLeavesTheWindowAsItFoundIt() {
  QFETCH(int, row);
  const TCommandEnd& end = CommandEnds()[row];
  EditorFixture f;
  const QString path = OpenPackage(f);
  QVERIFY(f.state.IsOpen());
  // For the undo row the delete comes before the look is taken, so "before" already includes the
  // state after the deletion.
  if (end.tool == TToolId::Undo) {
    // Something to take back: the last image deleted.
    WhenShown<TfrmDelDlg>([](TfrmDelDlg& d) {
      Child<QSpinBox>(d, "EditX")->setValue(4);
      Child<QSpinBox>(d, "EditY")->setValue(4);
      Click(Child<QPushButton>(d, "BitBtnOK"));
    });
    f.window->Actions().Trigger(TToolId::Del);
    QVERIFY(f.state.Document()->History().CanUndo());
  }
  const TWindowLook before = LookOf(f);
  QVERIFY(!before.progressShown && before.fileListEnabled);

  end.arrange(f);
  f.window->Actions().Trigger(end.tool);
  // Waits until every dialog has closed and no job is left running.
  QTRY_VERIFY(!QApplication::activeModalWidget() && !f.window->JobRunning());
  QCOMPARE(LookOf(f), before);

  // The file list opens what is double-clicked in it.
  f.window->CloseLibrary();
  // The row is found by the file name's position in the list.
  f.window->FileListDblClick(f.window->Folders().FileNames().indexOf(QStringLiteral("Hum.Pak")));
  QVERIFY(f.state.IsOpen());
  // Status pane 0 shows the opened library's path.
  QCOMPARE(f.window->StatusText(0), path);
}

void WindowAfterCommandsTest::openingShowsTheHighlightedFirstImage() {
  EditorFixture f;
  const auto images = SampleImages(4, 16);
  const QString path = QString::fromStdString(WriteTestLibrary(f.libraries, "Hum", t_Wil, 16, images));
  // The selection made before a library is open does not survive opening: the grid goes back to
  // cell (0, 0).
  f.window->Grid().SelectCell(3, 0);  // a cell chosen before any library
  f.window->OpenLibraryFile(path);
  QCOMPARE(QPoint(f.window->Grid().CurrentColumn(), f.window->Grid().CurrentRow()), QPoint(0, 0));
  QCOMPARE(f.state.Document()->Selection().Index(), 0);
  const auto& first = images[0];
  QVERIFY(f.window->Picture().HasPicture());
  QCOMPARE(f.window->Picture().Picture().size(), QSize(first.width, first.height));
  QCOMPARE(f.window->StatusText(1), QStringLiteral("1/4"));
  QCOMPARE(f.window->StatusText(2), ImageDetailsText(0, first.width, first.height, first.x, first.y));
}

void WindowAfterCommandsTest::editsShowTheImageAtTheSelectedPosition() {
  EditorFixture f;
  auto images = SampleImages(6, 16);
  // Offsets equal to the original indices show which image now sits at a position: after deleting
  // 2, position 2 has X 3.
  for (int i = 0; i < 6; ++i) images[size_t(i)].x = int16_t(i);
  const QString path = QString::fromStdString(WriteTestLibrary(f.libraries, "Hum", t_Wil, 16, images));
  f.window->OpenLibraryFile(path);
  TGameImages& library = *f.state.Library();
  auto expectShown = [&](int32_t index, int32_t count) {
    QCOMPARE(f.state.Document()->Selection().Index(), index);
    // Maps the grid's current cell to a linear index, row times columns plus column.
    QCOMPARE(f.window->Grid().CurrentRow() * TThumbnailGrid::kColumns + f.window->Grid().CurrentColumn(), index);
    const TPoint offset = f.state.Library()->GetPoint(index);
    int32_t x = 0, y = 0;
    // Only the picture is used. x and y are out-parameters that the checks do not read.
    const auto picture = f.state.Library()->Get(index, x, y);
    QVERIFY(picture && f.window->Picture().HasPicture());
    QCOMPARE(f.window->Picture().Picture().size(), QSize(picture->Width(), picture->Height()));
    QCOMPARE(f.window->StatusText(1), PositionText(index + 1, count));
    QCOMPARE(f.window->StatusText(2), ImageDetailsText(index, picture->Width(), picture->Height(), offset.X, offset.Y));
  };
  auto deleteRange = [&](int first, int last) {
    WhenShown<TfrmDelDlg>([=](TfrmDelDlg& d) {
      Child<QSpinBox>(d, "EditX")->setValue(first);
      Child<QSpinBox>(d, "EditY")->setValue(last);
      Click(Child<QPushButton>(d, "BitBtnOK"));
    });
    f.window->Actions().Trigger(TToolId::Del);
  };

  // The selected image removed: the image that moved to its place is shown.
  f.window->Grid().SelectCell(2, 0);
  deleteRange(2, 2);
  QCOMPARE(library.ImageCount(), 5);
  expectShown(2, 5);
  QCOMPARE(library.GetPoint(2).X, 3);

  // The selected image was the last: the new last one is shown.
  f.window->Grid().SelectCell(4, 0);
  // Five images with position 4 selected. Deleting 3..4 leaves three, so the selection moves to
  // the new last image, 2.
  deleteRange(3, 4);
  expectShown(2, 3);

  // A new offset shows at once.
  WhenShown<TfrmXYDlg>([](TfrmXYDlg& d) {
    Child<QSpinBox>(d, "EditX")->setValue(-40);
    Child<QSpinBox>(d, "EditY")->setValue(17);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  f.window->Actions().Trigger(TToolId::XY);
  QCOMPARE(library.GetPoint(2), TPoint({-40, 17}));
  // The offset change keeps the selection and the count.
  expectShown(2, 3);

  // Nothing left: nothing shown.
  deleteRange(0, 2);
  // Deleting 0..2 removes every remaining image.
  QCOMPARE(library.ImageCount(), 0);
  QVERIFY(!f.window->Picture().HasPicture());
  QCOMPARE(f.window->StatusText(1), PositionText(0, 0));
  // With no images, the details pane is empty and the position text is built from 0 and 0.
  QCOMPARE(f.window->StatusText(2), QString());
}

QTEST_MAIN(WindowAfterCommandsTest)
#include "WindowAfterCommandsTest.moc"
