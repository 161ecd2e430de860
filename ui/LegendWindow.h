#pragma once

#include <QWidget>

#include <QImage>

class QKeyEvent;

// The tiles with their code bytes and names, beside the viewer: a window of its own that does
// not stop the viewer, scrolled where the screen is smaller than the legend. Closes with Esc or
// its close box.
class LegendWindow : public QWidget {
    Q_OBJECT

  public:
    // Throws what LoadTileset and preparing the tiles throw.
    explicit LegendWindow(QWidget* owner);

    // The picture the window shows, the same qvl2png --legend writes.
    const QImage& Picture() const { return picture_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QImage picture_;
};
