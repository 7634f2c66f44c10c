#pragma once

namespace krx {

// SIGTERM, SIGINT and SIGHUP end the program through its event loop, so the
// main window is destroyed as at a normal exit and the settings are saved.
void QuitOnTerminationSignals();

}  // namespace krx
