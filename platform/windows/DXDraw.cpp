#include "DXDraw.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <utility>

#include "DisplayError.h"
#include "ImageView.h"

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

// A mode of 24 bits keeps the eight bits of each component that 32 bits keep: its pictures show
// as in 32 bits.
PixelFormat FullScreenPixelFormat(int bitCount) {
    return bitCount == 24 ? PixelFormat::Xrgb8888 : *PixelFormatOfBitCount(bitCount);
}

// One row of `count` pixels, each repeated `scale` times; the usual scales as constants, so the
// repeats unroll.
template <int Scale>
void ScaleRow(const QRgb* in, QRgb* out, int count, int /*scale*/) {
    for (int column = 0; column < count; ++column, out += Scale) {
        for (int copy = 0; copy < Scale; ++copy) {
            out[copy] = in[column];
        }
    }
}

void ScaleRowBy(const QRgb* in, QRgb* out, int count, int scale) {
    for (int column = 0; column < count; ++column, out += scale) {
        std::fill_n(out, scale, in[column]);
    }
}

using RowScaler = void (*)(const QRgb* in, QRgb* out, int count, int scale);

RowScaler RowScalerFor(int scale) {
    switch (scale) {
        case 2:
            return ScaleRow<2>;
        case 3:
            return ScaleRow<3>;
        case 4:
            return ScaleRow<4>;
        default:
            return ScaleRowBy;
    }
}

// Writes the part `from` of the 32-bit `source` into `band` from its top-left corner, each pixel
// as a square of scale × scale.
void ScaleInto(const QImage& source, const QRect& from, int scale, QImage& band) {
    const RowScaler scaleRow = RowScalerFor(scale);
    const auto rowBytes = static_cast<std::size_t>(from.width()) * scale * sizeof(QRgb);
    for (int row = 0; row < from.height(); ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(from.top() + row));
        auto* out = reinterpret_cast<QRgb*>(band.scanLine(row * scale));
        scaleRow(in + from.left(), out, from.width(), scale);
        for (int copy = 1; copy < scale; ++copy) {
            std::memcpy(band.scanLine(row * scale + copy), out, rowBytes);
        }
    }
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
    const DisplayMode& requested = display_;
    std::vector<DisplayMode> offered = modeSource_->Modes(*this);
    // Only modes a surface can be made in.
    std::erase_if(offered,
                  [](const DisplayMode& mode) { return !PixelFormatOfBitCount(mode.BitCount); });
    const std::optional<DisplayMode> chosen = ChooseDisplayMode(requested, fallback_, offered);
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
    surface_ = gravlok::Surface(size.width(), size.height());
    format_ = format;
    presented_ = false;
    shownInputs_.clear();
}

void DXDraw::Initialize() {
    Finalize();
    initializing_ = true;
    try {
        if (options_.testFlag(doFullScreen)) {
            const DisplayMode mode = FullScreenMode();
            display_ = mode;
            const QSize surfaceSize = FullScreenSurfaceSize(mode);
            fullScreenActive_ = true;
            emit FullScreenChanged(true);
            MakeSurface(surfaceSize, FullScreenPixelFormat(mode.BitCount));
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
            display.presented_ = false;
            display.shownInputs_.clear();
            display.band_ = QImage();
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
    shownInputs_.clear();
    Present();
}

void DXDraw::Flip(std::span<const std::uint8_t> frameInputs) {
    if (!CanDraw()) {
        return;
    }
    // The same inputs make the same picture: what the screen shows is still right. Comparing a
    // few kilobytes of inputs costs far less than comparing the frame's pixels.
    if (presented_ && !shownInputs_.empty() &&
        std::equal(shownInputs_.begin(), shownInputs_.end(), frameInputs.begin(),
                   frameInputs.end())) {
        return;
    }
    shownInputs_.assign(frameInputs.begin(), frameInputs.end());
    Present();
}

void DXDraw::Present() {
    presented_ = true;
    update(PresentationRect());
}

QImage DXDraw::PresentedFrame() const {
    return presented_ ? surface_.Image() : QImage();
}

QTransform DXDraw::Placement(QSize widget, QSize picture, bool fitted, bool fromTopLeft) {
    if (picture.isEmpty()) {
        return {};
    }
    const int scale = fitted ? std::max(1, std::min(widget.width() / picture.width(),
                                                    widget.height() / picture.height()))
                             : 1;
    const QSize shown = picture * scale;
    const QPoint origin = fromTopLeft && !fitted ? QPoint(0, 0)
                                                 : QPoint((widget.width() - shown.width()) / 2,
                                                          (widget.height() - shown.height()) / 2);
    return QTransform::fromTranslate(origin.x(), origin.y()).scale(scale, scale);
}

void DXDraw::SetScaleToFit(bool value) {
    scaleToFit_ = value;
    update();
}

QTransform DXDraw::PictureToWidget() const {
    // The surface follows the widget from its top-left corner, also where it stops at the
    // largest screen.
    return Placement(size(), QSize(surface_.Width(), surface_.Height()), Fitted(), autoSize_);
}

QTransform DXDraw::WidgetToPicture() const {
    return PictureToWidget().inverted();
}

int DXDraw::PresentationScale() const {
    return std::max(1, static_cast<int>(PictureToWidget().m11()));
}

QRect DXDraw::PresentationRect() const {
    return PictureToWidget().mapRect(QRect(0, 0, surface_.Width(), surface_.Height()));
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
        WindowedSurfaceSize() != QSize(surface_.Width(), surface_.Height())) {
        // The picture shown so far stays where it still fits until the next frame.
        const bool presented = presented_;
        gravlok::Surface before = std::move(surface_);
        MakeSurface(WindowedSurfaceSize(), format_);
        surface_.Pixels().Draw(before.Pixels(), 0, 0);
        presented_ = presented;
    }
}

void DXDraw::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect picture = presented_ ? PresentationRect() : QRect();
    const QColor around = Fitted() ? QColor(Qt::black) : palette().color(backgroundRole());
    for (const QRect& part : event->region().subtracted(picture)) {
        painter.fillRect(part, around);
    }
    const QRect shown = event->region().boundingRect() & picture;
    if (shown.isEmpty()) {
        return;
    }
    // Whole-pixel scaling only, never smoothed, also for the device pixel ratio.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int scale = PresentationScale();
    if (scale == 1) {
        painter.drawImage(shown.topLeft(), ImageView(std::as_const(surface_).Pixels()),
                          shown.translated(-picture.topLeft()));
    } else {
        DrawScaled(painter, picture.topLeft(), shown.translated(-picture.topLeft()), scale);
    }
}

void DXDraw::DrawScaled(QPainter& painter, QPoint origin, const QRect& area, int scale) {
    // A band of rows at a time: QPainter's own scaling is many times slower than a copy, and a
    // buffer the size of the scaled picture would cost a screen's worth of memory.
    constexpr int BandRows = 16;
    const QRect source(QPoint(area.left() / scale, area.top() / scale),
                       QPoint(area.right() / scale, area.bottom() / scale));
    const QImage picture = ImageView(std::as_const(surface_).Pixels());
    const QSize bandSize(picture.width() * scale, BandRows * scale);
    if (band_.width() < bandSize.width() || band_.height() < bandSize.height()) {
        band_ = QImage(bandSize, QImage::Format_RGB32);
    }
    for (int top = source.top(); top <= source.bottom(); top += BandRows) {
        const QRect rows(source.left(), top, source.width(),
                         std::min(BandRows, source.bottom() + 1 - top));
        ScaleInto(picture, rows, scale, band_);
        painter.drawImage(origin + rows.topLeft() * scale, band_,
                          QRect(QPoint(0, 0), rows.size() * scale));
    }
}

void DXDraw::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    // Only the left button double-clicks, as in the file list.
    doubleClicking_ = event->button() == Qt::LeftButton;
}

void DXDraw::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Told once the button is up, as the file list does: going full screen remakes the window,
    // and a window remade under a held button never hears of its release.
    if (doubleClicking_ && event->button() == Qt::LeftButton) {
        doubleClicking_ = false;
        emit OnDblClick();
    }
}

}  // namespace gravlok
