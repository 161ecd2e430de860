/*
 * Connects over xcb to the X display named by the session's DISPLAY and keeps the first screen's
 * root window. Grab then reads a Z-pixmap of an area of the screen and copies its bytes into an
 * RGB32 image.
 */
#include "ScreenGrab.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace gravlok::e2e {

ScreenGrab::ScreenGrab(const XSession& session) {
    const QByteArray display = session.Environment().value("DISPLAY").toLocal8Bit();
    // xcb_connect returns a connection object even on failure, which is why the error is checked
    // and the connection is still disconnected.
    connection_ = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot reach the X display " + display.toStdString());
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

ScreenGrab::~ScreenGrab() {
    xcb_disconnect(connection_);
}

QImage ScreenGrab::Grab(const QRect& area) const {
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0U);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection_, cookie, nullptr), &std::free);
    // The test server's 24-bit true colour comes as 32 bits a pixel, blue first.
    const int bytes = reply ? xcb_get_image_data_length(reply.get()) : 0;
    // Requiring exactly width×height×4 bytes keeps the memcpy within both buffers, and RGB32 rows
    // of 4×width bytes carry no padding.
    if (!reply || reply->depth != 24 || bytes != area.width() * area.height() * 4) {
        throw std::runtime_error("the X server gave no picture of the screen");
    }
    QImage picture(area.size(), QImage::Format_RGB32);
    std::memcpy(picture.bits(), xcb_get_image_data(reply.get()), static_cast<std::size_t>(bytes));
    return picture;
}

}  // namespace gravlok::e2e
