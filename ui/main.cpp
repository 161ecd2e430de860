// The viewer's entry: the application object, the two windows and the event loop.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QApplication>

#include "AppIcon.h"
#include "Application.h"
#include "Directories.h"
#include "DisplayReachable.h"
#include "PlatformStartGuard.h"
#include "StartUp.h"
#include "UnBrowser.h"
#include "UnMain.h"

namespace {

const QString ApplicationTitle = QStringLiteral("Gravlok FullScreen Map Viewer");
constexpr const char* ProgramName = "gravlok-viewer";

}  // namespace

int main(int argc, char** argv) {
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
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));
    application->SetTitle(ApplicationTitle);
    QApplication::setWindowIcon(gravlok::AppIcon());
    CreateWindows(*application, gravlok::CurrentDirectory());
    const std::unique_ptr<TForm2> browser(Form2);
    const std::unique_ptr<TForm1> viewer(Form1);
    // The program starts with the browser alone.
    browser->show();
    return application->Run();
}
