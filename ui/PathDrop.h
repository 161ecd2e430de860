#pragma once

#include <QMimeData>
#include <QObject>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

// Lets a window take the files and directories dropped on it from a file manager. A drop of
// addresses is accepted at once and Dropped signalled with them once the drop has been handled,
// so a box its handler shows does not hold up the program the drag came from.
class PathDrop : public QObject {
    Q_OBJECT

  public:
    explicit PathDrop(QWidget& window);

  signals:
    void Dropped(const std::vector<std::string>& uris);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The addresses a drag carries, in its order, as their bytes (a name is bytes, and may be no
// valid text): the lines of its URI list, less the comment lines ("#") and empty lines a URI
// list may hold. Empty for a drag of anything else, such as text.
std::vector<std::string> DroppedUris(const QMimeData& data);
