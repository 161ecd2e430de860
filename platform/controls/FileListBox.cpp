#include "FileListBox.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include "IoError.h"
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
    : QListView(parent), list_(contents), model_(new FileListModel(contents, this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ListItemDelegate(DefaultItemHeight, 0, this));
    // Every row as high as the first: a directory of 100,000 maps is laid out without asking
    // each row its size.
    setUniformItemSizes(true);
    list_.SetEntryListener(
        [this](int position, bool inserted) { ShowEntryChange(position, inserted); });
    // A directory's names come from the notices alone; checking the stamp of a directory of
    // thousands of maps would be no follow worth its cost.
    directoryWatch_.SetStampCheck(false);
    connect(&directoryWatch_, &ChangeWatch::NamesChanged, this,
            [this](const std::vector<std::string>& names) { list_.Follow(names); });
    connect(&directoryWatch_, &ChangeWatch::Changed, this, &FileListBox::Follow);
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
    // A directory that cannot be read takes nothing away: the contents stay as they were.
    list_.SetDirectory(path);
    directoryWatch_.WatchDirectory(path);
    ShowEntries();
}

void FileListBox::Refresh() {
    // The user's place in a long list stays, unless the selection has to be scrolled to.
    const int scrolled = verticalScrollBar()->value();
    list_.Refresh();
    ShowEntries();
    if (list_.Selection() == NoEntry) {
        verticalScrollBar()->setValue(scrolled);
    }
}

void FileListBox::Follow() {
    try {
        Refresh();
    } catch (const IoError&) {
        // The directory has gone: nobody asked, so no box. The directory list says so when
        // the user next opens from it.
    }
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
    model_->EntriesReplaced();
    ShowSelection();
}

void FileListBox::ShowEntryChange(int position, bool inserted) {
    const QSignalBlocker blocker(this);
    if (inserted) {
        model_->EntryInserted(position);
    } else {
        model_->EntryRemoved(position);
    }
}

void FileListBox::ShowSelection() {
    const QSignalBlocker blocker(this);
    const int selection = list_.Selection();
    if (selection == NoEntry) {
        clearSelection();
        return;
    }
    const QModelIndex index = model_->index(selection, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void FileListBox::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    if (signalsBlocked()) {
        return;
    }
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    list_.SetSelection(rows.isEmpty() ? NoEntry : rows.first().row());
}

QItemSelectionModel::SelectionFlags FileListBox::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    using Flag = QItemSelectionModel::SelectionFlag;
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    // Ctrl+click and Ctrl+Space would take the selected entry away and leave no map to view.
    const bool clears = command.testAnyFlags(Flag::Deselect | Flag::Toggle) ||
                        (command.testFlag(Flag::Clear) && !command.testFlag(Flag::Select));
    return clears ? Flag::NoUpdate : command;
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    if (!IsFocusKey(*event)) {
        KeyPress key = KeyPressOf(*event);
        emit OnKeyDown(key);
        if (key.Handled) {
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    // A click beside the entries keeps the selection, as a list box does.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    doubleClicking_ = event->button() == Qt::LeftButton;
}

void FileListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // The double-click is told once its button is up: a handler that hides the list's window
    // under a held button would leave the toolkit waiting for a release it never hears of, and
    // taking every later move of the mouse for a drag.
    if (doubleClicking_ && event->button() == Qt::LeftButton) {
        doubleClicking_ = false;
        emit OnDblClick();
    }
}

}  // namespace gravlok
