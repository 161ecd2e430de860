#include "Desktop.h"

#include <QRegularExpression>

#include <chrono>
#include <stdexcept>

#include "ChildProcess.h"

namespace gravlok::e2e {

namespace {

// Two clicks closer together than any toolkit's double-click interval.
constexpr int DoubleClickDelayMs = 60;

int Number(const QByteArray& text, const char* label) {
    const QRegularExpression pattern(QString::fromLatin1(label) + R"(:\s*(-?\d+))");
    const auto match = pattern.match(QString::fromLocal8Bit(text));
    if (!match.hasMatch()) {
        throw std::runtime_error(std::string("xwininfo gave no ") + label);
    }
    return match.captured(1).toInt();
}

QString Point(int value) {
    return QString::number(value);
}

}  // namespace

QByteArray Desktop::Run(const QString& program, const QStringList& arguments, int* exitCode) const {
    return RunCommand(program, arguments, session_.Environment(), exitCode);
}

std::vector<WindowId> Desktop::VisibleWindows(const QString& captionPattern,
                                              std::optional<qint64> pid) const {
    QStringList arguments{"search", "--all", "--onlyvisible"};
    if (pid) {
        arguments << "--pid" << QString::number(*pid);
    }
    // The pattern comes last: xdotool reads what follows it as the next command.
    arguments << "--name" << captionPattern;
    int exitCode = 0;
    const QByteArray answer = Run(GRAVLOK_E2E_XDOTOOL, arguments, &exitCode);
    std::vector<WindowId> windows;
    for (const QByteArray& line : answer.split('\n')) {
        if (!line.trimmed().isEmpty()) {
            windows.push_back(line.trimmed().toULong());
        }
    }
    return windows;
}

QString Desktop::Caption(WindowId window) const {
    int exitCode = 0;
    const QByteArray answer =
        Run(GRAVLOK_E2E_XDOTOOL, {"getwindowname", QString::number(window)}, &exitCode);
    return exitCode == 0 ? QString::fromUtf8(answer).chopped(answer.endsWith('\n') ? 1 : 0)
                         : QString{};
}

std::optional<WindowId> Desktop::ActiveWindow() const {
    int exitCode = 0;
    const QByteArray answer = Run(GRAVLOK_E2E_XDOTOOL, {"getactivewindow"}, &exitCode);
    if (exitCode != 0 || answer.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return answer.trimmed().toULong();
}

QRect Desktop::ClientRect(WindowId window) const {
    int exitCode = 0;
    const QByteArray answer =
        Run(GRAVLOK_E2E_XWININFO, {"-id", QString::number(window)}, &exitCode);
    if (exitCode != 0 || !answer.contains("IsViewable")) {
        return {};
    }
    return {Number(answer, "Absolute upper-left X"), Number(answer, "Absolute upper-left Y"),
            Number(answer, "Width"), Number(answer, "Height")};
}

QMargins Desktop::FrameExtents(WindowId window) const {
    int exitCode = 0;
    const QByteArray answer =
        Run(GRAVLOK_E2E_XPROP, {"-id", QString::number(window), "_NET_FRAME_EXTENTS"}, &exitCode);
    const QRegularExpression pattern(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))");
    const auto match = pattern.match(QString::fromLocal8Bit(answer));
    if (exitCode != 0 || !match.hasMatch()) {
        return {};
    }
    // The property lists left, right, top, bottom.
    return {match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
            match.captured(4).toInt()};
}

void Desktop::PressKeys(const QString& keys, std::optional<int> apartMs) const {
    QStringList arguments{"key"};
    if (apartMs) {
        arguments += {"--delay", QString::number(*apartMs)};
    }
    const QStringList keyList = keys.split(' ', Qt::SkipEmptyParts);
    // xdotool waits on the X server for each key, and a server sharing a busy machine with a
    // program that redraws on every key answers slowly: the time limit grows with the keys.
    const auto limit = std::chrono::seconds(20) + keyList.size() * std::chrono::milliseconds(250);
    RunCommand(GRAVLOK_E2E_XDOTOOL, arguments + keyList, session_.Environment(), nullptr, limit);
}

// The server takes the pointer's move and the click in order; no need to wait in between
// (xdotool's --sync would wait for ever when the pointer is already there).
void Desktop::Click(QPoint screenPoint) const {
    Run(GRAVLOK_E2E_XDOTOOL,
        {"mousemove", Point(screenPoint.x()), Point(screenPoint.y()), "click", "1"});
}

void Desktop::MoveMouse(QPoint screenPoint) const {
    Run(GRAVLOK_E2E_XDOTOOL, {"mousemove", Point(screenPoint.x()), Point(screenPoint.y())});
}

void Desktop::DoubleClick(QPoint screenPoint) const {
    Run(GRAVLOK_E2E_XDOTOOL,
        {"mousemove", Point(screenPoint.x()), Point(screenPoint.y()), "click", "--repeat", "2",
         "--delay", QString::number(DoubleClickDelayMs), "1"});
}

void Desktop::Drag(QPoint from, QPoint to) const {
    constexpr int Steps = 10;
    constexpr int Lingering = 10;
    Run(GRAVLOK_E2E_XDOTOOL, {"mousemove", Point(from.x()), Point(from.y()), "mousedown", "1"});
    for (int step = 1; step <= Steps + Lingering; ++step) {
        const QPoint at =
            step <= Steps ? from + (to - from) * step / Steps : to + QPoint(step % 2, 0);
        Run(GRAVLOK_E2E_XDOTOOL, {"mousemove", Point(at.x()), Point(at.y())});
    }
    Run(GRAVLOK_E2E_XDOTOOL, {"mouseup", "1"});
}

void Desktop::Activate(WindowId window) const {
    Run(GRAVLOK_E2E_XDOTOOL, {"windowactivate", QString::number(window)});
}

void Desktop::Resize(WindowId window, QSize size) const {
    Run(GRAVLOK_E2E_XDOTOOL, {"windowsize", QString::number(window), QString::number(size.width()),
                              QString::number(size.height())});
}

QImage Desktop::Screenshot() const {
    // Plain 8-bit RGB: quick to write and to read. (xwd leaves out windows of some clients
    // when several visuals are in use.)
    QImage screen = QImage::fromData(
        Run(GRAVLOK_E2E_IMPORT, {"-window", "root", "-depth", "8", "ppm:-"}), "PPM");
    if (screen.isNull()) {
        throw std::runtime_error("the screenshot could not be read");
    }
    return screen.convertToFormat(QImage::Format_RGB32);
}

std::vector<WindowId> Desktop::ToolTipWindows(qint64 pid) const {
    std::vector<WindowId> tips;
    // A tooltip has no caption; the empty pattern matches every window.
    for (WindowId window : VisibleWindows("", pid)) {
        int exitCode = 0;
        const QByteArray type = Run(
            GRAVLOK_E2E_XPROP, {"-id", QString::number(window), "_NET_WM_WINDOW_TYPE"}, &exitCode);
        if (exitCode == 0 && type.contains("_NET_WM_WINDOW_TYPE_TOOLTIP")) {
            tips.push_back(window);
        }
    }
    return tips;
}

std::optional<QByteArray> Desktop::Clipboard(const QString& target) const {
    int exitCode = 0;
    const QByteArray data =
        Run(GRAVLOK_E2E_XCLIP, {"-o", "-selection", "clipboard", "-t", target}, &exitCode);
    if (exitCode != 0) {
        return std::nullopt;
    }
    return data;
}

}  // namespace gravlok::e2e
