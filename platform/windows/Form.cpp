#include "Form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>

#include "Application.h"
#include "HandlerCall.h"

namespace gravlok {

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyWindowFlags();
    if (Application* application = Application::Instance()) {
        application->RegisterForm(this);
    }
}

void Form::SetClientSize(int width, int height) {
    if (borderStyle_ == BorderStyle::bsSingle) {
        setFixedSize(width, height);
    } else {
        resize(width, height);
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
    // Changing the flags re-creates the native window hidden; put it back where it was.
    const bool wasVisible = isVisible();
    const QPoint framePosition = pos();
    const QSize clientSize = size();
    setWindowFlags(flags);
    move(framePosition);
    resize(clientSize);
    if (wasVisible) {
        show();
    }
}

void Form::ApplySizeLimits() {
    if (borderStyle_ == BorderStyle::bsSingle) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (IsFocusKey(*event) || !OnKeyDown) {
        QWidget::keyPressEvent(event);
        return;
    }
    KeyCode key = TranslateKey(*event);
    CallHandler([&] { OnKeyDown(key, TranslateShift(*event)); });
    event->setAccepted(key == KeyNone);
}

void Form::closeEvent(QCloseEvent* event) {
    CloseAction action = CloseAction::caHide;
    if (OnClose) {
        CallHandler([&] { OnClose(action); });
    }
    if (action == CloseAction::caNone) {
        event->ignore();
        return;
    }
    event->accept();
    Application* application = Application::Instance();
    if (application != nullptr && application->MainForm() == this) {
        application->Terminate();
    }
}

}  // namespace gravlok
