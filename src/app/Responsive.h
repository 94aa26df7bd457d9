// Keeps the window alive inside long loops on the main thread: lets Qt
// process pending events, at most every few milliseconds, so that a loop over
// a hundred thousand images spends its time on the images.
#pragma once

namespace ombrelia::app {

// Processes pending events when some time has passed since the last call
// that did (always when force).
void KeepResponsive(bool force = false);

}  // namespace ombrelia::app
