#pragma once

#include <QImage>
#include <QRect>

#include "XSession.h"

struct xcb_connection_t;

namespace gravlok::e2e {

// Reads what the session's screen shows straight from the X server, in a few milliseconds
// where a screenshot tool takes most of a second: for timing when something appears.
class ScreenGrab {
  public:
    // Throws std::runtime_error when the display cannot be reached.
    explicit ScreenGrab(const XSession& session);
    ~ScreenGrab();
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // The area of the screen; throws std::runtime_error when the server gives no picture.
    QImage Grab(const QRect& area) const;

  private:
    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
};

}  // namespace gravlok::e2e
