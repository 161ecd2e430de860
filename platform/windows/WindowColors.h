#pragma once

#include <QColor>

namespace gravlok {

// The window colours the program's windows are defined with, as the classic desktop scheme
// shows them.
inline const QColor clBtnFace{212, 208, 200};
inline const QColor clBtnShadow{128, 128, 128};
inline const QColor clYellow{255, 255, 0};

}  // namespace gravlok
