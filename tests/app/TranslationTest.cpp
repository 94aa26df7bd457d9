// The editor in English: every text the windows show comes from the English
// translation (no Chinese character left in any window, dialog, menu,
// tooltip or status pane), the texts of the layers below the window are
// translated where they arrive, and the translation file has an English text
// for every source. In Chinese, the default, the texts are the sources.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

#include "app/Actions.h"
#include "app/AnimationPreview.h"
#include "app/CommandLine.h"
#include "app/CoreTexts.h"
#include "app/Language.h"
#include "app/ThumbnailGrid.h"
#include "app/support/EditorFixture.h"
#include "support/TestLibraries.h"
#include "transfers/AnimationExport.h"
#include "transfers/NewLibrary.h"
#include "transfers/TrimImages.h"

using namespace ombrelia;
using namespace ombrelia::app;
using namespace ombrelia::app::test;

namespace {

const QRegularExpression kChinese(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));

// Where a text was found and the text.
using TShownTexts = QList<std::pair<QString, QString>>;

QString Where(const QObject* object) {
  QStringList path;
  for (; object; object = object->parent())
    path.prepend(object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                                : object->objectName());
  return path.join(QLatin1Char('/'));
}

// The language entry names itself and its choices in their own languages.
bool IsLanguageMenu(const QObject* object) { return object->objectName().startsWith(QLatin1String("LanguageMenu")); }

void AddAction(TShownTexts& texts, const QAction* action, const QString& where) {
  if (IsLanguageMenu(action) || action->isSeparator()) return;
  const QString at = where + QLatin1Char(':') + action->objectName();
  texts.append({at, action->text()});
  texts.append({at + QStringLiteral("/toolTip"), action->toolTip()});
  if (const QMenu* menu = action->menu())
    for (const QAction* inner : menu->actions()) AddAction(texts, inner, at);
}

// Every text a person can see on widget: caption, tooltip, label, button,
// group title, spin box suffix, table header, list items, its actions.
void AddWidget(TShownTexts& texts, const QWidget* widget) {
  if (IsLanguageMenu(widget)) return;
  const QString where = Where(widget);
  if (widget->isWindow()) texts.append({where + QStringLiteral("/windowTitle"), widget->windowTitle()});
  texts.append({where + QStringLiteral("/toolTip"), widget->toolTip()});
  texts.append({where + QStringLiteral("/statusTip"), widget->statusTip()});
  if (const auto* label = qobject_cast<const QLabel*>(widget)) texts.append({where, label->text()});
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts.append({where, button->text()});
  if (const auto* group = qobject_cast<const QGroupBox*>(widget)) texts.append({where, group->title()});
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) texts.append({where, edit->placeholderText()});
  if (const auto* spin = qobject_cast<const QSpinBox*>(widget))
    texts.append({where, spin->prefix() + spin->suffix() + spin->specialValueText()});
  if (const auto* combo = qobject_cast<const QComboBox*>(widget))
    for (int i = 0; i < combo->count(); ++i) texts.append({where, combo->itemText(i)});
  if (const auto* table = qobject_cast<const QTableWidget*>(widget))
    for (int c = 0; c < table->columnCount(); ++c)
      if (const QTableWidgetItem* header = table->horizontalHeaderItem(c)) texts.append({where, header->text()});
  for (const QAction* action : widget->actions()) AddAction(texts, action, where);
}

// The texts of every top-level window of the program and everything in it,
// shown or not (the command dialogs wait hidden until their command).
TShownTexts ShownTexts() {
  TShownTexts texts;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    AddWidget(texts, top);
    for (const QWidget* widget : top->findChildren<QWidget*>()) AddWidget(texts, widget);
  }
  return texts;
}

// The main window with a library open, an image chosen and the animation
// preview in front.
struct EditorWithPreview {
  EditorFixture f;
  TAnimationPreview* preview = nullptr;
  EditorWithPreview() {
    std::vector<ombrelia::test::TestImage> images(3, ombrelia::test::TestImage{});
    for (auto& image : images) image.pixel = [](int, int) { return 0x7C00u; };
    f.window->OpenLibraryFile(
        QString::fromStdString(ombrelia::test::WriteTestLibrary(f.libraries, "Walk", t_Wil, 16, images)));
    f.window->Grid().SelectCell(1, 0);
    preview = f.window->ShowAnimationPreview();
    QCoreApplication::processEvents();
  }
};

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT
private slots:
  void cleanup() { InstallLanguage(*qApp, TLanguage::Chinese); }
  void everyWindowIsInEnglish();
  void questionsAndMessagesAreInEnglish();
  void chineseIsTheDefault();
  void textsOfTheLayersAreTranslated();
  void translationFileIsComplete();
  void languageComesFromTheCommandLineOrTheSetting();
};

void TranslationTest::everyWindowIsInEnglish() {
  QVERIFY(InstallLanguage(*qApp, TLanguage::English));
  EditorWithPreview e;
  QVERIFY(e.preview);
  const TShownTexts texts = ShownTexts();
  QVERIFY(texts.size() > 200);  // the walk reached the dialogs
  QStringList chinese;
  for (const auto& [where, text] : texts)
    if (text.contains(kChinese)) chinese << where + QStringLiteral(": ") + text;
  QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
  QCOMPARE(e.f.window->Actions().Button(TToolId::OpenFile)->text(), QStringLiteral("Open"));
}

// The message boxes, confirmations and file dialogs of commands go through
// the questions interface; each text they were given is English.
void TranslationTest::questionsAndMessagesAreInEnglish() {
  QVERIFY(InstallLanguage(*qApp, TLanguage::English));
  EditorWithPreview e;
  e.preview->close();
  QStringList filters;
  for (TToolId id : {TToolId::ChangeImageSize, TToolId::Undo, TToolId::SaveBMP, TToolId::OpenFile}) {
    e.f.window->Actions().Trigger(id);
    filters << e.f.questions.lastFileDialog.title + QLatin1Char(' ') + e.f.questions.lastFileDialog.filter;
  }
  QCOMPARE(e.f.questions.asked.size(), 3);  // trim's result and two file dialogs (nothing to undo)
  for (const QString& text : e.f.questions.asked + filters) QVERIFY2(!text.contains(kChinese), qPrintable(text));
  QVERIFY(!MessageCaption().contains(kChinese));
}

void TranslationTest::chineseIsTheDefault() {
  EditorWithPreview e;
  for (const TToolDef& def : AllToolDefs())
    QCOMPARE(e.f.window->Actions().Button(def.id)->text(), QString::fromUtf8(def.caption));
  QVERIFY(e.preview->windowTitle().startsWith(QStringLiteral("动画预览 ")));
  QCOMPARE(CoreText(msg::kExportFailed), QStringLiteral("图片导出失败 ！！！"));
}

void TranslationTest::textsOfTheLayersAreTranslated() {
  QVERIFY(InstallLanguage(*qApp, TLanguage::English));
  const std::string texts[] = {msg::kImportOk, msg::kImportFailed, msg::kExportOk, msg::kExportOkBitmapBmp,
                               msg::kExportFailed, msg::kOffsetOk, msg::kOffsetFailed, msg::kDeleteOk,
                               msg::kDeleteFailed, msg::kCreateOk, msg::kCreateFailed, msg::kTrimOk,
                               msg::kTrimFailed, msg::kConvertOk, msg::kNeedSourceFolder, msg::kNeedTargetFolder,
                               msg::kPasswordChanged, kOverwriteQuestion, kColoursReducedNote};
  for (const std::string& text : texts) QVERIFY2(!CoreText(text).contains(kChinese), text.c_str());
  QCOMPARE(CoreText(TrimAllMessage(7)), QStringLiteral("7 images were trimmed."));
  // A cause from below is English already and passes as it stands.
  QCOMPARE(CoreText("the folder does not exist"), QStringLiteral("the folder does not exist"));
}

void TranslationTest::translationFileIsComplete() {
  QFile file(QStringLiteral(OMBRELIA_SOURCE_DIR "/translations/ombrelia_en.ts"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  const QRegularExpression placeholder(QStringLiteral("%\\d"));
  auto placeholders = [&](const QString& text) {
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured();
    found.sort();
    return found;
  };
  QString source;
  int messages = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("source")) {
      source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      const QString type = xml.attributes().value(QLatin1String("type")).toString();
      const QString english = xml.readElementText();
      QVERIFY2(type.isEmpty(), qPrintable(type + QStringLiteral(": ") + source));
      QVERIFY2(!english.isEmpty() && !english.contains(kChinese), qPrintable(source));
      QCOMPARE(placeholders(english), placeholders(source));
      ++messages;
    }
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(messages > 200);
}

void TranslationTest::languageComesFromTheCommandLineOrTheSetting() {
  QCOMPARE(ParseCommandLine({QStringLiteral("--lang"), QStringLiteral("en")}).language, TLanguage::English);
  QCOMPARE(ParseCommandLine({QStringLiteral("--lang=zh")}).language, TLanguage::Chinese);
  QVERIFY(!ParseCommandLine({}).language);
  QCOMPARE(ParseCommandLine({QStringLiteral("--lang"), QStringLiteral("fr")}).action, TCommandLine::TAction::Error);
  QCOMPARE(ParseCommandLine({QStringLiteral("--lang")}).action, TCommandLine::TAction::Error);

  ombrelia::test::TempDir home;
  const QString dir = QString::fromStdString(home.Path().string()) + QLatin1Char('/');
  QCOMPARE(LoadLanguageSetting(dir), TLanguage::Chinese);
  QVERIFY(SaveLanguageSetting(dir, TLanguage::English));
  QCOMPARE(LoadLanguageSetting(dir), TLanguage::English);
  QVERIFY(SaveLanguageSetting(dir, TLanguage::Chinese));
  QCOMPARE(LoadLanguageSetting(dir), TLanguage::Chinese);
}

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
