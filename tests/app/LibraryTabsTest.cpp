// Several libraries open at once, one tab each: opening adds a tab (or goes
// to the tab of a file already open), each library keeps its own selection
// and last edit, the window shows the current one, and a tab closes alone.
#include <QtTest>

#include <QShortcut>
#include <QTabBar>
#include <QToolButton>

#include "app/ThumbnailGrid.h"
#include "app/support/CommandHarness.h"
#include "app/support/EditorFixture.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

class LibraryTabsTest : public QObject {
  Q_OBJECT
private slots:
  void eachLibraryKeepsItsSelectionAndEdit();
};

void LibraryTabsTest::eachLibraryKeepsItsSelectionAndEdit() {
  EditorFixture f;
  TfrmMain& w = *f.window;
  QTabBar& tabs = w.Tabs();
  QVERIFY(!tabs.isVisibleTo(&w));  // nothing open: no tabs
  const QString a = QString::fromStdString(WriteTestLibrary(f.libraries, "Hum", t_Wil, 8, SampleImages(12, 8)));
  const QString b = QString::fromStdString(WriteTestLibrary(f.libraries, "Mon", t_Wzl, 16, SampleImages(30, 16)));

  w.OpenLibraryFile(a);
  w.OpenLibraryFile(b);
  QCOMPARE(tabs.count(), 2);
  QCOMPARE(tabs.tabText(0), QStringLiteral("Hum.wil"));
  QCOMPARE(tabs.tabText(1), QStringLiteral("Mon.wzl"));
  QCOMPARE(tabs.tabToolTip(1), QDir::toNativeSeparators(b));
  QCOMPARE(tabs.currentIndex(), 1);
  QCOMPARE(w.StatusText(0), b);
  QCOMPARE(w.Grid().RowCount(), TThumbnailGrid::RowsFor(30));
  w.Grid().SelectCell(3, 2);  // image 23 of Mon
  QVERIFY(w.StatusText(2).startsWith(QStringLiteral("序号:00023 ")));

  // An edit of Hum: its undo is Hum's alone.
  tabs.setCurrentIndex(0);
  QCOMPARE(w.StatusText(0), a);
  QCOMPARE(w.Grid().RowCount(), TThumbnailGrid::RowsFor(12));
  QCOMPARE(f.state.Document()->Selection().Index(), 0);
  w.Grid().SelectCell(5, 0);
  WhenShown<TfrmDelDlg>([](TfrmDelDlg& d) { Click(Child<QPushButton>(d, "BitBtnOK")); });  // image 5 removed
  w.Actions().Trigger(TToolId::Del);
  QCOMPARE(f.state.Library()->ImageCount(), 11);
  QVERIFY(w.Actions().Button(TToolId::Undo)->isEnabled());

  // Back to Mon: its selection and picture as they were, no undo there.
  tabs.setCurrentIndex(1);
  QCOMPARE(f.state.Document()->Selection().Index(), 23);
  QCOMPARE(QPoint(w.Grid().CurrentColumn(), w.Grid().CurrentRow()), QPoint(3, 2));
  QVERIFY(w.StatusText(2).startsWith(QStringLiteral("序号:00023 ")));
  QCOMPARE(w.StatusText(1), QStringLiteral("24/30"));
  QVERIFY(!w.Actions().Button(TToolId::Undo)->isEnabled());

  // Opening a file that is open goes to its tab.
  w.OpenLibraryFile(a);
  QCOMPARE(tabs.count(), 2);
  QCOMPARE(tabs.currentIndex(), 0);
  QVERIFY(w.Actions().Button(TToolId::Undo)->isEnabled());

  // While a command works on a library its tab is marked and no other can
  // be chosen.
  {
    TBusyGuard busy(f.state);
    QCOMPARE(tabs.tabText(0), QStringLiteral("⌛ Hum.wil"));
    QVERIFY(!tabs.isEnabled());
    tabs.setCurrentIndex(1);
    QCOMPARE(f.state.Document()->FileName(), a);
  }
  QCOMPARE(tabs.tabText(0), QStringLiteral("Hum.wil"));
  QVERIFY(tabs.isEnabled());

  // Taking the edit back reads Hum again in its own tab.
  f.questions.confirms = {true};
  w.Actions().Trigger(TToolId::Undo);
  QCOMPARE(tabs.count(), 2);
  QCOMPARE(tabs.currentIndex(), 0);
  QCOMPARE(f.state.Library()->ImageCount(), 12);
  QCOMPARE(f.state.Document()->Selection().Index(), 5);

  // Ctrl+W closes the current tab; the one after it shows.
  for (QShortcut* key : w.findChildren<QShortcut*>())
    if (key->key() == QKeySequence(QKeySequence::Close)) emit key->activated();
  QCOMPARE(tabs.count(), 1);
  QCOMPARE(w.StatusText(0), b);
  QCOMPARE(f.state.Document()->Selection().Index(), 23);
  w.Actions().Trigger(TToolId::CloseFile);
  QVERIFY(!tabs.isVisibleTo(&w));
  QCOMPARE(w.StatusText(0), QString());
}

QTEST_MAIN(LibraryTabsTest)
#include "LibraryTabsTest.moc"
