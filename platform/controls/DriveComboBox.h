#pragma once

#include <QComboBox>
#include <QString>

namespace gravlok {

class DirectoryListBox;

// A selector of the mounted file systems, each shown by its mount path, the root first.
// Choosing a drive opens its root in the linked directory list, and it follows the drive that
// list shows. Only the root and the drive shown are there until the event loop runs after the
// box is first drawn, or the user reaches for the list before that: the window comes up without
// waiting for every file system to be asked.
class DriveComboBox : public QComboBox {
    Q_OBJECT

  public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    QString Drive() const { return currentText(); }
    // Selects `drive` (a mount path) and opens its root in the directory list; the drive that
    // list shows already changes nothing. Throws what the directory list throws, and then keeps
    // the drive that list shows.
    void SetDrive(const QString& drive);

    void showPopup() override;

    DirectoryListBox* DirList() const { return dirList_; }
    void SetDirList(DirectoryListBox* dirList);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void ShowDrive(const QString& drive);
    // Lists the mounted drives, once, keeping the drive shown and any the list added.
    void ListDrives();

    DirectoryListBox* dirList_ = nullptr;
    bool drivesListed_ = false;
};

}  // namespace gravlok
