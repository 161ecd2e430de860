#include "Application.h"

#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "ConnectHandler.h"
#include "ErrorText.h"

namespace gravlok {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The program ends when its main window closes, whichever windows are still open.
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                WindowSystemReported(state == Qt::ApplicationActive);
            });
    handOver_.setSingleShot(true);
    handOver_.setInterval(HandOverMs);
    connect(&handOver_, &QTimer::timeout, this, [this] {
        // The window shown never got the focus: the loss reported meanwhile stands.
        if (inactiveReported_) {
            inactiveReported_ = false;
            SetActive(false);
        }
    });
}

Application* Application::Instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::SetTitle(const QString& title) {
    title_ = title;
}

void Application::WindowSystemReported(bool active) {
    inactiveReported_ = false;
    if (active) {
        handOver_.stop();
        SetActive(true);
        return;
    }
    if (handOver_.isActive()) {
        inactiveReported_ = true;
        return;
    }
    SetActive(false);
}

void Application::NoteShown(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    if (active_ && (type == Qt::Window || type == Qt::Dialog) &&
        !window.testAttribute(Qt::WA_ShowWithoutActivating)) {
        handOver_.start();
    }
}

void Application::SetActive(bool active) {
    active_ = active;
    if (active) {
        emit Activated();
    } else {
        emit Deactivated();
    }
}

QString Application::MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return ErrorText(QString::fromUtf8(exception.what()));
    } catch (...) {
        return ErrorText(QStringLiteral("Unknown error"));
    }
}

void Application::ShowException(const std::exception_ptr& error) {
    const QString text = MessageOf(error);
    if (recorder_) {
        recorder_(title_, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, activeWindow());
    box.exec();
}

void Application::ShowExceptionLater(std::exception_ptr error) {
    QTimer::singleShot(0, this, [this, error = std::move(error)] { ShowException(error); });
}

void ReportHandlerException(const std::exception_ptr& error) {
    if (Application* application = Application::Instance()) {
        application->ShowException(error);
        return;
    }
    std::fprintf(stderr, "%s\n", qUtf8Printable(Application::MessageOf(error)));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Show && receiver->isWidgetType()) {
        const auto& widget = static_cast<const QWidget&>(*receiver);
        if (widget.isWindow()) {
            NoteShown(widget);
        }
    }
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    // The box runs its own event loop, so it opens only once the handler's stack is gone.
    ShowException(error);
    return true;
}

}  // namespace gravlok
