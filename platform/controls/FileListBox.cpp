#include "FileListBox.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "HandlerCall.h"
#include "ListItemDelegate.h"

namespace gravlok {

namespace {

constexpr int NoEntry = -1;  // no entry selected

// File names are bytes; show them as the system's locale decodes them and hand them back
// unchanged.
QString ToDisplay(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}
std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

FileListBox::FileListBox(FileListContents& contents, QWidget* parent)
    : QListWidget(parent), list_(contents) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ListItemDelegate(DefaultItemHeight, 0, this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        list_.SetSelection(selected.isEmpty() ? NoEntry : row(selected.first()));
    });
}

QString FileListBox::Directory() const {
    return ToDisplay(list_.Directory());
}

template <typename Read>
void FileListBox::Reread(Read read) {
    struct ShowOnExit {
        FileListBox& box;
        ~ShowOnExit() { box.ShowEntries(); }
    } show{*this};
    read();
}

void FileListBox::SetDirectory(const QString& directory) {
    Reread([&] { list_.SetDirectory(ToPath(QDir::cleanPath(directory))); });
}

void FileListBox::SetMask(const QString& mask) {
    Reread([&] { list_.SetMask(mask.toStdString()); });
}

void FileListBox::SetItemHeight(int height) {
    setItemDelegate(new ListItemDelegate(height, 0, this));
}

void FileListBox::SetItemIndex(int position) {
    list_.SetSelection(position);
    ShowSelection();
}

void FileListBox::ShowEntries() {
    const QSignalBlocker blocker(this);
    clear();
    for (const std::string& entry : list_.Entries()) {
        addItem(ToDisplay(entry));
    }
    ShowSelection();
}

void FileListBox::ShowSelection() {
    const QSignalBlocker blocker(this);
    const int selection = list_.Selection();
    if (selection == NoEntry) {
        clearSelection();
        return;
    }
    setCurrentRow(selection, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(selection));
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    // A click beside the entries keeps the selection, as a list box does.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick) {
        CallHandler(OnDblClick);
    }
}

}  // namespace gravlok
