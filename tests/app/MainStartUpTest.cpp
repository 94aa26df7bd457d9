// Start-up and the program's own files: the deferred start-up, the
// recent-files list and "Config.ini", the log and the application's handler
// of errors no command handled.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QListWidget>
#include <QLockFile>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>
#include <QTest>

#include "app/AppHome.h"
#include "app/Application.h"
#include "app/DragExport.h"
#include "app/FolderPane.h"
#include "app/LogFile.h"
#include "app/RecentFiles.h"
#include "app/ThumbnailGrid.h"
#include "app/support/EditorFixture.h"
#include "support/TempDir.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;

namespace {

QString Home(const ombrelia::test::TempDir& dir) { return FromNativePath(dir.Path().string()) + QLatin1Char('/'); }

// Reads a text file as a list of its lines; a final newline would leave an empty last element
// after the split, so it is dropped: "a\nb\n" gives {"a","b"}, not {"a","b",""}.
QStringList Lines(const QString& path) {
  QStringList lines = ReadTextFile(path).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Paths of n empty files of a folder: lib00.wil, lib01.wil ...
QStringList MakeFiles(const QString& folder, int n) {
  QStringList paths;
  // The number is padded to two digits with '0', so i = 3 gives lib03.wil and 25 files keep the
  // order they were made in; each file is written empty, and WriteTextFile's return value is kept
  // as its path.
  for (int i = 0; i < n; ++i) paths << WriteTextFile(QStringLiteral("%1/lib%2.wil").arg(folder).arg(i, 2, 10, QLatin1Char('0')), {});
  return paths;
}

// A receiver whose handler throws on a User event, so the test can send one through the
// application's notify and see what happens to an exception that nothing else caught.
class TThrowing : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("abc from a handler");
    return QObject::event(e);
  }
};

}  // namespace

class MainStartUpTest : public QObject {
  Q_OBJECT
private slots:
  // initTestCase runs once before any test slot, so InitResources has run before the first
  // EditorFixture builds a window.
  void initTestCase() { InitResources(); }
  void deferredStartUpSelectsTheLastFileWithoutOpeningIt();
  void configOf25LinesGivesTwentyEntriesUntilTheNextWrite();
  void reopeningUnderAnotherCaseMovesTheMenuEntryOnly();
  void twentyFirstFileDropsTheOldest();
  void listChangesWhenConfigCannotBeWritten();
  void logLineHasTheTimeStampAndIsAppended();
  void logFailureDoesNotStopTheProgram();
  void unhandledErrorsAreLoggedAndTheProgramGoesOn();
  void firstStartOpensTheTreeAtTheHomeFolder();
  void deepFolderNamesShowAtTheDefaultWidth();
  void windowShapeIsKeptBetweenRuns();
  void lastTabsComeBackOnlyWhenAskedAndTheHistoryTakesItsBounds();
  void dragFoldersGoWithTheProgramAndStaleOnesAtStart();
};

// The fixture records that the start timer was running with a 1000 ms interval. Calling
// TimerStartTimer directly stands in for that timer firing. Config.ini holds the library, a blank
// line and a missing file. Pak.txt holds one entry of a pak name and a password split by '|',
// ending in CRLF.
void MainStartUpTest::deferredStartUpSelectsTheLastFileWithoutOpeningIt() {
  EditorFixture f;
  QVERIFY(f.startTimerWasActive);
  QCOMPARE(f.startTimerInterval, 1000);
  QVERIFY(!f.window->Folders().Filled());  // empty until the start-up

  const QString sub = f.LibraryFolder() + QStringLiteral("/Data");
  QVERIFY(QDir().mkpath(sub));
  const QString lib = QString::fromStdString(ombrelia::test::WriteTestLibrary(
      f.libraries, "Data/Hum", t_Wil, 8, ombrelia::test::SampleImages(2, 8)));
  WriteTextFile(sub + QStringLiteral("/Other.wil"), QStringLiteral("x"));
  WriteTextFile(f.HomeFile(QStringLiteral("Config.ini")), lib + QStringLiteral("\n\n") + sub + "/gone.wil\n");
  WriteTextFile(f.HomeFile(QStringLiteral("Pak.txt")), QStringLiteral("Prguse.Pak|hunter22\r\n"));

  f.window->TimerStartTimer();
  // Of the three Config.ini lines, only the path of an existing file is kept.
  QCOMPARE(f.state.g_RecentFiles, QStringList({lib}));  // the blank line and the missing file dropped
  QCOMPARE(f.window->RecentFiles().MenuHints(), QStringList({lib}));
  // The lookup uses a different folder and a lower-case name and still finds the entry.
  QCOMPARE(f.state.g_PakPasswordList.GetPakPassword("/x/prguse.pak"), std::string("hunter22"));
  QVERIFY(f.window->Folders().Filled());
  // The tree and file list point at the last file's folder and name, yet the next check shows the
  // library itself is not opened.
  QCOMPARE(f.window->Folders().SelectedFolder(), sub);
  QCOMPARE(f.state.g_sCurrentDir, sub);
  QCOMPARE(f.window->Folders().FileList()->currentItem()->text(), QStringLiteral("Hum.wil"));
  QVERIFY(!f.state.IsOpen());

  // Once only; and a listed password never reaches the log.
  f.state.g_RecentFiles.clear();
  // With the list cleared, a second call refills nothing, so the start-up work runs only on the
  // first call.
  f.window->TimerStartTimer();
  QVERIFY(f.state.g_RecentFiles.isEmpty());
  // A listed password inside a log message is written as kMaskedSecret; false writes the line
  // without a time stamp, as the log test below shows.
  WriteLogMsg(QStringLiteral("failed with hunter22"), false);
  QCOMPARE(Lines(f.HomeFile(QLatin1String(kLogFileName))), QStringList({"failed with " + kMaskedSecret}));
}

// Only 20 of Config.ini's 25 lines reach the list and menu, but the file keeps all 25 until
// something writes it. Opening a new library then writes 20 lines: the new path followed by the
// first 19 old ones.
void MainStartUpTest::configOf25LinesGivesTwentyEntriesUntilTheNextWrite() {
  EditorFixture f;
  const QStringList paths = MakeFiles(f.LibraryFolder(), 25);
  const QString config = f.HomeFile(QStringLiteral("Config.ini"));
  WriteTextFile(config, paths.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  f.window->TimerStartTimer();
  QCOMPARE(f.state.g_RecentFiles, paths.mid(0, 20));
  QCOMPARE(f.window->RecentFiles().MenuTexts(), paths.mid(0, 20));
  QCOMPARE(Lines(config).size(), 25);

  const QString lib = QString::fromStdString(ombrelia::test::WriteTestLibrary(
      f.libraries, "New", t_Wil, 8, ombrelia::test::SampleImages(1, 8)));
  f.window->OpenLibraryFile(lib);
  QCOMPARE(Lines(config), QStringList({lib}) + paths.mid(0, 19));
  QCOMPARE(f.window->RecentFiles().MenuHints(), Lines(config));

  // A menu entry opens its file.
  f.window->CloseLibrary();
  // The recent-files menu has no library open; its first entry is the file just closed, and
  // triggering that entry opens it again, as status field 0 shows.
  QMenu* menu = f.window->findChild<QMenu*>(QStringLiteral("PopupMenuDown"));
  QVERIFY(menu);
  menu->actions().first()->trigger();
  QCOMPARE(f.window->StatusText(0), lib);
}

// "/D/B.WIL" counts as the same file as "/d/b.wil". The list takes the new spelling and moves it
// to the front. The menu entry only moves and keeps its old text "/d/b.wil", and the file is
// rewritten from the list.
void MainStartUpTest::reopeningUnderAnotherCaseMovesTheMenuEntryOnly() {
  ombrelia::test::TempDir home;
  QStringList list;
  QMenu menu;
  TRecentFiles recent(list, menu, Home(home), {});
  // Each add puts its path first, so adding b, a, c gives c, a, b.
  for (const char* path : {"/d/b.wil", "/d/a.wil", "/d/c.wil"}) recent.AddRecentFile(QLatin1String(path));
  QCOMPARE(list, QStringList({"/d/c.wil", "/d/a.wil", "/d/b.wil"}));

  recent.AddRecentFile(QStringLiteral("/D/B.WIL"));
  QCOMPARE(list, QStringList({"/D/B.WIL", "/d/c.wil", "/d/a.wil"}));
  QCOMPARE(recent.MenuTexts(), QStringList({"/d/b.wil", "/d/c.wil", "/d/a.wil"}));
  QCOMPARE(Lines(recent.FilePath()), list);

  // A path not yet listed rebuilds the whole menu, so the hints now carry "/D/B.WIL". The text
  // doubles '&' so Qt shows it rather than taking the next letter as a shortcut, while the hint
  // keeps it single.
  recent.AddRecentFile(QStringLiteral("/d/e&f.wil"));  // a new path rebuilds the menu
  QCOMPARE(recent.MenuHints(), QStringList({"/d/e&f.wil", "/D/B.WIL", "/d/c.wil", "/d/a.wil"}));
  QCOMPARE(recent.MenuTexts().first(), QStringLiteral("/d/e&&f.wil"));  // no accelerator
}

// Adding 0 to 20 leaves the newest first and drops only "/d/0.wil". The list runs from 20 down to
// 1, and the file and the menu hold the same 20.
void MainStartUpTest::twentyFirstFileDropsTheOldest() {
  ombrelia::test::TempDir home;
  QStringList list;
  QMenu menu;
  TRecentFiles recent(list, menu, Home(home), {});
  for (int i = 0; i < 21; ++i) recent.AddRecentFile(QStringLiteral("/d/%1.wil").arg(i));
  QCOMPARE(list.size(), 20);
  QCOMPARE(list.first(), QStringLiteral("/d/20.wil"));
  QCOMPARE(list.last(), QStringLiteral("/d/1.wil"));
  QCOMPARE(Lines(recent.FilePath()), list);
  QCOMPARE(recent.MenuHints(), list);
}

void MainStartUpTest::listChangesWhenConfigCannotBeWritten() {
  ombrelia::test::TempDir home;
  // A folder named Config.ini cannot be opened as a file for writing. The adds still update the
  // list and the menu, so a failed save does not stop the change.
  QVERIFY(QDir(Home(home)).mkdir(QStringLiteral("Config.ini")));  // cannot be written, even by root
  QStringList list;
  QMenu menu;
  TRecentFiles recent(list, menu, Home(home), {});
  recent.AddRecentFile(QStringLiteral("/d/a.wil"));
  recent.AddRecentFile(QStringLiteral("/d/b.wil"));
  QCOMPARE(list, QStringList({"/d/b.wil", "/d/a.wil"}));
  QCOMPARE(recent.MenuHints(), list);
}

// A stamped line starts "yyyy-MM-dd HH:mm:ss " on a 24-hour clock, so 07:08:09 plus 13 hours reads
// 20:08:09. Passing false writes the message bare. Each call appends one line rather than
// replacing the file.
void MainStartUpTest::logLineHasTheTimeStampAndIsAppended() {
  ombrelia::test::TempDir home;
  SetLogFolder(Home(home));
  const QDateTime at(QDate(2024, 3, 5), QTime(7, 8, 9));
  QVERIFY(WriteLogMsg(QStringLiteral("abc"), true, at));
  QVERIFY(WriteLogMsg(QStringLiteral("第二行"), true, at.addSecs(13 * 3600)));
  QVERIFY(WriteLogMsg(QStringLiteral("plain"), false));
  QCOMPARE(Lines(Home(home) + QLatin1String(kLogFileName)),
           QStringList({"2024-03-05 07:08:09 abc", "2024-03-05 20:08:09 第二行", "plain"}));
}

void MainStartUpTest::logFailureDoesNotStopTheProgram() {
  ombrelia::test::TempDir home;
  // Both a folder in the log file's place and a folder that does not exist make WriteLogMsg return
  // false instead of throwing.
  QVERIFY(QDir(Home(home)).mkdir(QLatin1String(kLogFileName)));
  SetLogFolder(Home(home));
  QVERIFY(!WriteLogMsg(QStringLiteral("lost"), true));
  SetLogFolder(QStringLiteral("/nonexistent/folder/"));
  QVERIFY(!WriteLogMsg(QStringLiteral("lost"), true));
}

void MainStartUpTest::unhandledErrorsAreLoggedAndTheProgramGoesOn() {
  ombrelia::test::TempDir home;
  SetLogFolder(Home(home));
  TThrowing receiver;
  QEvent event(QEvent::User);
  // sendEvent passes through TOmbreliaApplication's notify, made in main. The exception does not
  // escape, sendEvent returns false, and exactly one line is logged: a 19-character stamp, a
  // space, then the exception's text.
  QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
  const QStringList lines = Lines(Home(home) + QLatin1String(kLogFileName));
  QCOMPARE(lines.size(), 1);
  QVERIFY(QDateTime::fromString(lines[0].left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
  QCOMPARE(lines[0].mid(19), QStringLiteral(" abc from a handler"));
}

void MainStartUpTest::firstStartOpensTheTreeAtTheHomeFolder() {
  EditorFixture f;
  const QByteArray oldHome = qgetenv("HOME");
  const QString home = f.LibraryFolder() + QStringLiteral("/user");
  QVERIFY(QDir().mkpath(home + QStringLiteral("/games")));
  WriteTextFile(home + QStringLiteral("/Hum.wil"), QStringLiteral("x"));
  // HOME points at a folder inside the test area only for the start-up call and is restored right
  // after. With no Config.ini, the tree opens expanded at that folder, and its file list shows
  // Hum.wil but not the games folder.
  qputenv("HOME", home.toLocal8Bit());
  f.window->TimerStartTimer();  // no Config.ini: no recent file
  qputenv("HOME", oldHome);
  QTreeView* tree = f.window->Folders().Tree();
  QCOMPARE(f.window->Folders().SelectedFolder(), home);
  QCOMPARE(f.state.g_sCurrentDir, home);
  QVERIFY(tree->isExpanded(tree->currentIndex()));
  QCOMPARE(f.window->Folders().FileNames(), QStringList{QStringLiteral("Hum.wil")});
}

void MainStartUpTest::deepFolderNamesShowAtTheDefaultWidth() {
  EditorFixture f;
  const QString name = QStringLiteral("客户端数据文件夹");
  // A name of eight wide characters, six folders below the library folder, so it sits far to the
  // right in the tree.
  const QString deep = f.LibraryFolder() + QStringLiteral("/Mir/Client/Data/Sets/Old/") + name;
  QVERIFY(QDir().mkpath(deep));
  f.window->Folders().Fill();
  QVERIFY(f.window->Folders().SelectFolder(deep));
  QTreeView* tree = f.window->Folders().Tree();
  const QModelIndex index = tree->currentIndex();
  QCOMPARE(index.data().toString(), name);
  // The whole name has room in its column, and the tree is scrolled so
  // that the name starts in view.
  const int needed = tree->fontMetrics().horizontalAdvance(name);
  // QTRY lets the event loop run until the column has widened; the message shows the width it had
  // against the width the name needs.
  QTRY_VERIFY2(tree->visualRect(index).width() >= needed,
               qPrintable(QStringLiteral("%1 < %2").arg(tree->visualRect(index).width()).arg(needed)));
  // Selecting again scrolls to the item. Its left edge must lie within the viewport, and its whole
  // height must fit inside it.
  QVERIFY(f.window->Folders().SelectFolder(deep));
  const QRect shown = tree->visualRect(index);
  QVERIFY2(shown.left() >= 0 && shown.left() < tree->viewport()->width() && shown.top() >= 0 &&
               shown.bottom() < tree->viewport()->height(),
           qPrintable(QStringLiteral("%1,%2 in %3").arg(shown.left()).arg(shown.top()).arg(tree->viewport()->width())));
}

// Closing the window writes its size and all three splitters to Window.ini without creating
// Config.ini. A second window built on the same state reads them back. If Window.ini holds a bad
// Geometry value, the window falls back to 1173 x 711.
void MainStartUpTest::windowShapeIsKeptBetweenRuns() {
  EditorFixture f;
  TfrmMain& first = *f.window;
  first.resize(1000, 640);
  first.MainSplitter().setSizes({320, 680});
  first.RightSplitter().setSizes({200, 400});
  first.Folders().Splitter()->setSizes({150, 450});
  const QList<int> main = first.MainSplitter().sizes(), right = first.RightSplitter().sizes(),
                   folders = first.Folders().Splitter()->sizes();
  QVERIFY(first.close());
  QVERIFY(QFileInfo::exists(f.HomeFile(QStringLiteral("Window.ini"))));
  QVERIFY(!QFileInfo::exists(f.HomeFile(QStringLiteral("Config.ini"))));  // its own file, untouched

  TfrmMain second(f.state, &f.questions);
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second));
  QCOMPARE(second.size(), QSize(1000, 640));
  QCOMPARE(second.MainSplitter().sizes(), main);
  QCOMPARE(second.RightSplitter().sizes(), right);
  QCOMPARE(second.Folders().Splitter()->sizes(), folders);

  // An unreadable file leaves the design sizes.
  WriteTextFile(f.HomeFile(QStringLiteral("Window.ini")), QStringLiteral("[Window]\nGeometry=@ByteArray(junk)\n"));
  TfrmMain third(f.state, &f.questions);
  QCOMPARE(third.size(), QSize(1173, 711));
}

void MainStartUpTest::lastTabsComeBackOnlyWhenAskedAndTheHistoryTakesItsBounds() {
  EditorFixture f;
  // Each library holds two 8-bit sample images.
  const auto make = [&f](const char* name) {
    return QString::fromStdString(
        ombrelia::test::WriteTestLibrary(f.libraries, name, t_Wil, 8, ombrelia::test::SampleImages(2, 8)));
  };
  const QString hum = make("Hum"), items = make("Items"), gone = make("Gone");
  // Opens hum, gone and items, makes gone current, and closes the window so its tabs are saved. It
  // then closes every document so the next window starts with none open.
  const auto openThreeAndClose = [&](TfrmMain& window) {
    for (const QString& file : {hum, gone, items}) window.OpenLibraryFile(file);
    f.state.Documents().SetCurrent(f.state.Documents().Find(gone));
    QVERIFY(window.close());
    f.state.Documents().CloseAll();
  };
  openThreeAndClose(*f.window);

  // Off by default: the start opens nothing.
  {
    TfrmMain second(f.state, &f.questions);
    second.TimerStartTimer();
    // With ReopenTabsOption unchecked, start-up opens nothing. Checking it before the second round
    // makes that close save the tabs for the third window.
    QVERIFY(f.state.Documents().Documents().empty());
    QAction* option = second.Grid().findChild<QAction*>(QStringLiteral("ReopenTabsOption"));
    QVERIFY(option && !option->isChecked());
    option->setChecked(true);
    openThreeAndClose(second);
  }
  // Gone is deleted after its tab was saved, and it was also the current tab.
  QFile::remove(gone);
  // Asked for: the tabs of the run before come back in their order, the
  // missing one left out; the current one was the missing one, so the
  // last opened stays current.
  {
    // The block ends before the third window is built, so QSettings has written both values to
    // Window.ini by then. UndoKeptMB 5 becomes 5 << 20 = 5242880 bytes.
    QSettings file(f.HomeFile(QStringLiteral("Window.ini")), QSettings::IniFormat);
    file.setValue(QStringLiteral("Editor/UndoSteps"), 3);
    file.setValue(QStringLiteral("Editor/UndoKeptMB"), 5);
  }
  TfrmMain third(f.state, &f.questions);
  QCOMPARE(f.state.Documents().HistoryLimits().steps, 3);
  QCOMPARE(f.state.Documents().HistoryLimits().keptBytes, uint64_t(5) << 20);
  third.TimerStartTimer();
  QStringList open;
  for (const auto& document : f.state.Documents().Documents()) open << document->FileName();
  // Hum and items come back in the order they were opened. Gone is skipped, and since it was the
  // current tab, items, the last one opened, becomes current.
  QCOMPARE(open, (QStringList{hum, items}));
  QCOMPARE(f.state.Document()->FileName(), items);
  QCOMPARE(f.state.Document()->History().Limits().steps, 3);
}

void MainStartUpTest::dragFoldersGoWithTheProgramAndStaleOnesAtStart() {
  const ombrelia::test::TempDir temp;
  const QString dir = FromNativePath(temp.Path().string());
  // Left by a killed editor: its lock file names a process that cannot run
  // (an id above the system's largest), or there is none.
  const QString maxPid = ReadTextFile(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed();
  const QString killed = QStringLiteral("ombrelia-drag-abc123"), unlocked = QStringLiteral("ombrelia-drag-ghi789");
  const QString running = QStringLiteral("ombrelia-drag-def456"), other = QStringLiteral("ombrelia-other-x");
  // Each folder gets a Placements subfolder, so removing one means removing a folder that is not
  // empty.
  for (const QString& name : {killed, unlocked, running, other}) QVERIFY(QDir().mkpath(dir + "/" + name + "/Placements"));
  WriteTextFile(dir + "/" + killed + ".lock", QStringLiteral("%1\nombrelia\n%2\n")
                                                  .arg(maxPid.toLongLong() + 1).arg(QSysInfo::machineHostName()));
  QLockFile held(dir + "/" + running + ".lock");  // a running editor's
  QVERIFY(held.tryLock(0));
  // Removes the folder whose lock names a dead process and the one with no lock. It keeps the one
  // whose lock this process holds, and the one whose name lacks the drag prefix.
  TDragExport::RemoveStaleFolders(dir);
  QVERIFY(!QFileInfo::exists(dir + "/" + killed));
  QVERIFY(!QFileInfo::exists(dir + "/" + unlocked));
  QVERIFY(QFileInfo::exists(dir + "/" + running));
  QVERIFY(QFileInfo::exists(dir + "/" + other));

  // The folder of a drag goes with the program.
  const ombrelia::test::TempDir work;
  auto library = ombrelia::test::OpenTestLibrary(
      ombrelia::test::WriteTestLibrary(work, "Hum", t_Wil, 8, ombrelia::test::SampleImages(2, 8)));
  QString folder;
  {
    TDragExport drag;
    // The export writes its image into the drag's own folder, named with FolderPrefix, as
    // 00001.PNG.
    std::unique_ptr<QMimeData> data(drag.Export(*library, 0, 1));
    QVERIFY(data);
    folder = drag.Folder();
    QVERIFY(QFileInfo(folder).fileName().startsWith(TDragExport::FolderPrefix()));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/00001.PNG")));
  }
  // Once the TDragExport is destroyed at the end of its block, its folder is gone too.
  QVERIFY(!QFileInfo::exists(folder));
}

int main(int argc, char** argv) {
  // The editor's own application object, whose notify is under test.
  TOmbreliaApplication app(argc, argv);
  MainStartUpTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainStartUpTest.moc"
