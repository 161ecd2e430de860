#include "FileListBox.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "Application.h"
#include "Directories.h"
#include "HandlerCall.h"
#include "ListItemDelegate.h"

namespace gravlok {

namespace {

// File names are bytes; show them as the system's locale decodes them and hand them back
// unchanged.
QString ToDisplay(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}
std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ListItemDelegate(DefaultItemHeight, 0, this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        list_.SetSelection(selected.isEmpty() ? MapList::NoSelection : row(selected.first()));
    });
    try {
        // The list stays at the directory also when it cannot be read, as the directory list
        // shows it.
        Reread([&] { list_.SetDirectory(ToPath(StartingDirectory())); });
    } catch (...) {
        // An unreadable starting directory leaves the list empty; the user hears of it once the
        // windows are up.
        if (Application* application = Application::Instance()) {
            application->ShowExceptionLater(std::current_exception());
        }
    }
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
    const std::string path = ToPath(QDir::cleanPath(directory));
    if (path == list_.Directory()) {
        return;
    }
    // Read into a copy, so a directory that cannot be read takes nothing away.
    MapList next = list_;
    next.SetDirectory(path);
    list_ = std::move(next);
    ShowEntries();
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

void FileListBox::SelectPreviousMap() {
    list_.SelectPreviousMap();
    ShowSelection();
}

void FileListBox::SelectNextMap() {
    list_.SelectNextMap();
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
    if (selection == MapList::NoSelection) {
        clearSelection();
        return;
    }
    setCurrentRow(selection, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(selection));
}

QItemSelectionModel::SelectionFlags FileListBox::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    using Flag = QItemSelectionModel::SelectionFlag;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // Ctrl+click and Ctrl+Space would take the selected entry away and leave no map to view.
    const bool clears = command.testAnyFlags(Flag::Deselect | Flag::Toggle) ||
                        (command.testFlag(Flag::Clear) && !command.testFlag(Flag::Select));
    return clears ? Flag::NoUpdate : command;
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    KeyCode key = TranslateKey(*event);
    if (OnKeyDown && key != KeyNone && !IsFocusKey(*event)) {
        CallHandler([&] { OnKeyDown(key, TranslateShift(*event)); });
        if (key == KeyNone) {
            event->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(event);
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
