#pragma once

#include <QToolBar>
#include <QToolButton>
#include <string>

#include "ChangeWatch.h"
#include "DXDraw.h"
#include "DXForm.h"
#include "DXImageList.h"
#include "DXTimer.h"
#include "KeyPress.h"
#include "MapBytes.h"
#include "MapCells.h"

// The viewer: the current map on the display, a toolbar, the keys that step through the maps,
// reload them and switch between window and full screen. Created hidden; the browser shows it.
// On top of that it names the cell under the mouse and the maps the step buttons lead to in
// tooltips, and copies the picture or the codes to the clipboard.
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
    // cell's tooltip showing over the picture up to date. Throws IoError (the grid keeps what the
    // failed read had written).
    void LoadMap(const std::string& path);

    void FormCreate();
    // Runs the member of every row of the viewer's keys that the key matches, in the table's
    // order, then reads the map again, whatever the key. Throws what they throw: a member's
    // error leaves the rest undone.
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
    // maps as Latin-1 shows them.
    void CopyCodes();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Composes the frame from what the grid holds now and presents it, as every tick does; does
    // nothing while the display cannot draw.
    void ShowFrame();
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

    gravlok::ChangeWatch mapWatch_{this};
    bool showWhenInitialized_ = false;
};

extern TForm1* Form1;
