#pragma once

#include <QFlags>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ColorTable.h"
#include "DisplayMode.h"
#include "DisplayModeSource.h"
#include "PixelFormat.h"
#include "Surface.h"

namespace gravlok {

enum DXDrawOption : unsigned {
    doFullScreen = 1u << 0,
    doNoWindowChange = 1u << 1,
    doAllowReboot = 1u << 2,
    doWaitVBlank = 1u << 3,
    doAllowPalette256 = 1u << 4,
    doSystemMemory = 1u << 5,
    doStretch = 1u << 6,
    doCenter = 1u << 7,
    doFlip = 1u << 8,
    do3D = 1u << 9,
    doDirectX7Mode = 1u << 10,
    doRetainedMode = 1u << 11,
    doHardware = 1u << 12,
    doSelectDriver = 1u << 13,
    doZBuffer = 1u << 14,
};
Q_DECLARE_FLAGS(DXDrawOptions, DXDrawOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(DXDrawOptions)

// The options that mean something only with do3D; SetOptions drops them without it.
inline constexpr unsigned DXDraw3DOnlyOptions =
    doDirectX7Mode | doRetainedMode | doHardware | doSelectDriver | doZBuffer;

// The full-screen display mode asked for, and what may change when the screen lacks it.
struct DXDrawDisplay {
    int Width = 640;
    int Height = 480;
    int BitCount = 16;
    bool FixedBitCount = true;
    bool FixedRatio = true;
    bool FixedSize = false;
};

// The display component: a widget with a back surface to compose frames on and Flip() to show
// them. In a window the surface follows the widget (AutoSize) from its top-left corner, no
// larger than the largest screen, or has the size set and is shown centred; with
// doFullScreen, Initialize() emulates a display mode: the top-level window goes full screen
// (the screen's real resolution is never changed) and the surface, the size the display area
// would have in that mode, is shown at the largest whole scale that fits, centred on black.
// Pixels are never smoothed, also on high-density screens.
//
// Events are plain function members: OnInitialize runs at the end of Initialize(), OnFinalize
// at the start of Finalize(), OnDblClick on a left-button double-click on the widget.
class DXDraw : public QWidget {
    Q_OBJECT

  public:
    explicit DXDraw(QWidget* parent = nullptr);

    DXDrawOptions Options() const { return options_; }
    // Takes the options, less the 3D-only ones when do3D is not among them. Takes effect at the
    // next Initialize().
    void SetOptions(DXDrawOptions options);

    DXDrawDisplay& Display() { return display_; }
    const DXDrawDisplay& Display() const { return display_; }

    // Initialise once, right after the widget's window is first shown. An error then reaches
    // the event loop (and so the application's error box) from a queued call.
    bool AutoInitialize() const { return autoInitialize_; }
    void SetAutoInitialize(bool value) { autoInitialize_ = value; }
    // In a window, the surface takes the widget's size (at most the largest screen's); otherwise
    // SurfaceWidth × SurfaceHeight.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value) { autoSize_ = value; }
    int SurfaceWidth() const { return surfaceSize_.width(); }
    int SurfaceHeight() const { return surfaceSize_.height(); }
    void SetSurfaceWidth(int width) { surfaceSize_.setWidth(width); }
    void SetSurfaceHeight(int height) { surfaceSize_.setHeight(height); }

    // Finalises first if initialised, makes the surface (black), then runs OnInitialize. With
    // doFullScreen it first picks the display mode; when none fits it finalises and throws
    // DisplayError "Display mode cannot be changed (WxH Bbit)" with the requested numbers. A chosen
    // fallback mode replaces the Display settings.
    void Initialize();
    // Runs OnFinalize, drops the surfaces and, after full screen, returns the window to normal.
    // Does nothing when not initialised.
    void Finalize();
    bool Initialized() const { return initialized_; }
    // False while not initialised, while initialising or finalising, or without a surface.
    bool CanDraw() const;

    // The back surface (null while not initialised).
    gravlok::Surface& Surface() { return surface_; }
    PixelFormat SurfacePixelFormat() const { return surface_.Format(); }
    // Shows the back surface: the widget repaints the rows that differ from the picture shown,
    // and nothing for the same picture. Does nothing when CanDraw() is false.
    void Flip();
    // The picture the last Flip() showed, as the widget paints it (before scaling).
    const QImage& PresentedFrame() const { return front_; }
    // The whole-number scale the picture is shown at (1 in a window).
    int PresentationScale() const;

    // Used in 256-colour modes; kept for the definitions that fill them.
    ColorTableEntries& ColorTable() { return colorTable_; }
    ColorTableEntries& DefaultColorTable() { return defaultColorTable_; }

    // Where full-screen modes and the desktop depth come from (the widget's screen by default).
    void SetDisplayModeSource(std::shared_ptr<DisplayModeSource> source);

    std::function<void()> OnInitialize;
    std::function<void()> OnFinalize;
    std::function<void()> OnDblClick;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    DisplayMode FullScreenMode() const;
    QSize FullScreenSurfaceSize(const DisplayMode& mode) const;
    QSize WindowedSurfaceSize() const;
    PixelFormat WindowedPixelFormat() const;
    void MakeSurface(QSize size, PixelFormat format);
    QRect PresentationRect() const;
    // Paints the part `area` (in scaled picture coordinates) of the picture at `origin`, scaled.
    void DrawScaled(QPainter& painter, QPoint origin, const QRect& area, int scale);

    DXDrawOptions options_;
    DXDrawDisplay display_;
    bool autoInitialize_ = false;
    bool autoSize_ = true;
    QSize surfaceSize_{640, 480};

    bool initialized_ = false;
    bool initializing_ = false;
    bool finalizing_ = false;
    bool autoInitializeDone_ = false;
    bool fullScreenActive_ = false;

    gravlok::Surface surface_;
    QImage front_;
    QImage band_;  // a few scaled rows on their way to the screen in full screen
    ColorTableEntries colorTable_{};
    ColorTableEntries defaultColorTable_{};
    std::shared_ptr<DisplayModeSource> modeSource_;
};

}  // namespace gravlok
