#pragma once

namespace gravlok {

// Why the program could not open a window, in one line, or nullptr when the window system
// looks reachable. Checked before the application object exists, since Qt aborts the process
// when it cannot reach its display.
const char* DisplayProblem();

}  // namespace gravlok
