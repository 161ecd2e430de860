#pragma once

namespace gravlok::e2e {

// The command-line switch under which the test program plays a file manager instead of running
// tests: `--drag-source URI-LIST X Y`. It shows a small window at X, Y of the screen; a press on
// it starts dragging the URI list's bytes as they are (text/uri-list, as file managers drag
// files). It runs until it is stopped.
inline constexpr const char* DragSourceSwitch = "--drag-source";
inline constexpr const char* DragSourceCaption = "drag source";
inline constexpr int DragSourceSize = 120;

int RunDragSource(int argc, char** argv);

}  // namespace gravlok::e2e
