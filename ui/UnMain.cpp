#include "UnMain.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMimeData>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "Application.h"
#include "CellDescription.h"
#include "ConnectHandler.h"
#include "FindingMarks.h"
#include "Frame.h"
#include "FrameOverlay.h"
#include "GridLines.h"
#include "IoError.h"
#include "KeyBinding.h"
#include "MapReader.h"
#include "TileCodes.h"
#include "Tileset.h"
#include "UnBrowser.h"
#include "WindowColors.h"
#include "WindowFont.h"

TForm1* Form1 = nullptr;

namespace {

using namespace gravlok;

const QString InitialCaption = QStringLiteral("Form1");
const QString PausedSuffix = QStringLiteral(" [ Paused ]");
constexpr int WindowFontPoints = 8;
constexpr int ToolBarFontPoints = 12;
constexpr int ViewerClientWidth = 640;
constexpr int ViewerClientHeight = 480;
constexpr int WindowLeft = 325;
constexpr int WindowTop = 212;
constexpr int ToolBarHeight = 30;
constexpr int ButtonWidth = 94;
constexpr int ButtonHeight = 28;
constexpr int SeparatorWidth = 8;
constexpr int DisplayHeight = 450;
constexpr int FrameIntervalMs = 200;

QToolButton* AddButton(QToolBar& toolBar, const QString& caption) {
    auto* button = new QToolButton(&toolBar);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    toolBar.addWidget(button);
    return button;
}

QWidget* AddSeparator(QToolBar& toolBar) {
    auto* separator = new QFrame(&toolBar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedSize(SeparatorWidth, ButtonHeight);
    toolBar.addWidget(separator);
    return separator;
}

// The viewer's keys, one row each, tried in this order; each row is tested on its own, and
// every key, matched or not, then reads the map again (FormKeyDown).
constexpr ModifierRule CtrlAlone{.Held = Qt::ControlModifier,
                                 .NotHeld = Qt::AltModifier | Qt::ShiftModifier};
constexpr ModifierRule CtrlWithoutAlt{.Held = Qt::ControlModifier, .NotHeld = Qt::AltModifier};

const KeyBinding<TForm1> ViewerKeys[] = {
    {Qt::Key_Escape, AnyModifiers, &TForm1::close},
    // Alt+Enter whatever else is held; Enter alone only reads the map again.
    {Qt::Key_Return, {.Held = Qt::AltModifier}, &TForm1::ToggleFullScreen},
    {Qt::Key_Enter, {.Held = Qt::AltModifier}, &TForm1::ToggleFullScreen},  // on the keypad
    {Qt::Key_PageUp, AnyModifiers, &TForm1::SelectPreviousMap},
    {Qt::Key_PageDown, AnyModifiers, &TForm1::SelectNextMap},
    {Qt::Key_C,
     {.Held = Qt::ControlModifier, .NotHeld = Qt::AltModifier | Qt::ShiftModifier},
     &TForm1::CopyPicture},
    {Qt::Key_C,
     {.Held = Qt::ControlModifier | Qt::ShiftModifier, .NotHeld = Qt::AltModifier},
     &TForm1::CopyCodes},
    {Qt::Key_F1, AnyModifiers, &TForm1::ShowLegend},
    {Qt::Key_L, CtrlAlone, &TForm1::ToggleMarks},
    {Qt::Key_G, CtrlAlone, &TForm1::ToggleGrid},
    // Ctrl+Plus as users press it: Shift and "=", "=" alone, or "+" on its own key or the keypad.
    {Qt::Key_Plus, CtrlWithoutAlt, &TForm1::ZoomIn},
    {Qt::Key_Equal, CtrlWithoutAlt, &TForm1::ZoomIn},
    {Qt::Key_Minus, CtrlWithoutAlt, &TForm1::ZoomOut},
    {Qt::Key_0, CtrlAlone, &TForm1::ZoomToOne},
};

}  // namespace

TForm1::TForm1() {
    setWindowTitle(InitialCaption);
    SetBorderIcons(BorderIcon::biSystemMenu | BorderIcon::biMinimize);
    SetBorderStyle(BorderStyle::bsSingle);
    SetClientSize(ViewerClientWidth, ViewerClientHeight);
    SetPosition(WindowLeft, WindowTop);
    SetColor(clBtnFace);
    setFont(QFont(WindowFontFamily, WindowFontPoints));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolBar();
    layout->addWidget(ToolBar1);
    CreateDisplay();
    layout->addWidget(DXDraw, 1);
    LoadTileset(im10);
    CreateTimer();

    ConnectHandler(this, &TForm1::OnKeyDown, this, &TForm1::FormKeyDown);
    ConnectHandler(this, &TForm1::OnClose, this, &TForm1::FormClose);
    ConnectHandler(&mapWatch_, &ChangeWatch::Changed, this, &TForm1::ReloadQuietly);
    ConnectHandler(&keyReload_, &KeyReload::Due, this, &TForm1::LoadMapDue);
    mapWatch_.SetStampCheck(false);
    FormCreate();
}

TForm1::~TForm1() {
    // Give the screen back and stop drawing before the parts go.
    DXDraw->Finalize();
    DXTimer->SetEnabled(false);
}

void TForm1::CreateToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(ToolBarHeight);
    ToolBar1->setFont(QFont(WindowFontFamily, ToolBarFontPoints));
    // Buttons side by side from the left edge, a line along the bottom.
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; padding: 0px; margin: 0px; border: none;"
                       " border-bottom: 1px solid palette(dark); }"));
    ToolButton1 = AddButton(*ToolBar1, QStringLiteral("Browser"));
    ToolButton5 = AddSeparator(*ToolBar1);
    ToolButton2 = AddButton(*ToolBar1, QStringLiteral("ToolButton2"));
    ToolButton6 = AddButton(*ToolBar1, QStringLiteral("ToolButton6"));
    ToolButton3 = AddSeparator(*ToolBar1);
    ToolButton4 = AddButton(*ToolBar1, QStringLiteral("Exit"));
    // "Exit" is as wide as its caption needs.
    ToolButton4->setMinimumWidth(0);
    ToolButton4->setMaximumWidth(QWIDGETSIZE_MAX);
    ToolButton4->setFixedWidth(ToolButton4->sizeHint().width());

    ConnectHandler(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
    ConnectHandler(ToolButton2, &QToolButton::clicked, this, &TForm1::ToolButton2Click);
    ConnectHandler(ToolButton6, &QToolButton::clicked, this, &TForm1::ToolButton6Click);
    ConnectHandler(ToolButton4, &QToolButton::clicked, this, &TForm1::ToolButton4Click);
    ToolButton2->installEventFilter(this);
    ToolButton6->installEventFilter(this);
}

void TForm1::CreateDisplay() {
    DXDraw = new gravlok::DXDraw(this);
    SetDisplay(DXDraw);
    DXDraw->setMinimumHeight(0);
    DXDraw->resize(ViewerClientWidth, DisplayHeight);
    DXDraw->SetAutoInitialize(true);
    DXDraw->SetAutoSize(true);
    DXDraw->SetSurfaceWidth(ViewerClientWidth);
    DXDraw->SetSurfaceHeight(DisplayHeight);
    QPalette colours = DXDraw->palette();
    colours.setColor(QPalette::Window, clBtnFace);
    DXDraw->setPalette(colours);
    DXDraw->Display() = {640, 480, 24};
    DXDraw->DisplayFallback() = {.FixedBitCount = true, .FixedRatio = true, .FixedSize = false};
    // Options doAllowReboot, doWaitVBlank, doCenter and three for 3D: nothing to do on Linux.
    ConnectHandler(DXDraw, &gravlok::DXDraw::OnInitialize, this, &TForm1::DXDrawInitialize);
    ConnectHandler(DXDraw, &gravlok::DXDraw::OnFinalize, this, &TForm1::DXDrawFinalize);
    ConnectHandler(DXDraw, &gravlok::DXDraw::OnDblClick, this, &TForm1::DXDrawDblClick);
    DXDraw->installEventFilter(this);
}

void TForm1::CreateTimer() {
    DXTimer = new gravlok::DXTimer(this);
    DXTimer->SetInterval(FrameIntervalMs);
    DXTimer->SetActiveOnly(true);
    ConnectHandler(DXTimer, &gravlok::DXTimer::OnTimer, this, &TForm1::DXTimerTimer);
    ConnectHandler(DXTimer, &gravlok::DXTimer::OnActivate, this, &TForm1::DXTimerActivate);
    ConnectHandler(DXTimer, &gravlok::DXTimer::OnDeactivate, this, &TForm1::DXTimerDeactivate);
    if (Application* application = Application::Instance()) {
        connect(application, &Application::Activated, this,
                [this] { DXTimer->SetApplicationActive(true); });
        connect(application, &Application::Deactivated, this,
                [this] { DXTimer->SetApplicationActive(false); });
    }
    DXTimer->SetEnabled(true);
}

void TForm1::LoadMap(const std::string& path) {
    keyReload_.BeforeReading(path);
    LoadMapDue(path);
}

void TForm1::LoadMapDue(const std::string& path) {
    // Followed before the read, so a write while it reads is not missed.
    mapWatch_.WatchFile(path);
    gravlok::LoadMap(path, MapCells, MapBytes);
    FollowMapInMarks(path);
    FollowMapInToolTip();
}

void TForm1::FollowMapInMarks(const std::string& path) {
    if (!showMarks_) {
        return;
    }
    try {
        // Every finding: a map is at most a few thousand cells.
        findings_ = CheckMapFile(path, MapCellCount + MapHeight + 2);
    } catch (const IoError&) {
        // A quiet read like the follow's: the load just read the file, and the next one tries.
        findings_.clear();
    }
}

void TForm1::FollowMapInToolTip() {
    if (!cellToolTip_.isEmpty() && QToolTip::isVisible() && QToolTip::text() == cellToolTip_) {
        ShowCellToolTip(cellToolTipAt_, cellToolTipGlobalAt_);
    }
}

void TForm1::ReloadQuietly() {
    try {
        gravlok::LoadMap(mapWatch_.Path(), MapCells, MapBytes);
    } catch (const IoError&) {
        // Nobody asked for this read, so no box; the next change of the file tries again.
        return;
    }
    FollowMapInMarks(mapWatch_.Path());
    FollowMapInToolTip();
    ShowFrame();
}

void TForm1::showEvent(QShowEvent* event) {
    DXForm::showEvent(event);
    // Where the system refuses to watch, the map is checked once a second while it is shown.
    mapWatch_.SetStampCheck(true);
}

void TForm1::hideEvent(QHideEvent* event) {
    DXForm::hideEvent(event);
    mapWatch_.SetStampCheck(false);
}

void TForm1::FormCreate() {
    const ColorTableEntries colours = im10.BuildColorTable();
    DXDraw->ColorTable() = colours;
    DXDraw->DefaultColorTable() = colours;
    SetClientSize(ViewerClientWidth, ViewerClientHeight);
}

void TForm1::DXTimerActivate() {
    setWindowTitle(Application::Instance()->Title());
}

void TForm1::DXTimerDeactivate() {
    setWindowTitle(Application::Instance()->Title() + PausedSuffix);
}

void TForm1::DXTimerTimer(int /*lagCount*/) {
    ShowFrame();
}

void TForm1::ShowFrame() {
    if (!DXDraw->CanDraw()) {
        return;
    }
    const std::string& path = Form2->CurrentMapPath();
    gravlok::Surface& surface = DXDraw->Surface();
    ComposeFrame(surface, im10, MapCells, DXTimer->FrameRate(), path);
    std::vector<std::uint8_t> inputs =
        FrameInputs(surface.Width(), surface.Height(), MapCells, DXTimer->FrameRate(), path);
    if (showGrid_ || showMarks_) {
        DrawAids();
        AddAidInputs(inputs);
    }
    DXDraw->Flip(inputs);
}

void TForm1::DrawAids() {
    PixelBuffer& picture = DXDraw->Surface().Pixels();
    if (showGrid_) {
        DrawGrid(picture);
    }
    if (showMarks_) {
        DrawMarks(picture, findings_);
    }
}

void TForm1::AddAidInputs(std::vector<std::uint8_t>& inputs) const {
    inputs.push_back(static_cast<std::uint8_t>(showGrid_ ? 1 : 0));
    inputs.push_back(static_cast<std::uint8_t>(showMarks_ ? 1 : 0));
    for (const MapFinding& finding : findings_) {
        const CellBlock& cells = finding.Cells;
        for (const int number : {cells.Row, cells.Column, cells.Rows, cells.Columns}) {
            inputs.push_back(static_cast<std::uint8_t>(number));
        }
    }
}

void TForm1::DXDrawInitialize() {
    // The tiles are drawn in the display's own pixel format.
    im10.PrepareSurfaces(DXDraw->SurfacePixelFormat());
    DXTimer->SetEnabled(true);
    if (showWhenInitialized_) {
        showWhenInitialized_ = false;
        ShowFrame();
    }
}

void TForm1::ShowAsSoonAsItCanDraw() {
    if (DXDraw->CanDraw()) {
        ShowFrame();
        return;
    }
    showWhenInitialized_ = true;
}

void TForm1::DXDrawFinalize() {
    DXTimer->SetEnabled(false);
    im10.ReleaseSurfaces();
}

void TForm1::FormKeyDown(KeyPress& key) {
    const auto matches = [&key](const KeyBinding<TForm1>& binding) { return binding.Matches(key); };
    // The read an earlier key left waiting runs before this key's own step, as if it had been
    // read in its key's handler: it reads the map its key chose, and its error box stops the
    // keys there. Keys that only read go on sharing it.
    if (std::ranges::any_of(ViewerKeys, matches)) {
        if (std::optional<std::string> waiting = keyReload_.TakeWaiting()) {
            LoadMapDue(*waiting);
        }
    }
    for (const KeyBinding<TForm1>& binding : ViewerKeys) {
        if (matches(binding)) {
            binding.Action(*this);
        }
    }
    // Every key re-reads the map, so an edit on disk shows at the next key press; the keys
    // already waiting share one read.
    keyReload_.Request(Form2->CurrentMapPath());
}

void TForm1::DXDrawDblClick() {
    KeyPress key{Qt::Key_Return, Qt::AltModifier};
    FormKeyDown(key);
}

void TForm1::ToolButton1Click() {
    hide();
    Form2->show();
}

void TForm1::ToolButton2Click() {
    SelectPreviousMap();
    LoadMap(Form2->CurrentMapPath());
}

void TForm1::ToolButton6Click() {
    SelectNextMap();
    LoadMap(Form2->CurrentMapPath());
}

void TForm1::ToolButton4Click() {
    close();
}

void TForm1::SelectPreviousMap() {
    Form2->SelectPreviousMap();
}

void TForm1::SelectNextMap() {
    Form2->SelectNextMap();
}

void TForm1::FormClose(CloseAction& /*action*/) {
    if (legend_ != nullptr) {
        legend_->close();
    }
    Form2->close();
}

void TForm1::ShowLegend() {
    if (legend_ == nullptr) {
        legend_ = new LegendWindow(this);
    }
    legend_->show();
    legend_->raise();
    legend_->activateWindow();
}

void TForm1::ToggleMarks() {
    showMarks_ = !showMarks_;
    findings_.clear();
}

void TForm1::ToggleGrid() {
    showGrid_ = !showGrid_;
}

int TForm1::LargestZoom() const {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr) {
        return 1;
    }
    const QSize free = shownOn->availableGeometry().size() - (frameGeometry().size() - size());
    return std::max(1, std::min(free.width() / ViewerClientWidth,
                                (free.height() - ToolBar1->height()) / DisplayHeight));
}

void TForm1::ZoomTo(int scale) {
    if (DXDraw->Options().testFlag(doFullScreen)) {
        return;
    }
    if (zoom_ == 0) {
        // From now on the picture keeps its 640 × 450 pixels whatever the window's size, and is
        // scaled to the window.
        DXDraw->SetAutoSize(false);
        DXDraw->SetScaleToFit(true);
        if (DXDraw->Initialized() && (DXDraw->Surface().Width() != ViewerClientWidth ||
                                      DXDraw->Surface().Height() != DisplayHeight)) {
            DXDraw->Initialize();
        }
    }
    zoom_ = std::clamp(scale, 1, LargestZoom());
    SetClientSize(ViewerClientWidth * zoom_, ToolBar1->height() + DisplayHeight * zoom_);
    // The larger window stays on the screen's free area where its place would take it off.
    const QRect free = screen() != nullptr ? screen()->availableGeometry() : QRect();
    const QRect frame = frameGeometry();
    const QSize framed = frame.size() - geometry().size() + size();
    if (!free.isEmpty()) {
        move(std::clamp(frame.left(), free.left(),
                        std::max(free.left(), free.right() + 1 - framed.width())),
             std::clamp(frame.top(), free.top(),
                        std::max(free.top(), free.bottom() + 1 - framed.height())));
    }
}

void TForm1::ToggleFullScreen() {
    DXDraw->Finalize();
    if (DXDraw->Options().testFlag(doFullScreen)) {
        RestoreWindowPlacement();
        DXDraw->unsetCursor();
        SetBorderStyle(BorderStyle::bsSizeable);
        DXDraw->SetOptions(DXDraw->Options() & ~DXDrawOptions(doFullScreen));
    } else {
        SaveWindowPlacement();
        DXDraw->setCursor(Qt::BlankCursor);
        SetBorderStyle(BorderStyle::bsNone);
        DXDraw->SetOptions(DXDraw->Options() | doFullScreen);
    }
    DXDraw->Initialize();
}

void TForm1::CopyPicture() {
    const QImage shown = DXDraw->PresentedFrame();
    if (shown.isNull()) {
        return;
    }
    const PixelRect map = MapPictureRect;
    QGuiApplication::clipboard()->setImage(shown.copy(map.X, map.Y, map.Width, map.Height));
}

void TForm1::CopyCodes() {
    QByteArray codes;
    codes.reserve(static_cast<qsizetype>(MapCellCount) + 2 * static_cast<qsizetype>(MapHeight));
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            codes.append(static_cast<char>(TileCodes[MapCells.At(row, column)]));
        }
        codes.append("\r\n");
    }
    // A code is a byte; as text it is the character Latin-1 gives it, which the UTF-8 types
    // carry as one character, two bytes for a code from 0x80 on. The bytes themselves go
    // under the map's own type and Latin-1 text, for programs that want the map as it is.
    const QString text = QString::fromLatin1(codes);
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
    data->setData(QStringLiteral("text/plain;charset=ISO-8859-1"), codes);
    data->setData(QStringLiteral("application/x-gravlok-map"), codes);
    QGuiApplication::clipboard()->setMimeData(data.release());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return DXForm::eventFilter(watched, event);
    }
    const auto& help = static_cast<const QHelpEvent&>(*event);
    if (watched == DXDraw) {
        ShowCellToolTip(help.pos(), help.globalPos());
        return true;
    }
    if (watched == ToolButton2 || watched == ToolButton6) {
        const MapList& maps = Form2->MapList;
        ShowStepToolTip(static_cast<QWidget*>(watched),
                        watched == ToolButton2 ? maps.PreviousPosition() : maps.NextPosition(),
                        help.globalPos());
        return true;
    }
    return DXForm::eventFilter(watched, event);
}

void TForm1::ShowCellToolTip(QPoint displayPoint, QPoint globalPoint) {
    // The picture pixel under the point: scaled pixels cover whole widget pixels, so the
    // mapped point is rounded down, not to the nearest.
    const QPointF picturePoint = DXDraw->WidgetToPicture().map(QPointF(displayPoint));
    const std::optional<GridCell> cell =
        DXDraw->Options().testFlag(doFullScreen)
            ? std::nullopt
            : CellAt({static_cast<int>(std::floor(picturePoint.x())),
                      static_cast<int>(std::floor(picturePoint.y()))});
    if (!cell) {
        cellToolTip_.clear();
        QToolTip::hideText();
        return;
    }
    cellToolTipAt_ = displayPoint;
    cellToolTipGlobalAt_ = globalPoint;
    cellToolTip_ =
        QString::fromStdString(DescribeCell(MapCells, MapBytes, cell->Row, cell->Column));
    if (showMarks_) {
        for (const MapFinding& finding : findings_) {
            if (finding.Cells.Contains(cell->Row, cell->Column)) {
                cellToolTip_ += u'\n' + QString::fromStdString(finding.Message);
            }
        }
    }
    // Leaving the cell hides the tip, and the next cell's follows at once.
    const PixelRect tile = CellRect(*cell);
    QToolTip::showText(
        globalPoint, cellToolTip_, DXDraw,
        DXDraw->PictureToWidget().mapRect(QRect(tile.X, tile.Y, tile.Width, tile.Height)));
}

void TForm1::ShowStepToolTip(QWidget* button, int position, QPoint globalPoint) {
    const MapList& maps = Form2->MapList;
    if (position == MapList::NoSelection) {
        QToolTip::hideText();
        return;
    }
    const std::string& name = maps.Entries()[static_cast<std::size_t>(position)];
    QToolTip::showText(globalPoint,
                       QStringLiteral("%1, %2 of %3")
                           .arg(QString::fromStdString(name))
                           .arg(position + 1)
                           .arg(maps.Count()),
                       button);
}
