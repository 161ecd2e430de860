#pragma once

#include <QIcon>

namespace gravlok {

// The program's icon at every size it is drawn in, built into the program so the window has it
// wherever the program runs from; the same pictures are installed into the desktop's icon theme.
QIcon AppIcon();

}  // namespace gravlok
