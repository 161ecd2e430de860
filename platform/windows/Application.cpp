#include "Application.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "ConnectHandler.h"
#include "ErrorText.h"

namespace gravlok {

namespace {

// What one line of an error box holds: words (paths, mostly) of at most this width, and at most
// this many lines of them, so that the box keeps an ordinary size whatever it names.
constexpr int BoxWordWidth = 400;
constexpr int BoxLinesPerLine = 4;
// Longer text is cut by its characters before it is measured: laying out a path of a million
// characters would hold the program up for seconds.
constexpr qsizetype MeasuredCharacters = 2000;

QString CutInTheMiddle(QString text, const QFontMetrics& metrics, int width) {
    if (text.size() > MeasuredCharacters) {
        text = text.left(MeasuredCharacters / 2) + text.right(MeasuredCharacters / 2);
    }
    return metrics.horizontalAdvance(text) <= width
               ? text
               : metrics.elidedText(text, Qt::ElideMiddle, width);
}

QString FittedToBox(const QString& text, const QFontMetrics& metrics) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        QStringList words = line.split(u' ');
        for (QString& word : words) {
            word = CutInTheMiddle(word, metrics, BoxWordWidth);
        }
        line = CutInTheMiddle(words.join(u' '), metrics, BoxWordWidth * BoxLinesPerLine);
    }
    return lines.join(u'\n');
}

}  // namespace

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
    QMessageBox box(QMessageBox::Critical, title_, QString(), QMessageBox::Ok, activeWindow());
    box.setText(FittedToBox(text, box.fontMetrics()));
    ++errorBoxes_;
    box.exec();
    if (--errorBoxes_ == 0) {
        emit ErrorBoxClosed();
    }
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
