#pragma once

namespace gravlok::e2e {

// The command-line switch under which the test program draws reference frames instead of
// running tests: `--draw-frames MAP OUTDIR RATE...`.
inline constexpr const char* DrawFramesSwitch = "--draw-frames";

// Reads the map file into a fresh grid and writes, for each frame rate, the viewer's whole
// frame (the tiles, "Fps: RATE" and "Map: " with the file's name) to OUTDIR/RATE.png, drawn by
// the viewer's own frame code. Returns 1 with a message on standard error when it cannot.
int DrawFrames(int argc, char** argv);

}  // namespace gravlok::e2e
