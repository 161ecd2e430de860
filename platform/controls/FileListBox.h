#pragma once

#include <QListView>
#include <string>

#include "ChangeWatch.h"
#include "FileListContents.h"
#include "FileListModel.h"
#include "KeyPress.h"

namespace gravlok {

// A list of the files of one directory that match a mask, with one selected or none. It shows
// and edits the contents it is given, which outlive it: a single click or the arrow keys select,
// a double-click signals OnDblClick. The user moves the selection but cannot clear it; only the
// program does (a change of directory, SetItemIndex). It shows nothing until a directory is set.
// It follows the directory on disk, in place: files added or removed show a moment later; the
// selected file stays, selected, also when it has gone, until the selection moves.
class FileListBox : public QListView {
    Q_OBJECT

  public:
    static constexpr int DefaultItemHeight = 13;

    explicit FileListBox(FileListContents& contents, QWidget* parent = nullptr);

    QString Directory() const;
    // Lists the files of `directory` with nothing selected; the directory already shown keeps its
    // list and selection. When it cannot be read the IoError is thrown and the list stays as it
    // was.
    void SetDirectory(const QString& directory);

    QString Mask() const { return QString::fromStdString(list_.Mask()); }
    // Re-reads the directory with the new mask; throws IoError as SetDirectory does.
    void SetMask(const QString& mask);

    // Reads the directory again now, keeping the selected name selected; throws IoError as
    // SetDirectory does.
    void Refresh();

    void SetItemHeight(int height);

    // The selected entry's position, -1 for none.
    int ItemIndex() const { return list_.Selection(); }
    void SetItemIndex(int position);
    // Shows the selection the contents now have, after their owner changed it.
    void ShowSelection();

  signals:
    // A left-button double-click on an entry, once it is selected and the button is up again.
    void OnDblClick();
    // Every key that goes down in the list, except the focus keys. A key a handler marks as
    // handled goes no further; any other goes on to move the selection as usual.
    void OnKeyDown(gravlok::KeyPress& key);

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    // The user's selection goes to the contents; the program's own, shown with the list's
    // signals blocked, came from them.
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Runs `read` on the list and shows the result, also when `read` throws.
    template <typename Read>
    void Reread(Read read);
    void ShowEntries();
    // An entry inserted into or taken out of the contents in place.
    void ShowEntryChange(int position, bool inserted);
    // A refresh of its own after the directory was replaced.
    void Follow();

    FileListContents& list_;
    FileListModel* model_;
    ChangeWatch directoryWatch_;
    bool doubleClicking_ = false;  // a double-click's button is still down
};

}  // namespace gravlok
