/*
 * A one-window Qt program that starts a copy drag whenever it is pressed, carrying the URI list as
 * text/uri-list. RunDragSource takes the list from argv[2] and the window's top-left corner from
 * argv[3] and argv[4].
 */
#include "DragSource.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace gravlok::e2e {

namespace {

class Source : public QWidget {
  public:
    explicit Source(QByteArray uris) : uris_(std::move(uris)) {}

  protected:
    void mousePressEvent(QMouseEvent* /*event*/) override {
        // The drag has the widget as its parent, so it is freed along with the widget.
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), uris_);
        drag->setMimeData(data);
        // It goes on running after the drop: the target reads the dragged data from it.
        drag->exec(Qt::CopyAction);
    }

  private:
    QByteArray uris_;
};

}  // namespace

int RunDragSource(int argc, char** argv) {
    QApplication application(argc, argv);
    Source source{QByteArray(argv[2])};
    source.setWindowTitle(DragSourceCaption);
    source.setGeometry(QString::fromLocal8Bit(argv[3]).toInt(),
                       QString::fromLocal8Bit(argv[4]).toInt(), DragSourceSize, DragSourceSize);
    source.show();
    // This runs until the process is stopped from outside, keeping the drag data available to the
    // target.
    return application.exec();
}

}  // namespace gravlok::e2e
