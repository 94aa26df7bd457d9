// Every toolbar button is enabled exactly when its command may run: one
// table of situations (nothing open, a library open, a WIS, a command
// running, a damaged library's edits held, an edit to take back or to do
// again), each with
// the buttons a user can press in it, written out by hand.
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/support/EditorFixture.h"
#include "support/TestLibraries.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;
using ombrelia::test::SampleImages;
using ombrelia::test::WriteTestLibrary;

namespace {

using enum TToolId;

enum TSituation { sNothingOpen, sWilOpen, sWisOpen, sCommandRunning, sEditsHeld, sEditToTakeBack, sEditToDoAgain };

// The buttons that are never enabled in the situation; every other is.
QList<TToolId> DisabledIn(TSituation situation) {
  switch (situation) {
    case sNothingOpen:
      return {ChangePassWord, Add, SaveBMP, AddMany, SaveManyBMP, XY, Del, CloseFile, ChangeImageSize,
              ChangeImageSizeAll, Preview, Undo};
    case sWilOpen: return {Undo};
    case sWisOpen: return {Add, AddMany, Del, Undo};
    case sCommandRunning:
      return {OpenFile, CreateFile, PassWord, ChangePassWord, Add, SaveBMP, AddMany, SaveManyBMP, XY, Del,
              ConvertData, CloseFile, ChangeImageSize, ChangeImageSizeAll, Preview, Undo};
    case sEditsHeld: return {ChangePassWord, Add, AddMany, XY, Del, ChangeImageSize, ChangeImageSizeAll, Undo};
    case sEditToTakeBack: return {};
    case sEditToDoAgain: return {};  // "撤销" opens its menu of steps to do again
  }
  return {};
}

}  // namespace

class ToolbarStatesTest : public QObject {
  Q_OBJECT
private slots:
  void everyButtonIsEnabledExactlyWhenItsCommandMayRun_data();
  void everyButtonIsEnabledExactlyWhenItsCommandMayRun();
};

void ToolbarStatesTest::everyButtonIsEnabledExactlyWhenItsCommandMayRun_data() {
  QTest::addColumn<int>("situation");
  QTest::newRow("nothing open") << int(sNothingOpen);
  QTest::newRow("a WIL open") << int(sWilOpen);
  QTest::newRow("a WIS open (takes no new images)") << int(sWisOpen);
  QTest::newRow("a command running") << int(sCommandRunning);
  QTest::newRow("a damaged library's edits held") << int(sEditsHeld);
  QTest::newRow("an edit to take back") << int(sEditToTakeBack);
  QTest::newRow("an edit to do again") << int(sEditToDoAgain);
}

void ToolbarStatesTest::everyButtonIsEnabledExactlyWhenItsCommandMayRun() {
  QFETCH(int, situation);
  EditorFixture f;
  TfrmMain& w = *f.window;
  if (situation != sNothingOpen) {
    const TImageType type = situation == sWisOpen ? t_Wis : t_Wil;
    w.OpenLibraryFile(QString::fromStdString(WriteTestLibrary(f.libraries, "lib", type, 8, SampleImages(3, 8))));
    QVERIFY(f.state.IsOpen());
  }
  f.state.SetBusy(situation == sCommandRunning);
  if (situation == sEditsHeld) f.state.Document()->SetEditsHeld(true);
  if (situation == sEditToTakeBack || situation == sEditToDoAgain) {
    TDocument& document = *f.state.Document();
    document.History().RecordOffset("坐标", 0, {}, {1, 1});
    if (situation == sEditToDoAgain) document.History().OffsetUndone();
    document.HistoryChanged();
  }
  // The buttons follow the state by themselves: nothing is updated by hand.

  const QList<TToolId> disabled = DisabledIn(TSituation(situation));
  for (const TToolDef& def : AllToolDefs()) {
    const bool expected = !disabled.contains(def.id);
    QVERIFY2(w.Actions().Button(def.id)->isEnabled() == expected, def.objectName);
    QCOMPARE(ToolEnabled(def, f.state), expected);
  }
  // "重做" has keys and menu entries only.
  QCOMPARE(RedoEnabled(f.state), situation == sEditToDoAgain);

  // A button whose command may not run does nothing when triggered (its key,
  // a click that reached it): no dialog, no question, no change.
  bool dialogShown = false;
  QTimer closer;
  closer.setInterval(20);
  connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialogShown = true;
      modal->close();
    }
  });
  closer.start();
  const QString shown = f.window->StatusText(0);
  for (const TToolId id : disabled) w.Actions().Trigger(id);
  QCoreApplication::processEvents();
  QVERIFY(!dialogShown);
  QVERIFY(f.questions.asked.isEmpty());
  QCOMPARE(f.window->StatusText(0), shown);
  QCOMPARE(f.state.IsOpen(), situation != sNothingOpen);
  f.state.SetBusy(false);
}

QTEST_MAIN(ToolbarStatesTest)
#include "ToolbarStatesTest.moc"
