/*
 * Builds the command-test harness and the helpers that tests call around it. The constructor wires
 * the program folder, editor state, view, dialog set and command context together, and it depends
 * on the order the fields are declared in. Open makes a fixture library the window's library.
 * WritePicture makes a picture file with seeded pixels. WaitForWork and AnswerMessageBox both work
 * through the Qt event loop, so AnswerMessageBox has to be called before the action that shows the
 * box.
 */
#include "app/support/CommandHarness.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>

#include "app/LogFile.h"

#include "pictures/ImageFormat.h"
#include "support/TestLibraries.h"

namespace ombrelia::app::test {

// Fields are built in declaration order: appDir exists before state takes its path plus '/',
// dialogs hang under the view's dialog parent, and context binds references to all of them last.
CommandHarness::CommandHarness()
    : state(QString::fromStdString(appDir.Path().string()) + QLatin1Char('/')),
      view(state),
      dialogs(CreateDialogSet(view.DialogParent())),
      context{state, questions, view, *dialogs} {
  SetLogFolder(state.g_sAppDir);  // failures are logged in the test's own folder
}

CommandHarness::~CommandHarness() = default;

void CommandHarness::Open(const std::string& path) {
  // Closing the current document first lets the opened library take the place of the one opened
  // before.
  if (TDocument* document = state.Document()) state.Documents().Close(*document);
  state.Documents().Open(ombrelia::test::OpenTestLibrary(path), QString::fromStdString(path));
}

std::string WritePicture(const std::filesystem::path& path, int width, int height, int bitCount, uint32_t seed) {
  TDIB picture(width, height, bitCount);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The size_t casts keep the offset product out of int arithmetic on wide rows.
      uint8_t* pixel = picture.ScanLine(y) + size_t(x) * size_t(picture.BytesPerPixel());
      // The modulo gives 0..249, so each byte is 1..250 and never 0. For seed 1 at x=0, y=0, b=0
      // the byte is 1 + 37 % 250 = 38.
      for (int b = 0; b < picture.BytesPerPixel(); ++b) pixel[b] = uint8_t(1 + (seed * 37 + x * 5 + y * 3 + b) % 250);
    }
  std::filesystem::create_directories(path.parent_path());
  // Throwing makes a test fail at the write rather than later, at a missing file.
  if (!SaveImageFile(path, picture, ifAuto)) throw std::runtime_error("cannot write " + path.string());
  return path.string();
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

bool WaitForWork(TCommandDialog& dialog, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (dialog.Working() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Working() is checked once more, so the result is true only when the job really ended before
  // the deadline.
  return !dialog.Working();
}

void AnswerMessageBox(QString* text) {
  WhenShown<QMessageBox>([text](QMessageBox& box) {
    // The text is read before the click, while the box is still shown.
    if (text) *text = box.text();
    box.button(QMessageBox::Ok)->click();
  });
}

}  // namespace ombrelia::app::test
