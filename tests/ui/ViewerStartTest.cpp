// The viewer run as a user would start it where no window can be shown: it must say why in one
// line and end with exit code 1, never with the toolkit's abort.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace gravlok {
namespace {

constexpr int ExitTimeoutMs = 30000;

struct ViewerRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the viewer with the test's environment, less every hint of a window system, plus
// `variables`.
ViewerRun RunViewer(const std::vector<std::pair<QString, QString>>& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                             "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"}) {
        environment.remove(QString::fromLatin1(name));
    }
    for (const auto& [name, value] : variables) {
        environment.insert(name, value);
    }
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.start(QStringLiteral(GRAVLOK_VIEWER), {});
    ViewerRun run;
    if (!viewer.waitForFinished(ExitTimeoutMs)) {
        viewer.kill();
        viewer.waitForFinished();
        return run;
    }
    run.status = viewer.exitStatus();
    run.exitCode = viewer.exitCode();
    run.output = viewer.readAllStandardOutput();
    run.errors = viewer.readAllStandardError();
    return run;
}

TEST(ViewerStart, WithoutAWindowSystemSaysWhyInOneLineAndExitsWithOne) {
    QTemporaryDir runtime;  // a private runtime directory with no compositor's socket in it
    ASSERT_TRUE(runtime.isValid());
    const std::pair<QString, QString> emptyRuntime{"XDG_RUNTIME_DIR", runtime.path()};
    const struct {
        const char* name;
        std::vector<std::pair<QString, QString>> variables;
    } cases[] = {
        {"X without DISPLAY", {{"QT_QPA_PLATFORM", "xcb"}}},
        {"an X display that is not there", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":4711"}}},
        {"Wayland without WAYLAND_DISPLAY and no wayland-0",
         {{"QT_QPA_PLATFORM", "wayland"}, emptyRuntime}},
        {"a Wayland socket name that does not exist",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "no-such-compositor"}, emptyRuntime}},
        {"Wayland without XDG_RUNTIME_DIR", {{"QT_QPA_PLATFORM", "wayland"}}},
        {"Wayland, then X, neither there", {{"QT_QPA_PLATFORM", "wayland;xcb"}, emptyRuntime}},
        {"a Wayland session without a compositor or X",
         {{"XDG_SESSION_TYPE", "wayland"}, emptyRuntime}},
        {"a platform whose plugin is not installed",
         {{"QT_QPA_PLATFORM", "no-such-platform"}, emptyRuntime}},
    };
    for (const auto& item : cases) {
        const ViewerRun run = RunViewer(item.variables);
        EXPECT_EQ(run.status, QProcess::NormalExit) << item.name;
        EXPECT_EQ(run.exitCode, 1) << item.name;
        EXPECT_TRUE(run.errors.startsWith("gravlok-viewer: "))
            << item.name << ": " << run.errors.constData();
        EXPECT_EQ(run.errors.count('\n'), 1) << item.name << ": " << run.errors.constData();
        EXPECT_TRUE(run.errors.endsWith('\n')) << item.name;
        EXPECT_TRUE(run.output.isEmpty()) << item.name << ": " << run.output.constData();
    }
}

}  // namespace
}  // namespace gravlok
