// The language of the window's texts. The texts in the code are Chinese, and
// Chinese is the default; English comes from the translation file built into
// the program (translations/ombrelia_en.ts, compiled to :/i18n/ombrelia_en.qm).
// The choice is kept as Editor/Language ("zh" or "en") in "Window.ini" in the
// program's folder, which the editor alone writes; `--lang en|zh` overrides it
// for one run. A new choice takes effect at the next start.
#pragma once

#include <QString>
#include <optional>

class QAction;
class QApplication;
class QWidget;

namespace ombrelia::app {

class IQuestions;

enum class TLanguage { Chinese, English };

// "zh" or "en" (as on the command line and in the file); nothing for others.
std::optional<TLanguage> ParseLanguage(const QString& code);
QString LanguageCode(TLanguage language);

// The language kept in appDir's "Window.ini"; Chinese when there is none.
TLanguage LoadLanguageSetting(const QString& appDir);
// Keeps language for the next start; false when the file cannot be written.
bool SaveLanguageSetting(const QString& appDir, TLanguage language);

// Installs the translators of language into app, replacing those of an
// earlier call: Qt's own Chinese texts (standard dialogs) for Chinese, the
// editor's English translation for English. False when the translation file
// could not be loaded.
bool InstallLanguage(QApplication& app, TLanguage language);
// The language of the last InstallLanguage; Chinese before any.
TLanguage CurrentLanguage();

// The entry "语言 / Language" (named in both languages, so that it is found
// whatever the window shows) with "中文" and "English": the choice is saved
// for the next start, which questions says.
QAction* CreateLanguageMenu(QWidget* owner, const QString& appDir, IQuestions& questions);

}  // namespace ombrelia::app
