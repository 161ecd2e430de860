#pragma once

#include <QToolBar>
#include <QToolButton>
#include <string>

#include "ChangeWatch.h"
#include "DXDraw.h"
#include "DXForm.h"
#include "DXImageList.h"
#include "DXTimer.h"
#include "MapCells.h"

// The viewer: the current map on the display, a toolbar, the keys that step through the maps,
// reload them and switch between window and full screen. Created hidden; the browser shows it.
class TForm1 : public gravlok::DXForm {
    Q_OBJECT

  public:
    TForm1();
    ~TForm1() override;

    gravlok::MapCells MapCells;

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

    // Reads the map file at `path` into MapCells, and follows it on disk from then on: when it
    // changes, the viewer reads it again by itself. Throws IoError (the grid keeps what the
    // failed read had written).
    void LoadMap(const std::string& path);

    void FormCreate();
    void FormKeyDown(gravlok::KeyCode& key, gravlok::ShiftState shift);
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
    // Between window and full screen. Throws the display's error when it cannot initialise,
    // leaving border, cursor and display options as switched.
    void ToggleFullScreen();

  private:
    // Reads the followed map again after it changed on disk. Nobody asked, so a file that
    // cannot be read now (an editor is between writing and renaming, say) shows no box; the
    // grid keeps what the read reached and the next change tries again.
    void ReloadQuietly();
    void CreateToolBar();
    void CreateDisplay();
    void CreateTimer();

    gravlok::ChangeWatch mapWatch_{this};
};

extern TForm1* Form1;
