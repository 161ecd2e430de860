#include "DirectoryListBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

#include "ConnectHandler.h"
#include "Directories.h"
#include "Drives.h"
#include "FileListBox.h"
#include "IoError.h"
#include "ListItemDelegate.h"

namespace gravlok {

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ListItemDelegate(DefaultItemHeight, IndentWidth, this));
}

void DirectoryListBox::SetDirectory(const QString& directory) {
    const QString target = QDir::cleanPath(QDir(directory).absolutePath());
    if (target == directory_) {
        return;
    }
    // Everything that can fail comes before anything is shown.
    RequireDirectory(target);
    if (fileList_ != nullptr) {
        fileList_->SetDirectory(target);
    }
    directory_ = target;
    drive_ = DriveOf(directory_);
    ShowDirectories();
    emit DirectoryChanged(directory_);
}

bool DirectoryListBox::FallBackIfGone() {
    const int error = DirectoryError(directory_);
    if (error == 0) {
        return false;
    }
    ReportHandlerException(std::make_exception_ptr(IoError(error)));
    SetDirectory(NearestOpenableParent(directory_));
    return true;
}

void DirectoryListBox::SetItemHeight(int height) {
    setItemDelegate(new ListItemDelegate(height, IndentWidth, this));
}

void DirectoryListBox::ShowDirectories() {
    const QSignalBlocker blocker(this);
    clear();
    // The drive's root, then one item for each directory on the way down.
    AddItem(drive_, 0, true);
    QString path = drive_;
    const QStringList below =
        QDir(drive_).relativeFilePath(directory_).split(u'/', Qt::SkipEmptyParts);
    int level = 0;
    for (const QString& name : below) {
        if (name == QStringLiteral(".")) {
            continue;
        }
        path = QDir(path).filePath(name);
        AddItem(path, ++level, true);
    }
    setCurrentRow(count() - 1);
    const QDir here(directory_);
    for (const QString& name : SubDirectoryNames(directory_)) {
        AddItem(here.filePath(name), level + 1, false);
    }
}

void DirectoryListBox::AddItem(const QString& path, int level, bool open) {
    // The drive, at the top, shows as it is named; every directory below it by its own name.
    const QString text = level == 0 ? path : QFileInfo(path).fileName();
    auto* item = new QListWidgetItem(FolderIcon(open), text, this);
    item->setData(PathRole, path);
    item->setData(ListItemDelegate::IndentRole, level);
}

const QIcon& DirectoryListBox::FolderIcon(bool open) {
    QIcon& icon = open ? openFolderIcon_ : closedFolderIcon_;
    if (icon.isNull()) {
        icon = style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
    }
    return icon;
}

void DirectoryListBox::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        openFolderIcon_ = QIcon();
        closedFolderIcon_ = QIcon();
    }
}

void DirectoryListBox::Open(const QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // Re-listing from inside the item view's own event would pull the items from under it.
    QMetaObject::invokeMethod(
        this,
        [this, path = item->data(PathRole).toString()] {
            // When the shown directory has gone the items were its; the user chooses again.
            if (!FallBackIfGone()) {
                SetDirectory(path);
            }
        },
        Qt::QueuedConnection);
}

void DirectoryListBox::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    // The directory may have gone while the list was hidden. No box may open while the window
    // is being shown, so the check waits for the event loop.
    QMetaObject::invokeMethod(
        this, [this] { FallBackIfGone(); }, Qt::QueuedConnection);
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Open(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Open(itemAt(event->position().toPoint()));
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

}  // namespace gravlok
