// The editor's command line: --help and --version answered by the built
// program without a display, the parsing of its arguments, and a file named
// on the command line opened at the end of the deferred start-up.
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/FolderPane.h"
#include "app/StatusTexts.h"
#include "app/support/EditorFixture.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;

// Needed so TAction can be used as a QTest data column.
Q_DECLARE_METATYPE(TCommandLine::TAction)

class CommandLineTest : public QObject {
  Q_OBJECT
private slots:
  // Runs once before the tests so the application's resources are registered.
  void initTestCase() { InitResources(); }
  void helpAndVersionNeedNoDisplay_data();
  void helpAndVersionNeedNoDisplay();
  void argumentsAreParsed_data();
  void argumentsAreParsed();
  void fileIsOpenedAfterTheStartUp();
  void missingFileIsReported();
};

void CommandLineTest::helpAndVersionNeedNoDisplay_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("expected");
  QTest::newRow("--help") << QStringList{"--help"} << QStringLiteral("Usage: ombrelia [--lang en|zh] [FILE]");
  // Help is answered even when a file name comes before it.
  QTest::newRow("-h after a file") << QStringList{"x.wil", "-h"} << QStringLiteral("Usage: ombrelia [--lang en|zh] [FILE]");
  QTest::newRow("--version") << QStringList{"--version"} << QStringLiteral("ombrelia 0.");
  // A Qt option placed before --version is passed over, and the version is still printed.
  QTest::newRow("with a Qt option") << QStringList{"-platform", "xcb", "--version"} << QStringLiteral("ombrelia 0.");
}

void CommandLineTest::helpAndVersionNeedNoDisplay() {
  QFETCH(QStringList, args);
  QFETCH(QString, expected);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With every display variable removed, the run shows that help and version are answered before
  // any window system is needed.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
  QProcess editor;
  editor.setProcessEnvironment(env);
  // The path of the built editor, set as a build-time macro.
  editor.start(QStringLiteral(OMBRELIA_EDITOR_PATH), args);
  QVERIFY(editor.waitForFinished(20000));
  QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
  QCOMPARE(editor.exitCode(), 0);
  // Compared by prefix only, since the version text goes on after "ombrelia 0.".
  QVERIFY2(QString::fromLocal8Bit(editor.readAllStandardOutput()).startsWith(expected), qPrintable(expected));
  // Nothing may be written to standard error.
  QVERIFY(editor.readAllStandardError().isEmpty());
}

void CommandLineTest::argumentsAreParsed_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<TCommandLine::TAction>("action");
  QTest::addColumn<QString>("file");
  const QString cwd = QDir::currentPath();
  QTest::newRow("nothing") << QStringList{} << TCommandLine::TAction::Run << QString();
  // A relative name is made absolute against the current directory.
  QTest::newRow("relative file") << QStringList{"Data/Hum.wil"} << TCommandLine::TAction::Run << cwd + "/Data/Hum.wil";
  QTest::newRow("absolute file") << QStringList{"/x/y.Pak"} << TCommandLine::TAction::Run << QStringLiteral("/x/y.Pak");
  // "--" ends the options, so a name starting with a dash is taken as a file.
  QTest::newRow("file after --") << QStringList{"--", "-odd.wil"} << TCommandLine::TAction::Run << cwd + "/-odd.wil";
  QTest::newRow("unknown option") << QStringList{"--open"} << TCommandLine::TAction::Error << QString();
  QTest::newRow("two files") << QStringList{"a.wil", "b.wil"} << TCommandLine::TAction::Error << QString();
  // An empty argument is an error, not an empty file name.
  QTest::newRow("empty name") << QStringList{""} << TCommandLine::TAction::Error << QString();
}

void CommandLineTest::argumentsAreParsed() {
  QFETCH(QStringList, args);
  QFETCH(TCommandLine::TAction, action);
  QFETCH(QString, file);
  const TCommandLine parsed = ParseCommandLine(args);
  QCOMPARE(parsed.action, action);
  // The file is checked only for Run, and only an Error must carry a message.
  if (action == TCommandLine::TAction::Run) QCOMPARE(parsed.file, file);
  if (action == TCommandLine::TAction::Error) QVERIFY(!parsed.message.isEmpty());
}

void CommandLineTest::fileIsOpenedAfterTheStartUp() {
  EditorFixture f;
  const QString lib = QString::fromStdString(
      ombrelia::test::WriteTestLibrary(f.libraries, "Hum", t_Wil, 8, ombrelia::test::SampleImages(3, 8)));
  // Only records the file; 575 checks that nothing is opened yet.
  f.window->SetStartFile(lib);
  QVERIFY(!f.state.IsOpen());  // not before the start-up
  // Runs the deferred start-up directly instead of waiting for its timer.
  f.window->TimerStartTimer();
  QVERIFY(f.state.IsOpen());
  // The opened file shows in the status bar, heads the recent files, and is selected in the folder
  // pane.
  QCOMPARE(f.window->StatusText(0), lib);
  QCOMPARE(f.state.g_RecentFiles.value(0), lib);
  QCOMPARE(f.window->Folders().SelectedFolder(), f.LibraryFolder());
  QCOMPARE(f.window->Folders().FileList()->currentItem()->text(), QStringLiteral("Hum.wil"));
  // A file that opens asks no questions.
  QVERIFY(f.questions.asked.isEmpty());
}

void CommandLineTest::missingFileIsReported() {
  EditorFixture f;
  const QString gone = f.LibraryFolder() + QStringLiteral("/gone.wil");
  f.window->SetStartFile(gone);
  f.window->TimerStartTimer();
  QVERIFY(!f.state.IsOpen());
  // Exactly one question is asked, starting "error:" and naming the missing path.
  QCOMPARE(f.questions.asked.size(), 1);
  QVERIFY(f.questions.asked.first().startsWith("error:"));
  QVERIFY(f.questions.asked.first().contains(gone));
}

QTEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
