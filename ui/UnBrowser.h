#pragma once

#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "Form.h"

// The map browser, the program's main window: a drive, a directory and the directory's maps.
// A double-click on a map, or Enter in the file list, opens it in the viewer.
class TForm2 : public gravlok::Form {
    Q_OBJECT

  public:
    TForm2();

    gravlok::DriveComboBox* DriveComboBox1;
    gravlok::DirectoryListBox* DirectoryListBox1;
    gravlok::FileListBox* FileListBox1;

    // Loads the selected map into the viewer, then hides the browser and shows the viewer.
    // When the load fails its error ends the handler with the browser still shown. In a
    // directory that has gone the browser falls back to its parent instead.
    void FileListBox1DblClick();
    // Enter opens the selected map as a double-click does.
    void FileListBox1KeyDown(gravlok::KeyCode& key, gravlok::ShiftState shift);
};

extern TForm2* Form2;
