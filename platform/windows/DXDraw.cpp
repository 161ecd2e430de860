#include "DXDraw.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "DisplayError.h"

namespace gravlok {
namespace {

// The largest width and the largest height of the application's screens, in device-independent
// pixels; unbounded without a screen.
QSize LargestScreenSize() {
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        largest = largest.expandedTo(screen->size());
    }
    return largest.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : largest;
}

}  // namespace

DXDraw::DXDraw(QWidget* parent)
    : QWidget(parent), modeSource_(std::make_shared<ScreenDisplayModeSource>()) {
    // Every pixel is painted in paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DXDraw::SetDisplayModeSource(std::shared_ptr<DisplayModeSource> source) {
    modeSource_ = source ? std::move(source) : std::make_shared<ScreenDisplayModeSource>();
}

bool DXDraw::CanDraw() const {
    return initialized_ && !initializing_ && !finalizing_ && !surface_.IsNull();
}

DisplayMode DXDraw::FullScreenMode() const {
    const DisplayMode requested{display_.Width, display_.Height, display_.BitCount};
    std::vector<DisplayMode> offered = modeSource_->Modes(*this);
    // Only modes a surface can be made in.
    std::erase_if(offered,
                  [](const DisplayMode& mode) { return !PixelFormatOfBitCount(mode.BitCount); });
    const std::optional<DisplayMode> chosen = ChooseDisplayMode(
        requested, {display_.FixedBitCount, display_.FixedRatio, display_.FixedSize}, offered);
    if (!chosen) {
        throw DisplayError(QString::asprintf("Display mode cannot be changed (%dx%d %dbit)",
                                             requested.Width, requested.Height, requested.BitCount)
                               .toStdString());
    }
    return *chosen;
}

QSize DXDraw::FullScreenSurfaceSize(const DisplayMode& mode) const {
    // What the window places around the display area (a toolbar, say) takes its share of the
    // mode's screen, as it would on a real screen of that size.
    const QSize around = isWindow() ? QSize(0, 0) : window()->size() - size();
    return {std::max(1, mode.Width - std::max(0, around.width())),
            std::max(1, mode.Height - std::max(0, around.height()))};
}

QSize DXDraw::WindowedSurfaceSize() const {
    // No screen shows more than the largest one, so a surface that follows the widget stops
    // there: a window made larger costs no more memory or time than one that fills a screen.
    const QSize wanted = autoSize_ ? size().boundedTo(LargestScreenSize()) : surfaceSize_;
    return {std::max(1, wanted.width()), std::max(1, wanted.height())};
}

PixelFormat DXDraw::WindowedPixelFormat() const {
    // Deeper desktops store 32 bits a pixel. So do 256-colour ones: 8-bit screens are all but
    // gone and their palette is not emulated, so the tiles' near-white stays opaque there rather
    // than falling on the white key.
    const int bits = modeSource_->DesktopBitCount(*this);
    return bits == 15 || bits == 16 ? *PixelFormatOfBitCount(bits) : PixelFormat::Xrgb8888;
}

void DXDraw::MakeSurface(QSize size, PixelFormat format) {
    surface_ = gravlok::Surface(size.width(), size.height(), format);
}

void DXDraw::Initialize() {
    Finalize();
    initializing_ = true;
    try {
        if (options_.testFlag(doFullScreen)) {
            const DisplayMode mode = FullScreenMode();
            display_.Width = mode.Width;
            display_.Height = mode.Height;
            display_.BitCount = mode.BitCount;
            const QSize surfaceSize = FullScreenSurfaceSize(mode);
            fullScreenActive_ = true;
            emit FullScreenChanged(true);
            MakeSurface(surfaceSize, *PixelFormatOfBitCount(mode.BitCount));
        } else {
            MakeSurface(WindowedSurfaceSize(), WindowedPixelFormat());
        }
    } catch (...) {
        surface_ = gravlok::Surface();
        initializing_ = false;
        if (fullScreenActive_) {
            fullScreenActive_ = false;
            emit FullScreenChanged(false);
        }
        throw;
    }
    initialized_ = true;
    initializing_ = false;
    front_ = QImage();
    update();
    emit OnInitialize();
}

void DXDraw::Finalize() {
    if (!initialized_) {
        return;
    }
    finalizing_ = true;
    struct Cleanup {
        DXDraw& display;
        ~Cleanup() {
            display.surface_ = gravlok::Surface();
            display.front_ = QImage();
            display.initialized_ = false;
            display.finalizing_ = false;
            if (display.fullScreenActive_) {
                display.fullScreenActive_ = false;
                emit display.FullScreenChanged(false);
            }
            display.update();
        }
    } cleanup{*this};
    emit OnFinalize();
}

void DXDraw::Flip() {
    if (!CanDraw()) {
        return;
    }
    const QRect before = PresentationRect();
    // A copy in the format the screen paints fastest; the back surface is free for the next
    // frame at once.
    front_ = surface_.Image().convertToFormat(QImage::Format_RGB32);
    // Only the picture changes; the rest of a large window is left as it is.
    update(before | PresentationRect());
}

int DXDraw::PresentationScale() const {
    if (!fullScreenActive_ || front_.isNull()) {
        return 1;
    }
    return std::max(1, std::min(width() / front_.width(), height() / front_.height()));
}

QRect DXDraw::PresentationRect() const {
    const QSize shown = front_.size() * PresentationScale();
    if (autoSize_ && !fullScreenActive_) {
        // The surface follows the widget from its top-left corner, also where it stops at the
        // largest screen.
        return {QPoint(0, 0), shown};
    }
    return {QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void DXDraw::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (autoInitialize_ && !autoInitializeDone_) {
        autoInitializeDone_ = true;
        // Queued, so that an error reaches the event loop's error box once the window is up.
        QTimer::singleShot(0, this, [this] { Initialize(); });
    }
}

void DXDraw::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (initialized_ && !initializing_ && autoSize_ && !fullScreenActive_ &&
        WindowedSurfaceSize() != surface_.Rect().size()) {
        MakeSurface(WindowedSurfaceSize(), surface_.Format());
    }
}

void DXDraw::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect picture = front_.isNull() ? QRect() : PresentationRect();
    const QColor around = fullScreenActive_ ? QColor(Qt::black) : palette().color(backgroundRole());
    for (const QRect& part : event->region().subtracted(picture)) {
        painter.fillRect(part, around);
    }
    if (!front_.isNull()) {
        // Whole-pixel scaling only, never smoothed, also for the device pixel ratio.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(picture, front_);
    }
}

void DXDraw::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    // Only the left button double-clicks, as in the file list.
    if (event->button() == Qt::LeftButton) {
        emit OnDblClick();
    }
}

}  // namespace gravlok
