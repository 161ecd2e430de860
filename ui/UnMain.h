#pragma once

#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "ChangeWatch.h"
#include "DXDraw.h"
#include "DXForm.h"
#include "DXImageList.h"
#include "DXTimer.h"
#include "KeyPress.h"
#include "KeyReload.h"
#include "LegendWindow.h"
#include "MapBytes.h"
#include "MapCells.h"
#include "MapCheck.h"

// The viewer: the current map on the display, a toolbar, the keys that step through the maps,
// reload them and switch between window and full screen. Created hidden; the browser shows it.
// On top of that it names the cell under the mouse and the maps the step buttons lead to in
// tooltips, copies the picture or the codes to the clipboard, and, each on its own key, shows
// the tile legend, marks what the map's check finds and draws a grid.
class TForm1 : public gravlok::DXForm {
    Q_OBJECT

  public:
    TForm1();
    ~TForm1() override;

    gravlok::MapCells MapCells;
    // The bytes the loads read, cell by cell, for the tooltip over the picture.
    gravlok::MapBytes MapBytes;

    QToolBar* ToolBar1;
    QToolButton* ToolButton1;
    QWidget* ToolButton5;
    QToolButton* ToolButton2;
    QToolButton* ToolButton6;
    QWidget* ToolButton3;
    QToolButton* ToolButton4;
    gravlok::DXDraw* DXDraw;
    gravlok::DXImageList im10;
    gravlok::DXTimer* DXTimer;

    // Reads the map file at `path` into MapCells (and MapBytes), follows it on disk from then on
    // (when it changes, the viewer reads it again by itself and shows it at once), and brings a
    // cell's tooltip showing over the picture up to date. A read a key asked for that still
    // waits is served by it for the same path, or runs first for another. Throws IoError (the grid
    // keeps what the failed read had written).
    void LoadMap(const std::string& path);

    void FormCreate();
    // Runs the member of every row of the viewer's keys that the key matches, in the table's
    // order, then reads the map again, whatever the key. A key that matches a row first runs the
    // read an earlier key left waiting. Throws what they throw: a read's or a member's error
    // leaves the rest undone.
    void FormKeyDown(gravlok::KeyPress& key);
    void FormClose(gravlok::CloseAction& action);
    void DXTimerActivate();
    void DXTimerDeactivate();
    void DXTimerTimer(int lagCount);
    void DXDrawInitialize();
    void DXDrawFinalize();
    void DXDrawDblClick();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton6Click();
    void ToolButton4Click();
    // Shows the map at once when the display can draw, also before its first tick: for a map
    // named when the program starts, which shows as soon as the viewer first appears. The frame
    // is no tick: the rate shown and the tick times stay.
    void ShowAsSoonAsItCanDraw();

    // Between window and full screen. Throws the display's error when it cannot initialise,
    // leaving border, cursor and display options as switched.
    void ToggleFullScreen();

    // The browser's selection moves to the map before or after it, wrapping around at the ends
    // of the list; the grid is read by whoever steps.
    void SelectPreviousMap();
    void SelectNextMap();

    // Ctrl+C: the picture as last shown, its 640 × 450 map with the overlay, as an image. Copies
    // nothing while no picture has been shown.
    void CopyPicture();
    // Ctrl+Shift+C: the grid as text, 45 lines of the 64 tile codes of its cells, each line
    // ended by CR LF; a code is the character of its value in Latin-1, as an editor reading the
    // maps as Latin-1 shows them. The same lines as bytes, exactly as a map file holds them,
    // under "application/x-gravlok-map" and "text/plain;charset=ISO-8859-1".
    void CopyCodes();

    // F1: the tiles with their codes and names in a window of their own, which the viewer goes
    // on beside. Throws what preparing the legend's tiles throws.
    void ShowLegend();
    // Ctrl+L: outlines over the cells the map's check reports, their findings in the cell's
    // tooltip; off at every start. Fails on nothing.
    void ToggleMarks();
    // Ctrl+G: grid lines every 8 rows and columns, with their numbers; off at every start.
    void ToggleGrid();
    // Ctrl+Plus, Ctrl+Minus, Ctrl+0: shows the picture at the whole scale, kept from 1 to what
    // the screen's free area holds, and sizes the window to fit it, the toolbar as it is. From
    // the first of them on, a window made larger shows the largest whole scale that fits,
    // centred. Does nothing in full screen. Throws the display's error when it cannot
    // initialise.
    void ZoomTo(int scale);
    // Ctrl+Plus and Ctrl+Minus: the next whole scale up or down; Ctrl+0: back to 1 ×. Throw what
    // ZoomTo throws.
    void ZoomIn() { ZoomTo(std::max(zoom_, 1) + 1); }
    void ZoomOut() { ZoomTo(std::max(zoom_, 1) - 1); }
    void ZoomToOne() { ZoomTo(1); }
    // The scale the last zoom key asked for; 0 until one was pressed.
    int Zoom() const { return zoom_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Composes the frame from what the grid holds now and presents it, as every tick does; does
    // nothing while the display cannot draw.
    void ShowFrame();
    // LoadMap without a look at the reads the keys left waiting: the one that is due.
    void LoadMapDue(const std::string& path);
    // Reads the followed map again after it changed on disk and shows it at once, paused or
    // not, in a frame that is no tick: the rate shown and the tick times stay. Nobody asked, so
    // a file that cannot be read now (an editor is between writing and renaming, say) shows no
    // box; the grid keeps what the read reached and the next change tries again.
    void ReloadQuietly();
    void CreateToolBar();
    void CreateDisplay();
    void CreateTimer();
    // Shows the description of the cell under the display point, or hides the tooltip where no
    // cell is (beyond the picture, or in full screen, where there is no cursor).
    void ShowCellToolTip(QPoint displayPoint, QPoint globalPoint);
    // After a load: a cell tooltip showing under a still mouse names what the cell holds now.
    void FollowMapInToolTip();
    // Shows the map a step button leads to and its place in the list, e.g. "b.qvl, 2 of 3".
    void ShowStepToolTip(QWidget* button, int position, QPoint globalPoint);

    // Where the cell tooltip showing now was asked for, and its text, to follow the map.
    QPoint cellToolTipAt_;
    QPoint cellToolTipGlobalAt_;
    QString cellToolTip_;

    // After a load: the marks show what the check finds in the map now. A file that cannot be
    // read again just after its load (replaced in between) shows no marks until the next load.
    void FollowMapInMarks(const std::string& path);
    // The grid and the marks over the frame, where they are on.
    void DrawAids();
    // Adds what the grid and the marks add to the frame to its inputs.
    void AddAidInputs(std::vector<std::uint8_t>& inputs) const;

    // The largest whole scale at which the window with its toolbar and frame fits the screen's
    // free area; 1 at least.
    int LargestZoom() const;

    int zoom_ = 0;
    bool showMarks_ = false;
    bool showGrid_ = false;
    std::vector<gravlok::MapFinding> findings_;
    LegendWindow* legend_ = nullptr;

    gravlok::ChangeWatch mapWatch_{this};
    KeyReload keyReload_{this};
    bool showWhenInitialized_ = false;
};

extern TForm1* Form1;
