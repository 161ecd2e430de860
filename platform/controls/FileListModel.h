#pragma once

#include <QAbstractListModel>

#include "FileListContents.h"

namespace gravlok {

// A file list's contents as a list model: a row for each entry, its text the entry's name as the
// system's locale decodes it, made only when a row is shown. The contents change first and the
// model is told after: it keeps its own count of rows, so a view asking between the two sees
// the rows it was last told of.
class FileListModel : public QAbstractListModel {
  public:
    FileListModel(const FileListContents& contents, QObject* parent);

    // Asked once for each row whenever the view lays the rows out: it answers from its own count,
    // not through rowCount and columnCount.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The contents' entries were read whole.
    void EntriesReplaced();
    // The contents took an entry in at `position`, or out from there.
    void EntryInserted(int position);
    void EntryRemoved(int position);

  private:
    const FileListContents& contents_;
    int rows_ = 0;
};

}  // namespace gravlok
