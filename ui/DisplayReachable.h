#pragma once

namespace gravlok {

// Why the program could not open a window, in one line, or nullptr when a window system Qt will
// try looks reachable (an X display, a Wayland compositor; other platforms are left to Qt).
// Checked before the application object exists, since Qt aborts the process when it cannot
// reach its display.
const char* DisplayProblem();

}  // namespace gravlok
