#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "Form.h"
#include "MapList.h"

// The map browser, the program's main window: a drive, a directory and the directory's maps.
// It owns the one MapList, which its file list shows and edits. A double-click on a map, or
// Enter in the file list, opens it in the viewer.
class TForm2 : public gravlok::Form {
    Q_OBJECT

  public:
    // Opens `startDirectory`. When it cannot be opened (it has been deleted, say) the error box
    // tells why once the event loop runs and the browser opens its nearest parent that can be.
    explicit TForm2(const QString& startDirectory);

    gravlok::MapList MapList;

  private:
    void OpenStartDirectory(const QString& startDirectory);
    void ShowBrowser();
    void SelectMap(const std::string& directory, const std::string& name);

    gravlok::FileListContentsOf<gravlok::MapList> mapListContents_{MapList};

  public:
    gravlok::DriveComboBox* DriveComboBox1;
    gravlok::DirectoryListBox* DirectoryListBox1;
    gravlok::FileListBox* FileListBox1;

    // Loads the selected map into the viewer, then hides the browser and shows the viewer.
    // When the load fails its error ends the handler with the browser still shown. In a
    // directory that has gone the browser falls back to its parent instead.
    void FileListBox1DblClick();
    // Enter opens the selected map as a double-click does.
    void FileListBox1KeyDown(gravlok::KeyPress& key);

    // Opens what the user points at (names on the command line, drops on a window; bytes, as
    // the system names files): a directory shows in the browser, a map opens in the viewer as a
    // double-click on it does, and its picture shows at once, also while the viewer is paused.
    // Anything the file list would not hold throws IoError naming it and why, and changes nothing;
    // a map that cannot be read fails as a double-click does.
    void OpenPath(const std::string& path);

    // Opens what is dropped on a window (file URIs, as bytes, in the drop's order): the first
    // directory in the browser, with the first map selected when it lies in that directory;
    // else the first map, as OpenPath does. When nothing is a map or a directory, throws the
    // IoError that names the first address and why: "is not a local file", "holds an encoded
    // '/'", or OpenPath's.
    void OpenDropped(const std::vector<std::string>& uris);

    // The selected map's full path, "" when none is selected.
    std::string CurrentMapPath() const { return MapList.CurrentMapPath(); }
    // Step the selection with wrap-around; the file list shows it.
    void SelectPreviousMap();
    void SelectNextMap();
};

extern TForm2* Form2;

// `path` made absolute (from the working directory) and without "." and ".." steps.
std::filesystem::path FullPath(const std::string& path);
// Whether `path` is a directory, once links are followed.
bool IsDirectory(const std::filesystem::path& path);
