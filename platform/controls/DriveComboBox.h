#pragma once

#include <QComboBox>
#include <QString>

namespace gravlok {

class DirectoryListBox;

// A selector of the mounted file systems, each shown by its mount path, the root first.
// Choosing a drive opens its root in the linked directory list, and it follows the drive that
// list shows.
class DriveComboBox : public QComboBox {
    Q_OBJECT

  public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    QString Drive() const { return currentText(); }
    // Selects `drive` (a mount path) and opens its root in the directory list; the drive that
    // list shows already changes nothing. Throws what the directory list throws, and then keeps
    // the drive that list shows.
    void SetDrive(const QString& drive);

    DirectoryListBox* DirList() const { return dirList_; }
    void SetDirList(DirectoryListBox* dirList);

  private:
    void ShowDrive(const QString& drive);

    DirectoryListBox* dirList_ = nullptr;
};

}  // namespace gravlok
