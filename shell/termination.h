#pragma once

namespace krx {

// SIGTERM, SIGINT and SIGHUP end the program at any point: through the main
// loop once it runs, so the main window is destroyed as at a normal exit and
// the settings are saved; before it (start-up dialogs) by closing every
// dialog as if cancelled. A dialog opened after such a signal closes at once.
void QuitOnTerminationSignals();
// Whether one of those signals has arrived.
bool TerminationRequested();
// How many of them have been handled (each one is, not only the first).
int TerminationSignalsHandled();

// A file-size limit must make a write fail (EFBIG) and be reported, not kill
// the program in the middle of a save.
void IgnoreFileSizeSignal();

}  // namespace krx
