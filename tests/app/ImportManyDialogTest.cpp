// "批量导入图片" run as a user would: a folder of pictures with their offset
// files, overwriting a range, blank images, and the dialog's enabling rules.
#include <QtTest>
#include <fstream>

#include "app/support/CommandHarness.h"
#include "support/Bytes.h"
#include "support/TestLibraries.h"
#include "transfers/SpriteSheet.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::OpenTestLibrary;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

namespace {

// Creates the parent folders first; binary mode writes the text byte for byte, "\r\n" included.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Runs the batch import with the dialog set up by fill, then "确定".
void RunImport(CommandHarness& h, const std::function<void(TfrmInPutManyDlg&)>& fill) {
  // The callback runs when CommandImportMany shows the dialog: fill sets the fields, then the OK
  // press starts the import.
  WhenShown<TfrmInPutManyDlg>([fill](TfrmInPutManyDlg& d) {
    fill(d);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  CommandImportMany(h.context);
}

// Gives -1 when Get returns no image, so a missing image never equals a real width; x and y
// receive the offsets and are not used.
int Width(TGameImages& library, int index) {
  int32_t x = 0, y = 0;
  auto image = library.Get(index, x, y);
  return image ? image->Width() : -1;
}

}  // namespace

class ImportManyDialogTest : public QObject {
  Q_OBJECT
private slots:
  void picturesAndOffsetFilesAreAppendedInNameOrder();
  void overwriteCoversOnlyAsManyImagesAsPictures_data();
  void overwriteCoversOnlyAsManyImagesAsPictures();
  void blankImagesAndTheSameOffsetForAll();
  void missingFolderIsReportedAsAFailure();
  void contentAndModeEnableTheirFields_data();
  void contentAndModeEnableTheirFields();
  void sheetOfTheGridImportsBackWithItsPivots();
};

// The library has two images, with image 1 selected. The folder holds three top-level pictures of
// distinct widths, a picture in a subfolder, a text file, and an offsets file for A only. Only the
// 3 top-level pictures are appended, after the existing images, and their widths show the order
// they came in.
void ImportManyDialogTest::picturesAndOffsetFilesAreAppendedInNameOrder() {
  CommandHarness h;
  const std::string wzl = WriteTestLibrary(h.work, "lib", t_Wzl, 24, SampleImages(2, 24));
  h.Open(wzl);
  h.Select(1);
  const auto dir = h.work.Path() / "pictures";
  WritePicture(dir / "b.png", 7, 2);
  WritePicture(dir / "A.bmp", 5, 2);
  WritePicture(dir / "a.TGA", 6, 2);
  WritePicture(dir / "sub" / "d.bmp", 9, 2);
  WriteText(dir / "c.txt", "not a picture");
  WriteText(dir / "Placements" / "A.txt", "-3\r\n40\r\n");

  // Both flags start at values that the checks below reject, so those checks also fail if the
  // callback never ran.
  bool compressionShown = true;
  int height = 0;
  RunImport(h, [&](TfrmInPutManyDlg& d) {
    compressionShown = Child<TRadioGroup>(d, "RadioGroup2")->isVisible();
    height = d.height();
    // The dialog opens with first and last both at 1, the selected image.
    QCOMPARE(Child<QSpinBox>(d, "EditX")->value(), 1);
    QCOMPARE(Child<QSpinBox>(d, "EditY")->value(), 1);
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(dir.string()));
  });

  QCOMPARE(h.questions.messages, QStringList{QStringLiteral("图片导入成功 ！！！")});
  QVERIFY(!compressionShown);
  QVERIFY(height >= 318);
  // The title shows 3 of 3, matching the progress value of 3.
  QCOMPARE(h.dialogs->frmInPutManyDlg->windowTitle(), QStringLiteral("批量导入图片(3/3)"));
  QCOMPARE(h.dialogs->frmInPutManyDlg->ProgressBar()->value(), 3);
  QVERIFY(!h.dialogs->frmInPutManyDlg->isVisible());
  // One refresh is recorded, and its value equals the index selected above.
  QCOMPARE(h.view.refreshes, std::vector<int32_t>{1});

  auto reread = OpenTestLibrary(wzl);
  // 2 images plus 3 pictures make 5; sub/d.bmp and c.txt are not imported.
  QCOMPARE(reread->ImageCount(), 5);
  QCOMPARE(Width(*reread, 2), 5);  // A.bmp: capitals first
  QCOMPARE(Width(*reread, 3), 6);  // a.TGA
  QCOMPARE(Width(*reread, 4), 7);  // b.png
  QCOMPARE(reread->GetPoint(2), TPoint({-3, 40}));
  QCOMPARE(reread->GetPoint(3), TPoint({0, 0}));  // no offset file
}

// The second row gives the bounds in reverse and must give the same result as the first.
void ImportManyDialogTest::overwriteCoversOnlyAsManyImagesAsPictures_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::newRow("5 to 9") << 5 << 9;
  QTest::newRow("9 to 5 is 5 to 9") << 9 << 5;
}

// Ten images and three pictures of widths 20, 21 and 22. Overwriting 5 to 9 replaces only 5, 6 and
// 7; images 8 and 9 keep their widths, and the count stays at 10.
void ImportManyDialogTest::overwriteCoversOnlyAsManyImagesAsPictures() {
  QFETCH(int, first);
  QFETCH(int, last);
  CommandHarness h;
  const auto images = SampleImages(10, 16);
  const std::string wzl = WriteTestLibrary(h.work, "lib", t_Wzl, 16, images);
  h.Open(wzl);
  const auto dir = h.work.Path() / "pictures";
  for (int i = 0; i < 3; ++i) WritePicture(dir / ("p" + std::to_string(i) + ".bmp"), 20 + i, 2, 16);
  RunImport(h, [&](TfrmInPutManyDlg& d) {
    Child<TRadioGroup>(d, "RadioGroup3")->Button(bmOverwrite)->click();
    Child<QSpinBox>(d, "EditX")->setValue(first);
    Child<QSpinBox>(d, "EditY")->setValue(last);
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(dir.string()));
  });
  auto reread = OpenTestLibrary(wzl);
  QCOMPARE(reread->ImageCount(), 10);
  for (int i = 0; i < 10; ++i) {
    // For example, i = 6 expects 21 (picture p1), and i = 8 expects its original width.
    const int expected = i >= 5 && i <= 7 ? 20 + (i - 5) : images[size_t(i)].width;
    QCOMPARE(Width(*reread, i), expected);
  }
}

// Three blank images are first appended after the 4 already there, making 7, each 1 pixel wide.
// Then the one picture is appended twice, each time with a single offset for all typed into
// EditXY.
void ImportManyDialogTest::blankImagesAndTheSameOffsetForAll() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(4, 8));
  h.Open(wil);
  RunImport(h, [&](TfrmInPutManyDlg& d) {
    Child<TRadioGroup>(d, "RadioGroup1")->Button(bcBlank)->click();
    Child<TRadioGroup>(d, "RadioGroup3")->Button(bmAppend)->click();
    // With blank content and append mode, the first-number field is relabelled as the count to
    // add, so EditX = 3 adds three images.
    QCOMPARE(Child<QLabel>(d, "RzLabel1")->text(), QStringLiteral("添加张数:"));
    Child<QSpinBox>(d, "EditX")->setValue(3);
  });
  QCOMPARE(h.questions.LastMessage(), QStringLiteral("图片导入成功 ！！！"));
  auto reread = OpenTestLibrary(wil);
  QCOMPARE(reread->ImageCount(), 7);
  for (int i = 4; i < 7; ++i) QCOMPARE(Width(*reread, i), 1);

  // One offset for all pictures: " 12,-4" gives (12, -4); "5, 6" gives
  // (5, 0), the second field starting with a blank.
  const auto dir = h.work.Path() / "pictures";
  WritePicture(dir / "p.bmp", 8, 2, 24);
  // This offsets file would give (1, 2); with RadioButton2 checked, the typed offset is used
  // instead.
  WriteText(dir / "Placements" / "p.txt", "1\r\n2\r\n");
  h.Open(wil);
  // Each run appends p.bmp once, so the two runs make images 7 and 8.
  for (const QString& text : {QStringLiteral(" 12,-4 "), QStringLiteral("5, 6")}) {
    RunImport(h, [&](TfrmInPutManyDlg& d) {
      Child<TRadioGroup>(d, "RadioGroup1")->Button(bcPicturesAndOffsets)->click();
      Child<TRadioGroup>(d, "RadioGroup3")->Button(bmAppend)->click();
      Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(dir.string()));
      Child<QRadioButton>(d, "RadioButton2")->setChecked(true);
      Child<QLineEdit>(d, "EditXY")->setText(text);
    });
  }
  reread = OpenTestLibrary(wil);
  QCOMPARE(reread->ImageCount(), 9);
  QCOMPARE(reread->GetPoint(7), TPoint({12, -4}));
  QCOMPARE(reread->GetPoint(8), TPoint({5, 0}));
}

// A folder that does not exist gives one failure message naming it; the open library keeps its 4
// images, and the file on disk is unchanged.
void ImportManyDialogTest::missingFolderIsReportedAsAFailure() {
  CommandHarness h;
  const std::string wil = WriteTestLibrary(h.work, "lib", t_Wil, 8, SampleImages(4, 8));
  const auto before = ombrelia::test::ReadFile(wil);
  h.Open(wil);
  const QString missing = QString::fromStdString((h.work.Path() / "no such folder").string());
  RunImport(h, [&](TfrmInPutManyDlg& d) {
    Child<TRadioGroup>(d, "RadioGroup1")->Button(bcPicturesAndOffsets)->click();
    Child<TRadioGroup>(d, "RadioGroup3")->Button(bmAppend)->click();
    Child<TFolderEdit>(d, "EditFileDir")->setText(missing);
  });
  QCOMPARE(h.questions.messages.size(), 1);
  QVERIFY2(h.questions.messages[0].startsWith(QStringLiteral("图片导入失败 ！！！\n")) &&
               h.questions.messages[0].contains(missing + QStringLiteral(": the folder does not exist")),
           qPrintable(h.questions.messages[0]));
  QCOMPARE(h.Library().ImageCount(), 4);
  QCOMPARE(ombrelia::test::ReadFile(wil), before);
}

// Each row gives the content and mode indices to click, the mode index read back afterwards, the
// enabled flags and the three labels.
void ImportManyDialogTest::contentAndModeEnableTheirFields_data() {
  QTest::addColumn<int>("content");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("modeAfter");
  // numbers group, first, last, folder, offsets group, mode group enabled
  QTest::addColumn<QString>("enabled");
  QTest::addColumn<QString>("labels");  // folder label | first | last
  const QString folder = QStringLiteral("图片所在文件夹:");
  // In "enabled", the digits "110" stand for group, first and last; when the numbers group is off,
  // one blank replaces its two field flags, as in "0  1 1 1".
  QTest::newRow("pictures+offsets, append") << 0 << 0 << 0 << "0  1 1 1" << folder + "|起始编号:|结束编号:";
  QTest::newRow("pictures+offsets, insert") << 0 << 1 << 1 << "110 1 1 1" << folder + "|起始编号:|结束编号:";
  QTest::newRow("pictures, overwrite") << 1 << 2 << 2 << "111 1 0 1" << folder + "|起始编号:|结束编号:";
  // Choosing offsets moves the mode from 1 to 2 and disables the mode group.
  QTest::newRow("offsets") << 2 << 1 << 2 << "110 1 1 0" << QStringLiteral("坐标所在文件夹:|起始编号:|结束编号:");
  // With blank content, the label of the field that gives the count changes: EditX's label when
  // appending, EditY's when inserting.
  QTest::newRow("blank, append") << 3 << 0 << 0 << "110 0 0 1" << QStringLiteral("图片所在文件夹:|添加张数:|结束编号:");
  QTest::newRow("blank, insert") << 3 << 1 << 1 << "111 0 0 1" << QStringLiteral("图片所在文件夹:|起始编号:|添加张数:");
}

// The dialog is built on its own, with no command around it. Mode is clicked before content, so
// any change the content makes to the mode shows in modeAfter.
void ImportManyDialogTest::contentAndModeEnableTheirFields() {
  QFETCH(int, content);
  QFETCH(int, mode);
  QFETCH(int, modeAfter);
  QFETCH(QString, enabled);
  QFETCH(QString, labels);
  TfrmInPutManyDlg d;
  Child<TRadioGroup>(d, "RadioGroup3")->Button(mode)->click();
  Child<TRadioGroup>(d, "RadioGroup1")->Button(content)->click();
  QCOMPARE(Child<TRadioGroup>(d, "RadioGroup3")->ItemIndex(), modeAfter);
  auto flag = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
  QString actual;
  actual += flag(Child<QGroupBox>(d, "GroupBox2")->isEnabled());
  if (Child<QGroupBox>(d, "GroupBox2")->isEnabled()) {
    actual += flag(Child<QSpinBox>(d, "EditX")->isEnabled());
    actual += flag(Child<QSpinBox>(d, "EditY")->isEnabled());
  } else {
    // One blank stands for both field flags, as in the data rows.
    actual += QLatin1Char(' ');
  }
  actual += QLatin1Char(' ');
  actual += flag(Child<TFolderEdit>(d, "EditFileDir")->isEnabled());
  actual += QLatin1Char(' ');
  actual += flag(Child<QGroupBox>(d, "GroupBox4")->isEnabled());
  actual += QLatin1Char(' ');
  actual += flag(Child<TRadioGroup>(d, "RadioGroup3")->isEnabled());
  QCOMPARE(actual, enabled);
  // The folder, first and last labels, joined with "|" as in the rows.
  QCOMPARE(Child<QLabel>(d, "RzLabel")->text() + "|" + Child<QLabel>(d, "RzLabel1")->text() + "|" + Child<QLabel>(d, "RzLabel2")->text(), labels);
}

// "导出精灵表…" writes the selected images as a sheet; the batch import takes
// the sheet as its source and gives the images back with their offsets. An
// atlas that cannot be read says why and imports nothing.
void ImportManyDialogTest::sheetOfTheGridImportsBackWithItsPivots() {
  // Images 2 to 5 of six are exported as a sheet and imported into an empty library, giving 4
  // images with the widths and offsets of source images 2 to 5. A broken atlas then imports
  // nothing, and blank content disables the sheet source.
  CommandHarness h;
  const auto images = SampleImages(6, 16);
  const std::string source = WriteTestLibrary(h.work, "walk", t_Wzl, 16, images);
  h.Open(source);
  const QString png = QString::fromStdString((h.work.Path() / "walk").string());  // ".png" is added
  // The answer for the save dialog; the atlas is expected next to it as walk.json.
  h.questions.saveFiles.push_back(png);
  CommandExportSheet(h.context, 2, 5);
  // The proposed name joins the first and last numbers, each in five digits.
  QCOMPARE(h.questions.lastFileDialog.proposedName, QStringLiteral("00002-00005.png"));
  QCOMPARE(h.questions.LastMessage(), QStringLiteral("图片导出成功 ！！！"));
  const std::string atlas = (h.work.Path() / "walk.json").string();
  QVERIFY(std::filesystem::exists(h.work.Path() / "walk.png"));

  // The target has no images, so the imported ones take indices 0 to 3.
  const std::string target = WriteTestLibrary(h.work, "target", t_Wzl, 16, {});
  h.Open(target);
  RunImport(h, [&](TfrmInPutManyDlg& d) {
    Child<QRadioButton>(d, "SourceSheet")->click();
    QCOMPARE(Child<QLabel>(d, "RzLabel")->text(), QStringLiteral("精灵表文件:"));
    QCOMPARE(Child<QRadioButton>(d, "RadioButton1")->text(), QStringLiteral("精灵表中心点"));
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(atlas));
  });
  QCOMPARE(h.questions.LastMessage(), QStringLiteral("图片导入成功 ！！！"));
  auto reread = OpenTestLibrary(target);
  QCOMPARE(reread->ImageCount(), 4);
  for (int i = 0; i < 4; ++i) {
    // Target index i holds source image i + 2.
    QCOMPARE(Width(*reread, i), int(images[size_t(i + 2)].width));
    QCOMPARE(reread->GetPoint(i), TPoint({images[size_t(i + 2)].x, images[size_t(i + 2)].y}));
  }

  // Valid JSON whose "frames" is a number, which the test expects the import to refuse.
  WriteText(h.work.Path() / "walk.json", "{\"frames\": 3}");
  // The sheet source chosen before is still checked when the dialog opens again; this fill only
  // checks that.
  RunImport(h, [&](TfrmInPutManyDlg& d) { QVERIFY(Child<QRadioButton>(d, "SourceSheet")->isChecked()); });
  QVERIFY(h.questions.LastMessage().startsWith(QStringLiteral("图片导入失败 ！！！\n")));
  QVERIFY(h.questions.LastMessage().contains(QStringLiteral("walk.json")));
  // Read again from disk, the library still holds the 4 images of the first import.
  QCOMPARE(OpenTestLibrary(target)->ImageCount(), 4);

  // Blank images and offsets take no sheet.
  bool sheetOff = false;
  WhenShown<TfrmInPutManyDlg>([&](TfrmInPutManyDlg& d) {
    Child<TRadioGroup>(d, "RadioGroup1")->Button(bcBlank)->click();
    // Blank content disables the sheet source and leaves the choice with no sheet file.
    sheetOff = !Child<QRadioButton>(d, "SourceSheet")->isEnabled() && d.Choice().sheet.empty();
    // Closed without OK, so nothing is imported.
    Click(Child<QPushButton>(d, "BitBtnClose"));
  });
  CommandImportMany(h.context);
  QVERIFY(sheetOff);
}

// QTEST_MAIN builds the application object and runs every slot; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ImportManyDialogTest)
#include "ImportManyDialogTest.moc"
