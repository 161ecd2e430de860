#include "DriveComboBox.h"

#include <QSignalBlocker>
#include <QStringList>

#include "Directories.h"
#include "DirectoryListBox.h"
#include "Drives.h"

namespace gravlok {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    // The root leads the list of drives whatever is mounted.
    addItem(RootDrive());
    // Opening the drive from inside the combo box's own signal would run the directory
    // list's work (and its errors) in the middle of the popup's handling.
    connect(this, &QComboBox::activated, this, [this](int index) {
        QMetaObject::invokeMethod(
            this, [this, drive = itemText(index)] { SetDrive(drive); }, Qt::QueuedConnection);
    });
}

void DriveComboBox::SetDrive(const QString& drive) {
    if (dirList_ == nullptr) {
        ShowDrive(drive);
        return;
    }
    // The drive shown already: its directory and the selected map stay.
    if (drive == dirList_->Drive()) {
        ShowDrive(drive);
        return;
    }
    // The directory list's drive, whether or not it could open this one.
    struct ShowListDrive {
        DriveComboBox& box;
        ~ShowListDrive() { box.ShowDrive(box.dirList_->Drive()); }
    } show{*this};
    dirList_->SetDirectory(drive);
}

void DriveComboBox::SetDirList(DirectoryListBox* dirList) {
    if (dirList_ != nullptr) {
        disconnect(dirList_, nullptr, this, nullptr);
    }
    dirList_ = dirList;
    if (dirList_ != nullptr) {
        connect(dirList_, &DirectoryListBox::DirectoryChanged, this,
                [this] { ShowDrive(dirList_->Drive()); });
    }
}

void DriveComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (!drivesListed_) {
        QMetaObject::invokeMethod(this, &DriveComboBox::ListDrives, Qt::QueuedConnection);
    }
}

void DriveComboBox::showPopup() {
    ListDrives();
    QComboBox::showPopup();
}

void DriveComboBox::keyPressEvent(QKeyEvent* event) {
    ListDrives();
    QComboBox::keyPressEvent(event);
}

void DriveComboBox::wheelEvent(QWheelEvent* event) {
    ListDrives();
    QComboBox::wheelEvent(event);
}

void DriveComboBox::ListDrives() {
    if (drivesListed_) {
        return;
    }
    drivesListed_ = true;
    QStringList drives = MountedDrives();
    // A drive the directory list reached that is not mounted as such stays after them, as
    // ShowDrive puts it.
    for (int index = 0; index < count(); ++index) {
        if (!drives.contains(itemText(index))) {
            drives.append(itemText(index));
        }
    }
    const QString shown = currentText();
    const QSignalBlocker blocker(this);
    clear();
    addItems(drives);
    setCurrentIndex(findText(shown));
}

void DriveComboBox::ShowDrive(const QString& drive) {
    const QSignalBlocker blocker(this);
    int index = findText(drive);
    if (index < 0) {
        addItem(drive);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

}  // namespace gravlok
