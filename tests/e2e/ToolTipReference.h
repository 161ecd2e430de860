#pragma once

namespace gravlok::e2e {

// The command-line switch under which the test program shows a reference tooltip instead of
// running tests: `--show-tool-tip TEXT`.
inline constexpr const char* ShowToolTipSwitch = "--show-tool-tip";

// Shows the toolkit's standard tooltip with the text (UTF-8) and runs until it is ended: the
// picture the program's own tooltip must match.
int ShowToolTip(int argc, char** argv);

}  // namespace gravlok::e2e
