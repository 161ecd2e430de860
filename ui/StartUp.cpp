#include "StartUp.h"

#include <QFile>

#include "ConnectHandler.h"
#include "Directories.h"
#include "PathDrop.h"
#include "UnBrowser.h"
#include "UnMain.h"

namespace {

// Raises and activates the window the program shows; on X the window manager may still decline
// to give it the keyboard.
void BringForward() {
    QWidget* shown = Form1->isVisible() ? static_cast<QWidget*>(Form1) : Form2;
    shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
    shown->raise();
    shown->activateWindow();
}

}  // namespace

void CreateWindows(gravlok::Application& application, const QString& startDirectory) {
    Form2 = new TForm2(startDirectory);
    Form1 = new TForm1();
    application.SetMainForm(Form2);
    // A drop on either window does what naming it on the command line does.
    for (QWidget* window : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form1)}) {
        gravlok::ConnectHandler(new PathDrop(*window), &PathDrop::Dropped, Form2,
                                &TForm2::OpenDropped);
    }
}

namespace {

QString Text(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// A directory named that cannot be read is not started in: the browser would say so without
// the name, and opening the path says it with the name.
bool OpensAsDirectory(const std::filesystem::path& path) {
    return IsDirectory(path) && gravlok::DirectoryOpenError(Text(path)) == 0;
}

}  // namespace

QString StartDirectoryFor(const std::string& path) {
    if (path.empty()) {
        return gravlok::CurrentDirectory();
    }
    const std::filesystem::path target = FullPath(path);
    if (OpensAsDirectory(target)) {
        return Text(target);
    }
    // A map in a directory that is not there or cannot be read, or such a directory: opening
    // the path will say so, naming it, in the one box.
    const std::filesystem::path directory = target.parent_path();
    return !IsDirectory(target) && OpensAsDirectory(directory) ? Text(directory)
                                                               : gravlok::CurrentDirectory();
}

void ShowFirstWindow(const std::string& path) {
    if (path.empty() || OpensAsDirectory(FullPath(path))) {
        Form2->show();
        return;
    }
    try {
        Form2->OpenPath(path);
    } catch (...) {
        // No box may open before the event loop runs; the browser stays, as after a failed
        // double-click.
        Form2->show();
        gravlok::Application::Instance()->ShowExceptionLater(std::current_exception());
    }
}

void OpenHandedPath(const std::string& path) {
    // The program comes forward first, so that an error box the opening shows is seen.
    BringForward();
    Form2->OpenPath(path);
    BringForward();
}
