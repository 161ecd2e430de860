#pragma once

#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "Form.h"
#include "MapList.h"

// The map browser, the program's main window: a drive, a directory and the directory's maps.
// It owns the one MapList, which its file list shows and edits. A double-click on a map opens
// it in the viewer.
class TForm2 : public gravlok::Form {
    Q_OBJECT

  public:
    // Opens `startDirectory`; when its maps cannot be read the list stays empty and the error
    // box tells of it once the event loop runs.
    explicit TForm2(const QString& startDirectory);

    gravlok::MapList MapList;

  private:
    gravlok::FileListContentsOf<gravlok::MapList> mapListContents_{MapList};

  public:
    gravlok::DriveComboBox* DriveComboBox1;
    gravlok::DirectoryListBox* DirectoryListBox1;
    gravlok::FileListBox* FileListBox1;

    // Loads the selected map into the viewer, then hides the browser and shows the viewer.
    // When the load fails its error ends the handler with the browser still shown.
    void FileListBox1DblClick();

    // The selected map's full path, "" when none is selected.
    std::string CurrentMapPath() const { return MapList.CurrentMapPath(); }
    // Step the selection with wrap-around; the file list shows it.
    void SelectPreviousMap();
    void SelectNextMap();
};

extern TForm2* Form2;
