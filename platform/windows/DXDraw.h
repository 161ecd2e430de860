#pragma once

#include <QFlags>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ColorTable.h"
#include "DisplayMode.h"
#include "DisplayModeSource.h"
#include "PixelFormat.h"
#include "Surface.h"

namespace gravlok {

// doFullScreen switches between window and full screen; no other option does anything here.
enum DXDrawOption : unsigned {
    doFullScreen = 1u << 0,
};
Q_DECLARE_FLAGS(DXDrawOptions, DXDrawOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(DXDrawOptions)

// The display component: a widget with a back surface to compose frames on and Flip() to show
// them. The surface always stores 32 bits a pixel; the display's pixel format (the desktop's
// depth, or the full-screen mode's) is what pictures are prepared for before they are drawn on
// it, so that they show as they would on such a screen. In a window the surface follows the widget
// (AutoSize) from its top-left corner, no larger than the largest screen, or has the size set and
// is shown centred; with doFullScreen, Initialize() emulates a display mode: it takes the screen
// for its window (the window itself goes full screen, see DXForm; the screen's real resolution is
// never changed) and the surface, the size the display area would have in that mode, is shown at
// the largest whole scale that fits, centred on black. Pixels are never smoothed, also on
// high-density screens.
class DXDraw : public QWidget {
    Q_OBJECT

  public:
    explicit DXDraw(QWidget* parent = nullptr);

    DXDrawOptions Options() const { return options_; }
    // Takes effect at the next Initialize().
    void SetOptions(DXDrawOptions options) { options_ = options; }

    // The full-screen display mode asked for, and what may change when the screen lacks it.
    DisplayMode& Display() { return display_; }
    const DisplayMode& Display() const { return display_; }
    DisplayModeFallback& DisplayFallback() { return fallback_; }
    const DisplayModeFallback& DisplayFallback() const { return fallback_; }

    // Initialise once, right after the widget's window is first shown. An error then reaches
    // the event loop (and so the application's error box) from a queued call.
    bool AutoInitialize() const { return autoInitialize_; }
    void SetAutoInitialize(bool value) { autoInitialize_ = value; }
    // In a window, the surface takes the widget's size (at most the largest screen's); otherwise
    // SurfaceWidth × SurfaceHeight.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value) { autoSize_ = value; }
    void SetSurfaceWidth(int width) { surfaceSize_.setWidth(width); }
    void SetSurfaceHeight(int height) { surfaceSize_.setHeight(height); }
    // In a window, a surface of the size set (AutoSize off) is shown at the largest whole scale
    // that fits the widget, centred on black, as in full screen; otherwise at scale 1, centred.
    bool ScaleToFit() const { return scaleToFit_; }
    void SetScaleToFit(bool value);

    // Finalises first if initialised, makes the surface (black), then runs OnInitialize. With
    // doFullScreen it first picks the display mode; when none fits it finalises and throws
    // DisplayError "Display mode cannot be changed (WxH Bbit)" with the requested numbers. A chosen
    // fallback mode replaces the Display settings.
    void Initialize();
    // Runs OnFinalize, drops the surfaces and, after full screen, gives the screen back. Does
    // nothing when not initialised.
    void Finalize();
    bool Initialized() const { return initialized_; }
    // False while not initialised, while initialising or finalising, or without a surface.
    bool CanDraw() const;

    // The back surface (null while not initialised).
    gravlok::Surface& Surface() { return surface_; }
    // The display's pixel format, which what is drawn on the surface is prepared for.
    PixelFormat SurfacePixelFormat() const { return format_; }
    // Shows the back surface: the widget paints the surface itself from now on, so it is not
    // drawn on again until the next frame is composed. Does nothing when CanDraw() is false.
    void Flip();
    // The same for a frame made from `frameInputs` (bytes that tell frames apart, such as what
    // the picture was composed from): a frame whose inputs are those of the frame on screen is
    // the same picture and is not painted again.
    void Flip(std::span<const std::uint8_t> frameInputs);
    // A copy of the picture the widget shows (before scaling); null until a Flip() since the
    // display initialised.
    QImage PresentedFrame() const;
    // The whole-number scale the picture is shown at (1 in a window).
    int PresentationScale() const;
    // Where the picture's pixels are in the widget: picture coordinates to the widget's, and
    // back. The one place that knows the picture's place and scale.
    QTransform PictureToWidget() const;
    QTransform WidgetToPicture() const;
    // The same mapping for a picture of `picture`'s size in a display widget of `widget`'s: in
    // a window at scale 1, from the top-left corner when the surface follows the widget and
    // centred otherwise; in full screen, or `fitted` to the widget, at the largest whole scale
    // that fits (at least 1), centred. For those who see the widget from outside, as the
    // desktop tests do.
    static QTransform Placement(QSize widget, QSize picture, bool fitted, bool fromTopLeft);

    // Filled as the viewer is created; no mode here has a palette, so nothing reads them.
    ColorTableEntries& ColorTable() { return colorTable_; }
    ColorTableEntries& DefaultColorTable() { return defaultColorTable_; }

    // Where full-screen modes and the desktop depth come from (the widget's screen by default).
    void SetDisplayModeSource(std::shared_ptr<DisplayModeSource> source);

  signals:
    // At the end of Initialize(), once the display can draw.
    void OnInitialize();
    // At the start of Finalize(), while the surfaces are still there.
    void OnFinalize();
    // A left-button double-click on the widget, once the button is up again.
    void OnDblClick();
    // The display took the screen for its window (true, before its surface is made) or gave it
    // back (false, once its surfaces are gone).
    void FullScreenChanged(bool fullScreen);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    DisplayMode FullScreenMode() const;
    QSize FullScreenSurfaceSize(const DisplayMode& mode) const;
    QSize WindowedSurfaceSize() const;
    PixelFormat WindowedPixelFormat() const;
    void MakeSurface(QSize size, PixelFormat format);
    void Present();
    QRect PresentationRect() const;
    // Shown at the largest whole scale that fits: in full screen, or in a window that asks.
    bool Fitted() const { return fullScreenActive_ || (scaleToFit_ && !autoSize_); }
    // Paints the part `area` (in scaled picture coordinates) of the picture at `origin`, scaled.
    void DrawScaled(QPainter& painter, QPoint origin, const QRect& area, int scale);

    DXDrawOptions options_;
    DisplayMode display_{640, 480, 16};
    DisplayModeFallback fallback_;
    bool autoInitialize_ = false;
    bool autoSize_ = true;
    bool scaleToFit_ = false;
    QSize surfaceSize_{640, 480};

    bool initialized_ = false;
    bool initializing_ = false;
    bool finalizing_ = false;
    bool autoInitializeDone_ = false;
    bool fullScreenActive_ = false;
    bool doubleClicking_ = false;  // a double-click's button is still down

    gravlok::Surface surface_;
    PixelFormat format_ = PixelFormat::Xrgb8888;
    bool presented_ = false;
    std::vector<std::uint8_t> shownInputs_;  // of the frame on screen; empty when not known
    QImage band_;  // a few scaled rows on their way to the screen in full screen
    ColorTableEntries colorTable_{};
    ColorTableEntries defaultColorTable_{};
    std::shared_ptr<DisplayModeSource> modeSource_;
};

}  // namespace gravlok
