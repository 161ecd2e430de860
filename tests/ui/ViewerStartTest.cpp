// The viewer run as a user would start it where no window can be shown: it must say why in one
// line and end with exit code 1, never with the toolkit's abort. What its command line asks for
// alone (help, version, a usage error) needs no window system at all.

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
// `variables`, and the arguments.
ViewerRun RunViewer(const std::vector<std::pair<QString, QString>>& variables,
                    const QStringList& arguments = {}) {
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
    viewer.start(QStringLiteral(GRAVLOK_VIEWER), arguments);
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

TEST(ViewerStart, TheCommandLineAloneNeedsNoWindowSystem) {
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* output;  // how standard output starts
        const char* error;   // the one line on standard error
    } cases[] = {
        {"--help", {"--help"}, 0, "Usage: gravlok-viewer [options] [PATH]\n", ""},
        {"-h", {"-h"}, 0, "Usage: gravlok-viewer [options] [PATH]\n", ""},
        {"--version", {"--version"}, 0, "gravlok-viewer " GRAVLOK_VERSION "\n", ""},
        {"an unknown option",
         {"--fullscreen", "x.qvl"},
         2,
         "",
         "gravlok-viewer: Unknown option 'fullscreen'. Try 'gravlok-viewer --help'.\n"},
        {"two paths",
         {"a.qvl", "b.qvl"},
         2,
         "",
         "gravlok-viewer: Give one map or directory at most, not 2. Try 'gravlok-viewer "
         "--help'.\n"},
        {"an address that is no local file",
         {"sftp://host/x.qvl"},
         2,
         "",
         "gravlok-viewer: \"sftp://host/x.qvl\" is not a local file.\n"},
    };
    for (const auto& item : cases) {
        const ViewerRun run = RunViewer({{"QT_QPA_PLATFORM", "xcb"}}, item.arguments);
        EXPECT_EQ(run.status, QProcess::NormalExit) << item.name;
        EXPECT_EQ(run.exitCode, item.exitCode) << item.name;
        EXPECT_TRUE(run.output.startsWith(item.output))
            << item.name << ": " << run.output.constData();
        EXPECT_EQ(run.errors, QByteArray(item.error)) << item.name;
    }
    // A path, for a viewer of its own or not, is for the windows: without a window system that
    // is the usual failure.
    for (const QStringList& arguments :
         {QStringList{"x.qvl"}, QStringList{"--new-window", "x.qvl"}}) {
        const ViewerRun run = RunViewer({{"QT_QPA_PLATFORM", "xcb"}}, arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errors.startsWith("gravlok-viewer: no display")) << run.errors.constData();
    }
}

}  // namespace
}  // namespace gravlok
