#pragma once

#include <QMimeData>
#include <QObject>
#include <QString>
#include <QWidget>
#include <string>

// Lets a window take a map or a directory dropped on it from a file manager. The drop is
// accepted at once and Dropped signalled once the drop has been handled, so a box its handler
// shows does not hold up the program the drag came from.
class PathDrop : public QObject {
    Q_OBJECT

  public:
    explicit PathDrop(QWidget& window);

  signals:
    void Dropped(const std::string& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The local path a drag carries, as the bytes its address names (a name is bytes, and may be no
// valid text), or "" when it carries anything else: several files, a remote address, text.
std::string DroppedPath(const QMimeData& data);
