// Every control of the toolbar stays in view, none behind the toolbar's
// overflow: at the window's first size, at its smallest and when wide.
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "app/Actions.h"
#include "app/support/EditorFixture.h"

using namespace ombrelia::app;
using namespace ombrelia::app::test;

class ToolbarWidthTest : public QObject {
  Q_OBJECT
private slots:
  void everyControlIsInView_data();
  void everyControlIsInView();
};

// A width of 0 means the window's minimum size hint. The main buttons show captions at 1173 and
// 1400 but not at the smallest width. The buttons listed in ExtraToolDefs show captions only at
// 1400.
void ToolbarWidthTest::everyControlIsInView_data() {
  QTest::addColumn<int>("width");      // 0: the window's smallest width
  QTest::addColumn<bool>("captions");  // the sixteen show their captions
  QTest::addColumn<bool>("extraCaptions");
  QTest::newRow("first size") << 1173 << true << false;
  QTest::newRow("smallest") << 0 << false << false;
  QTest::newRow("wide") << 1400 << true << true;
}

void ToolbarWidthTest::everyControlIsInView() {
  QFETCH(int, width);
  QFETCH(bool, captions);
  QFETCH(bool, extraCaptions);
  EditorFixture f;
  TfrmMain& w = *f.window;
  // Only the width varies; the height stays at 711 for every row.
  w.resize(width > 0 ? width : w.minimumSizeHint().width(), 711);
  // Lets the layout take the new size before any geometry is read.
  QCoreApplication::processEvents();
  auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("RzToolbar1"));
  QVERIFY(toolbar);
  QList<QWidget*> controls;
  for (const TToolDef& def : AllToolDefs()) controls << w.Actions().Button(def.id);
  controls << &w.NumberField();
  for (QWidget* control : controls) {
    QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
    // Each control's geometry, in toolbar coordinates, must lie wholly inside the toolbar's rect.
    QVERIFY2(toolbar->rect().contains(control->geometry()), qPrintable(control->objectName()));
  }
  for (const TToolDef& def : AllToolDefs()) {
    const bool extra = std::find_if(ExtraToolDefs().begin(), ExtraToolDefs().end(),
                                    [&](const TToolDef& d) { return d.id == def.id; }) != ExtraToolDefs().end();
    QToolButton* button = w.Actions().Button(def.id);
    QCOMPARE(button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon, extra ? extraCaptions : captions);
    // Each tooltip begins with the caption, so the name stays readable when the caption is hidden.
    QVERIFY(button->toolTip().startsWith(def.Caption()));
  }
}

QTEST_MAIN(ToolbarWidthTest)
#include "ToolbarWidthTest.moc"
