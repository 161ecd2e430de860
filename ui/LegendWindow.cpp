#include "LegendWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "TileLegend.h"
#include "Tileset.h"

namespace {

// Drawn from tiles of its own: the viewer's are prepared for its display and released with it.
QImage LegendOfTheTiles() {
    gravlok::DXImageList tiles;
    gravlok::LoadTileset(tiles);
    tiles.PrepareSurfaces(gravlok::PixelFormat::Xrgb8888);
    return gravlok::LegendPicture(tiles);
}

}  // namespace

LegendWindow::LegendWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), picture_(LegendOfTheTiles()) {
    setWindowTitle(QStringLiteral("Tile legend"));
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(picture_));
    auto* scroll = new QScrollArea;
    scroll->setWidget(label);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // The whole legend where the screen holds it, else as much as it holds, to scroll through.
    QSize size = picture_.size() + QSize(2, 2);
    if (const QScreen* screen =
            owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    resize(size);
}

void LegendWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
