// The viewer's entry: the application object, the two windows and the event loop.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "AppIcon.h"
#include "Application.h"
#include "CommandLine.h"
#include "ConnectHandler.h"
#include "DisplayReachable.h"
#include "PlatformStartGuard.h"
#include "SessionBus.h"
#include "SingleViewer.h"
#include "StartUp.h"
#include "UnBrowser.h"
#include "UnMain.h"

namespace {

const QString ApplicationTitle = QStringLiteral("Gravlok FullScreen Map Viewer");
constexpr const char* ProgramName = "gravlok-viewer";
// As command-line programs have it: 1 for a failure, 2 for a command line it cannot take.
constexpr int UsageExitCode = 2;

// Hands the path to the viewer running in the session from a core application: a start that
// does no more than that never reaches the window system.
SingleViewer::Handing HandOverWithoutWindows(int& argc, char** argv, const std::string& path) {
    const QCoreApplication core(argc, argv);
    return SingleViewer::HandOver(QByteArray::fromStdString(path));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(GRAVLOK_VERSION));
    // The arguments come first: --help, --version and a usage error need no window system.
    const CommandLine command = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (command.action) {
        case CommandLine::Action::ShowHelp:
        case CommandLine::Action::ShowVersion:
            std::fputs(qPrintable(command.text), stdout);
            return EXIT_SUCCESS;
        case CommandLine::Action::UsageError:
            std::fprintf(stderr, "%s\n", qPrintable(command.text));
            return UsageExitCode;
        case CommandLine::Action::Run:
            break;
    }
    gravlok::SkipSessionBusSearchWhereThereIsNone();
    // One viewer per session: a path goes to the viewer running already, unless the user asks
    // for a program of its own.
    const bool handsOver = !command.newWindow && !command.path.empty();
    const SingleViewer::Handing handing = handsOver
                                              ? HandOverWithoutWindows(argc, argv, command.path)
                                              : SingleViewer::Handing::Refused;
    if (handing == SingleViewer::Handing::Taken) {
        return EXIT_SUCCESS;
    }
    // Qt aborts with a long story when it finds no display; say it in one line instead.
    if (const char* problem = gravlok::DisplayProblem()) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, problem);
        return EXIT_FAILURE;
    }
    std::optional<gravlok::Application> application;
    {
        // What the check cannot foresee, such as a platform plugin that is missing, ends alike.
        const gravlok::PlatformStartGuard guard(ProgramName);
        application.emplace(argc, argv);
    }
    application->SetTitle(ApplicationTitle);
    // A viewer that took the name since is handed the path after all; one that did not answer
    // is not waited for twice.
    SingleViewer singleViewer;
    if (!command.newWindow && !singleViewer.Claim() && handsOver &&
        handing == SingleViewer::Handing::Refused &&
        SingleViewer::HandOver(QByteArray::fromStdString(command.path)) ==
            SingleViewer::Handing::Taken) {
        return EXIT_SUCCESS;
    }
    CreateWindows(*application, StartDirectoryFor(command.path));
    const std::unique_ptr<TForm2> browser(Form2);
    const std::unique_ptr<TForm1> viewer(Form1);
    gravlok::ConnectHandler(&singleViewer, &SingleViewer::PathHanded, Form2,
                            [](const std::string& path) { OpenHandedPath(path); });
    ShowFirstWindow(command.path);
    // Reading the icon loads the image plugins: done once the first window is on its way to the
    // screen, where every window still gets it.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(gravlok::AppIcon()); });
    return application->exec();
}
