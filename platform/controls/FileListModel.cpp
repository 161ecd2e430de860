/*
 * Presents the file list's entries to a Qt view, one row per entry in one column. The row count
 * lives in rows_ and changes only between the begin and end notifications, while data reads names
 * from the contents directly.
 */
#include "FileListModel.h"

#include <QFile>

namespace gravlok {

FileListModel::FileListModel(const FileListContents& contents, QObject* parent)
    : QAbstractListModel(parent), contents_(contents) {}

QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const {
    // Checked against rows_ rather than the entries, so an index is never made for a row the view
    // has not been told of.
    if (row < 0 || row >= rows_ || column != 0 || parent.isValid()) {
        return {};
    }
    return createIndex(row, column);
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    const std::vector<std::string>& entries = contents_.Entries();
    const auto row = static_cast<std::size_t>(index.row());
    // A row the view still knows of but the contents have already dropped gives an empty value.
    if (!index.isValid() || row >= entries.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    // File names are bytes; the list shows them as the system's locale decodes them.
    return QFile::decodeName(QByteArray::fromStdString(entries[row]));
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void FileListModel::EntriesReplaced() {
    beginResetModel();
    rows_ = static_cast<int>(contents_.Entries().size());
    endResetModel();
}

void FileListModel::EntryInserted(int position) {
    beginInsertRows({}, position, position);
    ++rows_;
    endInsertRows();
}

void FileListModel::EntryRemoved(int position) {
    beginRemoveRows({}, position, position);
    --rows_;
    endRemoveRows();
}

}  // namespace gravlok
