#include "Form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "Application.h"

namespace gravlok {

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyWindowFlags();
    ApplySizeLimits();
}

void Form::SetClientSize(int width, int height) {
    if (borderStyle_ == BorderStyle::bsSingle) {
        setFixedSize(width, height);
    } else {
        resize(width, height);
    }
}

void Form::SetPosition(int left, int top) {
    move(left, top);
    placement_ = Placement::Pending;
    if (isVisible()) {
        KeepOnScreen();
        placement_ = Placement::Done;
    }
}

QPoint Form::PositionOnScreen(const QRect& frame, const QRect& area) {
    // Pulled back over the far edge first, so that the near edge wins when both cannot show.
    const auto place = [](int position, int size, int start, int length) {
        return std::max(start, std::min(position, start + length - size));
    };
    return {place(frame.x(), frame.width(), area.x(), area.width()),
            place(frame.y(), frame.height(), area.y(), area.height())};
}

void Form::KeepOnScreen() {
    const QRect frame = frameGeometry();
    const QPoint position = PositionOnScreen(frame, screen()->availableGeometry());
    if (position != frame.topLeft()) {
        move(position);
    }
    placedFrame_ = QRect(position, frame.size());
}

void Form::setVisible(bool visible) {
    // Placed before the native window exists, the place is taken for the frame's. Until the
    // window system has framed the window only its client size is known; some tell the frame
    // as the window is made, others once the window manager has it.
    const bool placing = visible && placement_ == Placement::Pending;
    if (placing) {
        KeepOnScreen();
        placement_ = Placement::AwaitingFrame;
    }
    QWidget::setVisible(visible);
    if (placing) {
        FollowPlacement();
    }
}

void Form::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (event->spontaneous()) {
        FollowPlacement();
    }
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->spontaneous()) {
        FollowPlacement();
    }
}

void Form::FollowPlacement() {
    if (placement_ != Placement::AwaitingFrame) {
        return;
    }
    const QRect frame = frameGeometry();
    if (frame.size() != placedFrame_.size()) {
        // Framed by the window manager: the whole size is known now.
        KeepOnScreen();
        placement_ = Placement::Done;
    } else if (frame.topLeft() != placedFrame_.topLeft()) {
        // Moved by the user or the program since: it stays where they put it.
        placement_ = Placement::Done;
    }
}

void Form::SetBorderStyle(BorderStyle style) {
    if (style == borderStyle_) {
        return;
    }
    borderStyle_ = style;
    ApplyWindowFlags();
    ApplySizeLimits();
}

void Form::SetBorderIcons(BorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

QColor Form::Color() const {
    return palette().color(QPalette::Window);
}

void Form::SetColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    setAutoFillBackground(true);
}

void Form::ApplyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == BorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_.testFlag(BorderIcon::biSystemMenu)) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        if (borderIcons_.testFlag(BorderIcon::biMinimize)) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (borderIcons_.testFlag(BorderIcon::biMaximize)) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (flags == windowFlags()) {
        return;
    }
    if (QWindow* native = windowHandle()) {
        // The window system takes the new flags on the window it has. Re-creating the window
        // would lose its place with the window manager, and any key pressed meanwhile.
        overrideWindowFlags(flags);
        native->setFlags(flags);
        return;
    }
    // Not made yet: the flags are the widget's alone; its place and size stay.
    const QPoint framePosition = pos();
    const QSize clientSize = size();
    setWindowFlags(flags);
    move(framePosition);
    resize(clientSize);
}

void Form::ApplySizeLimits() {
    if (borderStyle_ == BorderStyle::bsSingle) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        // A window larger than the desktop shows nothing more, but its buffer grows with it.
        const QScreen* desktop = screen();
        setMaximumSize(desktop != nullptr ? desktop->virtualSize()
                                          : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (IsFocusKey(*event) || !isSignalConnected(QMetaMethod::fromSignal(&Form::OnKeyDown))) {
        QWidget::keyPressEvent(event);
        return;
    }
    KeyPress key = KeyPressOf(*event);
    emit OnKeyDown(key);
    event->setAccepted(key.Handled);
}

void Form::closeEvent(QCloseEvent* event) {
    CloseAction action = CloseAction::caHide;
    emit OnClose(action);
    if (action == CloseAction::caNone) {
        event->ignore();
        return;
    }
    event->accept();
    Application* application = Application::Instance();
    if (application != nullptr && application->MainForm() == this) {
        application->quit();
    }
}

}  // namespace gravlok
