#include "DirectoryListBox.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

#include "Drives.h"
#include "FileListBox.h"
#include "HandlerCall.h"
#include "ListItemDelegate.h"

namespace gravlok {

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ListItemDelegate(DefaultItemHeight, IndentWidth, this));
}

void DirectoryListBox::SetDirectory(const QString& directory) {
    directory_ = QDir::cleanPath(QDir(directory).absolutePath());
    drive_ = DriveOf(directory_);
    ShowDirectories();
    emit DirectoryChanged(directory_);
    if (fileList_ != nullptr) {
        fileList_->SetDirectory(directory_);
    }
}

void DirectoryListBox::SetItemHeight(int height) {
    setItemDelegate(new ListItemDelegate(height, IndentWidth, this));
}

void DirectoryListBox::ShowDirectories() {
    const QSignalBlocker blocker(this);
    clear();
    // The drive's root, then one item for each directory on the way down.
    AddItem(drive_, drive_, 0, true);
    QString path = drive_;
    const QStringList below =
        QDir(drive_).relativeFilePath(directory_).split(u'/', Qt::SkipEmptyParts);
    int level = 0;
    for (const QString& name : below) {
        if (name == QStringLiteral(".")) {
            continue;
        }
        path = QDir(path).filePath(name);
        AddItem(name, path, ++level, true);
    }
    setCurrentRow(count() - 1);
    const QStringList children =
        QDir(directory_)
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : children) {
        AddItem(name, QDir(directory_).filePath(name), level + 1, false);
    }
}

void DirectoryListBox::AddItem(const QString& text, const QString& path, int level, bool open) {
    auto* item = new QListWidgetItem(
        style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon), text,
        this);
    item->setData(PathRole, path);
    item->setData(ListItemDelegate::IndentRole, level);
}

void DirectoryListBox::Open(const QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // Re-listing from inside the item view's own event would pull the items from under it.
    QMetaObject::invokeMethod(
        this,
        [this, path = item->data(PathRole).toString()] {
            CallHandler([&] { SetDirectory(path); });
        },
        Qt::QueuedConnection);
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
