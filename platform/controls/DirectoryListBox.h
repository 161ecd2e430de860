#pragma once

#include <QIcon>
#include <QListWidget>
#include <QString>

namespace gravlok {

class FileListBox;

// The directories of one drive as a list: the path from the drive's root down to the current
// directory, then the current directory's sub-directories. Double-click or Enter on an item
// opens it; the linked file list then shows that directory. It shows nothing until a directory
// is set. A directory that has gone (deleted, or replaced by something else) is noticed when the
// list is shown and when the user opens an item: the error box says why and the list falls back
// to its nearest parent that can be opened.
class DirectoryListBox : public QListWidget {
    Q_OBJECT

  public:
    static constexpr int DefaultItemHeight = 16;
    static constexpr int IndentWidth = 8;
    static constexpr int PathRole = Qt::UserRole;

    explicit DirectoryListBox(QWidget* parent = nullptr);

    QString Directory() const { return directory_; }
    QString Drive() const { return drive_; }
    // Shows `directory` and hands it to the file list; the directory already shown changes
    // nothing. Throws IoError when it is no directory that can be opened, or the file list
    // cannot read it, and both lists stay as they were.
    void SetDirectory(const QString& directory);

    // When the directory shown is no longer there: shows the error box that says why, then opens
    // that directory's nearest parent that can be opened. Returns whether it had gone; throws
    // what opening the parent throws.
    bool FallBackIfGone();

    FileListBox* FileList() const { return fileList_; }
    void SetFileList(FileListBox* fileList) { fileList_ = fileList; }

    void SetItemHeight(int height);

  signals:
    void DirectoryChanged(const QString& directory);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void ShowDirectories();
    // An item for the directory at the level below the drive (0: the drive itself).
    void AddItem(const QString& path, int level, bool open);
    const QIcon& FolderIcon(bool open);
    // Opens the item's directory once the event that chose it has been handled.
    void Open(const QListWidgetItem* item);

    QString directory_;
    QString drive_;
    FileListBox* fileList_ = nullptr;
    // The style's folder icons, asked for once: each ask searches the icon theme.
    QIcon openFolderIcon_;
    QIcon closedFolderIcon_;
};

}  // namespace gravlok
