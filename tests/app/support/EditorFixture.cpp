/*
 * Sets up and tears down the main-window fixture and offers UTF-8 text-file helpers. The
 * constructor builds the window over the fixture's state and questions and gives it a dialog set
 * and a URL opener. It records the start-up timer's state and then stops that timer. Last, it
 * shows the window and waits until it is exposed.
 */
#include "app/support/EditorFixture.h"

#include <QFile>
#include <QTest>

#include "app/AppHome.h"
#include "app/Application.h"
#include "app/LogFile.h"
#include "app/commands/Commands.h"

namespace ombrelia::app::test {

namespace {
// The trailing '/' lets HomeFile append a bare file name.
QString WithSeparator(const std::filesystem::path& path) { return FromNativePath(path.string()) + QLatin1Char('/'); }
}  // namespace

EditorFixture::EditorFixture() : state(WithSeparator(home.Path())) {
  InitResources();
  window = std::make_unique<TfrmMain>(state, &questions);
  window->SetDialogSet(CreateDialogSet(window.get()));
  // The opener reports success without opening anything, so no browser starts.
  window->SetUrlOpener([](const QString&) { return true; });
  // Activity and interval are read before stop(), so tests can still check how the window set the
  // timer up.
  startTimerWasActive = window->StartTimer().isActive();
  startTimerInterval = window->StartTimer().interval();
  window->StartTimer().stop();
  window->show();
  (void)QTest::qWaitForWindowExposed(window.get());
}

EditorFixture::~EditorFixture() {
  state.SetBusy(false);
  window.reset();
  // Empties the log secrets so a later test does not start with this one's.
  SetLogSecrets({});
}

QString EditorFixture::Home() const { return state.g_sAppDir; }

QString EditorFixture::LibraryFolder() const { return FromNativePath(libraries.Path().string()); }

QString WriteTextFile(const QString& path, const QString& text) {
  QFile file(path);
  // A file that cannot be opened is not written, and its path is still returned.
  if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
  return path;
}

QString ReadTextFile(const QString& path) {
  QFile file(path);
  // An unreadable file reads as an empty string, the same as an empty file.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace ombrelia::app::test
