// The two search aids of the main window: the image-number field and Ctrl+F
// in the folder tree, the file list and the grid.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeView>

#include "app/AppHome.h"
#include "app/FileFind.h"
#include "app/FolderPane.h"
#include "app/ThumbnailGrid.h"
#include "app/support/EditorFixture.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

class SearchImageNumberAndFileTest : public QObject {
  Q_OBJECT
private slots:
  void numberSearch_data();
  void numberSearch();
  void numberSearchInAnEmptyLibrary();
  void nameStems();
  void ctrlFOpensTheFirstFileWithTheStem_data();
  void ctrlFOpensTheFirstFileWithTheStem();
  void otherKeysAreLeftToTheControl();
};

// The library has 25 images, numbered 0 to 24. "99" is lowered to the last image, and the field is
// rewritten to "24". "-3" finds nothing and leaves the selection and the field alone. "abc" and an
// empty field both go to image 0 but keep their text. "+5" goes to image 5 and keeps the plus
// sign.
void SearchImageNumberAndFileTest::numberSearch_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("enter");  // Enter in the field instead of the button
  QTest::addColumn<int>("index");   // the image shown; -1: none
  QTest::addColumn<QString>("field");
  QTest::newRow("7") << QStringLiteral("7") << false << 7 << QStringLiteral("7");
  QTest::newRow("12 by Enter") << QStringLiteral("12") << true << 12 << QStringLiteral("12");
  QTest::newRow("99 lowered") << QStringLiteral("99") << false << 24 << QStringLiteral("24");
  QTest::newRow("-3") << QStringLiteral("-3") << false << -1 << QStringLiteral("-3");
  QTest::newRow("abc") << QStringLiteral("abc") << true << 0 << QStringLiteral("abc");
  QTest::newRow("empty") << QStringLiteral("") << false << 0 << QStringLiteral("");
  QTest::newRow("+5") << QStringLiteral("+5") << false << 5 << QStringLiteral("+5");
}

void SearchImageNumberAndFileTest::numberSearch() {
  QFETCH(QString, text);
  QFETCH(bool, enter);
  QFETCH(int, index);
  QFETCH(QString, field);
  EditorFixture f;
  f.window->OpenLibraryFile(QString::fromStdString(
      WriteTestLibrary(f.libraries, "hum", t_Wil, 8, SampleImages(25, 8))));
  // Cell 27 lies beyond the 25 images. A search that finds nothing is then told apart from one
  // that moves to 0, and the details pane must stay as it was.
  f.window->ShowSelectedImage(27);  // not an image: a search that finds none keeps it
  const QString detailsBefore = f.window->StatusText(2);

  QLineEdit& edit = f.window->NumberField();
  edit.setText(text);
  // Return in the field must run the same search as the button.
  if (enter) {
    QTest::keyClick(&edit, Qt::Key_Return);
  } else {
    f.window->SearchImageNumber();
  }
  QCOMPARE(edit.text(), field);
  if (index < 0) {
    QCOMPARE(f.state.Document()->Selection().Index(), 27);
    QCOMPARE(f.window->StatusText(2), detailsBefore);
    return;
  }
  QCOMPARE(f.state.Document()->Selection().Index(), index);
  // The grid is ten cells wide. For example, 12 is column 2 of row 1, and 24 is column 4 of row 2.
  QCOMPARE(f.state.Document()->Selection().col, index % 10);
  QCOMPARE(f.state.Document()->Selection().row, index / 10);
  QCOMPARE(f.window->Grid().CurrentColumn(), index % 10);
  QCOMPARE(f.window->Grid().CurrentRow(), index / 10);
  // The details pane starts with the index padded to five digits, e.g. 7 gives "序号:00007 ".
  QVERIFY(f.window->StatusText(2).startsWith(QStringLiteral("序号:%1 ").arg(index, 5, 10, QLatin1Char('0'))));
  // The position pane counts from 1: index 7 shows "8/25".
  QCOMPARE(f.window->StatusText(1), QStringLiteral("%1/25").arg(index + 1));
}

// With nothing open, the search leaves the field's text as it was typed. With an open library of
// no images, any number sets the field to "-1" and empties the details pane.
void SearchImageNumberAndFileTest::numberSearchInAnEmptyLibrary() {
  EditorFixture f;
  f.window->NumberField().setText(QStringLiteral("3"));
  f.window->SearchImageNumber();  // nothing open: nothing happens
  QCOMPARE(f.window->NumberField().text(), QStringLiteral("3"));

  f.window->OpenLibraryFile(QString::fromStdString(WriteTestLibrary(f.libraries, "empty", t_Wil, 8, {})));
  for (const char* text : {"0", "3"}) {
    f.window->NumberField().setText(QLatin1String(text));
    f.window->SearchImageNumber();
    QCOMPARE(f.window->NumberField().text(), QStringLiteral("-1"));
    QCOMPARE(f.window->StatusText(2), QString());
  }
}

// The stem drops the directory, whether separated by "/" or "\", and everything from the first dot
// on. So "a.wil.wil" gives "a", and a name without a dot stays whole.
void SearchImageNumberAndFileTest::nameStems() {
  QCOMPARE(NameStemOf(QStringLiteral("/d/Hum.wil")), QStringLiteral("Hum"));
  QCOMPARE(NameStemOf(QStringLiteral("C:\\d\\Hum.wil")), QStringLiteral("Hum"));
  QCOMPARE(NameStemOf(QStringLiteral("a.wil.wil")), QStringLiteral("a"));
  QCOMPARE(NameStemOf(QStringLiteral("Hum")), QStringLiteral("Hum"));
  QCOMPARE(NameStemOf(QStringLiteral("铠甲.Wzl")), QStringLiteral("铠甲"));
}

// The typed text is reduced to its stem and compared with case counting. "Hum.wzl" therefore still
// opens Hum.wil, while "HUM" opens nothing. An empty row queues no answer, so the input question
// is cancelled.
void SearchImageNumberAndFileTest::ctrlFOpensTheFirstFileWithTheStem_data() {
  QTest::addColumn<QString>("entered");
  QTest::addColumn<QString>("focus");    // the control that has the focus
  QTest::addColumn<QString>("opened");   // "" when nothing opens
  // "Hum" opens Hum.wil and not Hum2.wil: the stem must match whole, not as a prefix.
  QTest::newRow("Hum") << QStringLiteral("Hum") << QStringLiteral("grid") << QStringLiteral("Hum.wil");
  QTest::newRow("hum") << QStringLiteral("hum") << QStringLiteral("list") << QStringLiteral("hum.wil");
  QTest::newRow("Hum.wzl: stems only") << QStringLiteral("Hum.wzl") << QStringLiteral("tree") << QStringLiteral("Hum.wil");
  QTest::newRow("HUM: case counts") << QStringLiteral("HUM") << QStringLiteral("grid") << QStringLiteral("");
  QTest::newRow("cancelled") << QStringLiteral("") << QStringLiteral("grid") << QStringLiteral("");
}

void SearchImageNumberAndFileTest::ctrlFOpensTheFirstFileWithTheStem() {
  QFETCH(QString, entered);
  QFETCH(QString, focus);
  QFETCH(QString, opened);
  EditorFixture f;
  // Three libraries whose stems differ only by case or by a trailing digit, all in one folder.
  for (const char* name : {"Hum2", "hum", "Hum"}) {
    WriteTestLibrary(f.libraries, name, t_Wil, 8, SampleImages(1, 8));
  }
  f.window->TimerStartTimer();
  f.window->FolderClicked(f.LibraryFolder());
  // The file list must show all three before Ctrl+F can pick among them.
  QCOMPARE(f.window->Folders().FileNames().size(), 3);

  QWidget* target = focus == QLatin1String("grid")   ? static_cast<QWidget*>(&f.window->Grid())
                    : focus == QLatin1String("list") ? static_cast<QWidget*>(f.window->Folders().FileList())
                                                      : static_cast<QWidget*>(f.window->Folders().Tree());
  if (!entered.isEmpty()) f.questions.inputs = {entered};
  QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
  // Ctrl+F from the grid, the file list or the tree asks exactly one question, the "文件查找" input,
  // even when it is cancelled.
  QCOMPARE(f.questions.asked, QStringList({QStringLiteral("input:文件查找")}));
  if (opened.isEmpty()) {
    QVERIFY(!f.state.IsOpen());
    return;
  }
  QVERIFY(f.state.IsOpen());
  // Pane 0 shows the opened file's full path, folder and name joined by "/".
  QCOMPARE(f.window->StatusText(0), f.LibraryFolder() + QLatin1Char('/') + opened);
  QCOMPARE(f.window->Folders().FileList()->currentItem()->text(), opened);
}

// Plain F and Ctrl+G must raise no question in the grid. Its own keys still work: Right moves the
// selection from 0 to 1.
void SearchImageNumberAndFileTest::otherKeysAreLeftToTheControl() {
  EditorFixture f;
  f.window->OpenLibraryFile(QString::fromStdString(
      WriteTestLibrary(f.libraries, "hum", t_Wil, 8, SampleImages(25, 8))));
  TThumbnailGrid& grid = f.window->Grid();
  grid.SelectCell(0, 0);
  QTest::keyClick(&grid, Qt::Key_F);
  QTest::keyClick(&grid, Qt::Key_G, Qt::ControlModifier);
  QVERIFY(f.questions.asked.isEmpty());
  // Keys the grid knows still reach it.
  QTest::keyClick(&grid, Qt::Key_Right);
  QCOMPARE(f.state.Document()->Selection().Index(), 1);
}

QTEST_MAIN(SearchImageNumberAndFileTest)
#include "SearchImageNumberAndFileTest.moc"
