#pragma once

namespace gravlok::e2e {

// The command-line switch under which the test program shows a reference error box instead of
// running tests: `--show-error-box CAPTION TEXT`.
inline constexpr const char* ShowErrorBoxSwitch = "--show-error-box";

// Shows the toolkit's standard error box (error icon, the text, one OK button) with the caption
// and waits until it is closed: the picture the program's own error box must match.
int ShowErrorBox(int argc, char** argv);

}  // namespace gravlok::e2e
