#pragma once

#include <QListWidget>
#include <functional>
#include <string>

#include "MapList.h"

namespace gravlok {

// A list of the files of one directory that match a mask, with at most one selected. It shows
// and edits a MapList: a single click or the arrow keys select, a double-click runs OnDblClick.
// It starts at the process's current directory.
class FileListBox : public QListWidget {
    Q_OBJECT

  public:
    static constexpr int DefaultItemHeight = 13;

    explicit FileListBox(QWidget* parent = nullptr);

    const MapList& List() const { return list_; }

    QString Directory() const;
    // Lists the files of `directory` with nothing selected. When it cannot be read the list is
    // left empty and the IoError is thrown.
    void SetDirectory(const QString& directory);

    QString Mask() const { return QString::fromStdString(list_.Mask()); }
    // Re-reads the directory with the new mask; throws IoError as SetDirectory does.
    void SetMask(const QString& mask);

    void SetItemHeight(int height);

    // The selected entry's position, -1 for none.
    int ItemIndex() const { return list_.Selection(); }
    void SetItemIndex(int position);

    // The selected file's full path, "" when nothing is selected.
    std::string CurrentMapPath() const { return list_.CurrentMapPath(); }
    void SelectPreviousMap();
    void SelectNextMap();

    std::function<void()> OnDblClick;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Runs `read` on the list and shows the result, also when `read` throws.
    template <typename Read>
    void Reread(Read read);
    void ShowEntries();
    void ShowSelection();

    MapList list_;
};

}  // namespace gravlok
