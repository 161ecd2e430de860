#include "Desktop.h"

#include <QRegularExpression>

#include <stdexcept>

#include "ChildProcess.h"
#include "XwdImage.h"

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
    QStringList arguments{"search", "--all", "--onlyvisible", "--name", captionPattern};
    if (pid) {
        arguments << "--pid" << QString::number(*pid);
    }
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

void Desktop::PressKeys(const QString& keys) const {
    Run(GRAVLOK_E2E_XDOTOOL, QStringList{"key"} + keys.split(' ', Qt::SkipEmptyParts));
}

void Desktop::Click(QPoint screenPoint) const {
    Run(GRAVLOK_E2E_XDOTOOL,
        {"mousemove", "--sync", Point(screenPoint.x()), Point(screenPoint.y()), "click", "1"});
}

void Desktop::DoubleClick(QPoint screenPoint) const {
    Run(GRAVLOK_E2E_XDOTOOL,
        {"mousemove", "--sync", Point(screenPoint.x()), Point(screenPoint.y()), "click", "--repeat",
         "2", "--delay", QString::number(DoubleClickDelayMs), "1"});
}

void Desktop::Activate(WindowId window) const {
    Run(GRAVLOK_E2E_XDOTOOL, {"windowactivate", QString::number(window)});
}

QImage Desktop::Screenshot() const {
    return DecodeXwd(Run(GRAVLOK_E2E_XWD, {"-root", "-silent"}));
}

}  // namespace gravlok::e2e
