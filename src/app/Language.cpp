/*
 * Chooses the window's language, keeps the choice in an INI file in the program's folder, and
 * installs the Qt translator that goes with it. A file-local current value, set only by
 * InstallLanguage, is what CurrentLanguage and the menu's check marks read. The menu only saves a
 * new choice and tells the user about it, so the texts shown change only when InstallLanguage runs
 * again.
 */
#include "app/Language.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include "app/Questions.h"
#include "app/WindowLayout.h"

namespace ombrelia::app {
namespace {

const QString kLanguageKey = QStringLiteral("Editor/Language");
// Chinese is reported until InstallLanguage has run once.
TLanguage g_Current = TLanguage::Chinese;

QString SettingsPath(const QString& appDir) { return appDir + QLatin1String(kWindowLayoutName); }

}  // namespace

std::optional<TLanguage> ParseLanguage(const QString& code) {
  if (code == QLatin1String("zh")) return TLanguage::Chinese;
  if (code == QLatin1String("en")) return TLanguage::English;
  return std::nullopt;
}

QString LanguageCode(TLanguage language) {
  return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
}

TLanguage LoadLanguageSetting(const QString& appDir) {
  // Without the file, Chinese is returned before any QSettings is made; a missing or unknown key
  // also ends as Chinese through ParseLanguage's empty result.
  if (!QFileInfo(SettingsPath(appDir)).isFile()) return TLanguage::Chinese;
  const QSettings file(SettingsPath(appDir), QSettings::IniFormat);
  return ParseLanguage(file.value(kLanguageKey).toString()).value_or(TLanguage::Chinese);
}

bool SaveLanguageSetting(const QString& appDir, TLanguage language) {
  QSettings file(SettingsPath(appDir), QSettings::IniFormat);
  file.setValue(kLanguageKey, LanguageCode(language));
  // sync writes the file now, so status reports a failed write to the caller.
  file.sync();
  return file.status() == QSettings::NoError;
}

bool InstallLanguage(QApplication& app, TLanguage language) {
  // The translators of an earlier call are children of app with this name.
  const QString name = QStringLiteral("OmbreliaTranslator");
  // Earlier translators are removed and deleted so repeated calls do not stack them; only direct
  // children with this name are touched, so other translators of app stay installed.
  for (QTranslator* old : app.findChildren<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
    app.removeTranslator(old);
    delete old;
  }
  g_Current = language;
  auto* translator = new QTranslator(&app);
  translator->setObjectName(name);
  bool loaded;
  if (language == TLanguage::English) {
    loaded = translator->load(QStringLiteral(":/i18n/ombrelia_en.qm"));
  } else {
    // The texts are Chinese already; Qt's own (standard buttons and dialogs) follow.
    translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt's Chinese file is optional: a failed load still counts as success, since the texts in the
    // code are Chinese already.
    loaded = true;
  }
  // An empty translator is deleted rather than installed; the result is then false only for
  // English, whose built-in file failed to load or held nothing.
  if (translator->isEmpty()) {
    delete translator;
    return loaded && language == TLanguage::Chinese;
  }
  app.installTranslator(translator);
  return true;
}

TLanguage CurrentLanguage() { return g_Current; }

QAction* CreateLanguageMenu(QWidget* owner, const QString& appDir, IQuestions& questions) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(QStringLiteral("LanguageMenu"));
  auto* group = new QActionGroup(menu);
  const std::pair<TLanguage, QString> choices[] = {{TLanguage::Chinese, QStringLiteral("中文")},
                                                   {TLanguage::English, QStringLiteral("English")}};
  for (const auto& [language, name] : choices) {
    QAction* choice = menu->addAction(name);
    choice->setObjectName(QStringLiteral("LanguageMenu_") + LanguageCode(language));
    choice->setCheckable(true);
    // The check mark follows the installed language, not the saved one, so after a save it still
    // marks the running language.
    choice->setChecked(language == CurrentLanguage());
    group->addAction(choice);
    // questions is captured by reference and must outlive the menu.
    QObject::connect(choice, &QAction::triggered, menu, [appDir, language, &questions] {
      if (!SaveLanguageSetting(appDir, language)) {
        questions.Error(QCoreApplication::translate("ombrelia", "无法保存语言设置"));
        return;
      }
      // Saving the language already running gives no message; only a different one gets the note
      // about the next start.
      if (language != CurrentLanguage())
        questions.Message(QCoreApplication::translate("ombrelia", "所选语言将在下次启动时生效。"));
    });
  }
  QAction* entry = menu->menuAction();
  entry->setText(QStringLiteral("语言 / Language"));
  entry->setObjectName(QStringLiteral("LanguageMenuEntry"));
  return entry;
}

}  // namespace ombrelia::app
