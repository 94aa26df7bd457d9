// One session in the real main window, driven from its toolbar as a person
// would: open a library, import a folder of pictures with their offset
// files, trim all, export the imported range, delete two images; then the
// library and the exported files on disk are checked against each other.
#include <QtTest>
#include <fstream>
#include <sstream>

#include "app/Actions.h"
#include "app/PictureView.h"
#include "app/support/CommandHarness.h"
#include "app/support/EditorFixture.h"
#include "pictures/ImageFormat.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::OpenTestLibrary;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A picture with an empty border of `border` pixels around a block of
// colour, as sprites are drawn.
void WriteSprite(const fs::path& path, int width, int height, int border, uint32_t seed) {
  TDIB picture(width + 2 * border, height + 2 * border, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = picture.ScanLine(y + border) + size_t(x + border) * 3;
      pixel[0] = uint8_t(40 + seed * 20), pixel[1] = uint8_t(60 + x), pixel[2] = uint8_t(80 + y);
    }
  fs::create_directories(path.parent_path());
  QVERIFY(SaveImageFile(path, picture, ifAuto));
}

}  // namespace

class EditorScenarioTest : public QObject {
  Q_OBJECT
private slots:
  void importTrimExportAndDeleteFromTheToolbar();
};

void EditorScenarioTest::importTrimExportAndDeleteFromTheToolbar() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  const fs::path work = f.libraries.Path();
  const std::string wil = WriteTestLibrary(f.libraries, "Monster", t_Wil, 16, SampleImages(3, 16));
  w.OpenLibraryFile(QString::fromStdString(wil));
  QVERIFY(f.state.IsOpen());

  // Five sprites, each with its offset file.
  const fs::path pictures = work / "pictures";
  for (int i = 0; i < 5; ++i) {
    const std::string stem = QString::asprintf("%.5d", i).toStdString();
    WriteSprite(pictures / (stem + ".png"), 8 + 4 * i, 6 + i, 3, uint32_t(i));
    fs::create_directories(pictures / "Placements");
    std::ofstream(pictures / "Placements" / (stem + ".txt"), std::ios::binary)
        << i * 2 - 10 << "\r\n" << 5 - i * 3 << "\r\n";
  }
  WhenShown<TfrmInPutManyDlg>([&](TfrmInPutManyDlg& d) {
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(pictures.string()));
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  Click(w.Actions().Button(TToolId::AddMany));
  QCOMPARE(f.questions.LastMessage(), QStringLiteral("图片导入成功 ！！！"));
  QCOMPARE(f.state.Library()->ImageCount(), 8);
  QCOMPARE(f.state.Library()->GetPoint(4), TPoint({-8, 2}));

  // Every sprite loses (a part of) its empty border; the view shows the
  // selected one as it is now.
  w.ShowImage(4, 0);
  const QSize untrimmed = w.Picture().Picture().size();
  Click(w.Actions().Button(TToolId::ChangeImageSizeAll));
  QTRY_VERIFY(!w.JobRunning());
  QVERIFY2(f.questions.LastMessage().startsWith(QStringLiteral("优化成功(")), qPrintable(f.questions.LastMessage()));
  for (int i = 0; i < 5; ++i) {
    QVERIFY(f.state.Library()->GetBitmap(3 + i)->Width() < 8 + 4 * i + 6);
    QVERIFY(f.state.Library()->GetPoint(3 + i).X > i * 2 - 10);
  }
  QVERIFY(w.Picture().Picture().size() != untrimmed);
  QCOMPARE(w.Picture().Picture().width(), f.state.Library()->GetBitmap(4)->Width());

  const fs::path out = work / "out";
  WhenShown<TfrmOutPutDlg>([&](TfrmOutPutDlg& d) {
    Child<TFolderEdit>(d, "EditFileDir")->setText(QString::fromStdString(out.string()));
    Child<QSpinBox>(d, "EditX")->setValue(3);
    Child<QSpinBox>(d, "EditY")->setValue(7);
    Child<TRadioGroup>(d, "RadioGroupImageFormat")->SetItemIndex(ifPNG);
    Click(Child<QPushButton>(d, "BitBtnOK2"));
  });
  Click(w.Actions().Button(TToolId::SaveManyBMP));
  QCOMPARE(f.questions.LastMessage(), QStringLiteral("图片导出成功 ！！！"));

  // Images 3 and 4 go; the later ones move down by two.
  w.ShowImage(3, 0);
  WhenShown<TfrmDelDlg>([&](TfrmDelDlg& d) {
    Child<QSpinBox>(d, "EditY")->setValue(4);
    Click(Child<QPushButton>(d, "BitBtnOK"));
  });
  Click(w.Actions().Button(TToolId::Del));
  QCOMPARE(f.questions.LastMessage(), QStringLiteral("图片删除成功 ！！！"));
  QVERIFY(!f.state.Busy());
  // The selected image went with them: the view shows the one that moved
  // to its place.
  QCOMPARE(f.state.Document()->Selection().Index(), 3);
  QVERIFY(w.Picture().HasPicture());
  QVERIFY(w.StatusText(2).startsWith(QStringLiteral("序号:00003 ")));

  auto reread = OpenTestLibrary(wil);
  QCOMPARE(reread->ImageCount(), 6);
  for (int exported = 5; exported <= 7; ++exported) {
    const std::string stem = QString::asprintf("%.5d", exported).toStdString();
    TDIB picture;
    QVERIFY(LoadImageFile(out / (stem + ".PNG"), picture, ifPNG));
    const int now = exported - 2;
    QCOMPARE(picture.Width(), reread->GetBitmap(now)->Width());
    QCOMPARE(picture.Height(), reread->GetBitmap(now)->Height());
    const TPoint offset = reread->GetPoint(now);
    QCOMPARE(ReadText(out / "Placements" / (stem + ".txt")),
             std::to_string(offset.X) + "\r\n" + std::to_string(offset.Y) + "\r\n");
  }
  QVERIFY(fs::exists(out / "00003.PNG") && fs::exists(out / "00004.PNG"));
  QVERIFY(!fs::exists(out / "00008.PNG"));
}

QTEST_MAIN(EditorScenarioTest)
#include "EditorScenarioTest.moc"
