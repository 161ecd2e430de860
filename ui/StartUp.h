#pragma once

#include <QString>
#include <string>

#include "Application.h"

// The program's windows in their start-up order: the browser, opening `startDirectory`, then
// the viewer. The browser is the main window. Form2 and Form1 point to them; the caller owns
// them and shows the one it starts with. A map or directory dropped on either window opens as
// TForm2::OpenPath says.
void CreateWindows(gravlok::Application& application, const QString& startDirectory);

// The directory the browser starts in when the user names `path` (bytes, as the command line
// gives it): the path itself for a directory, the directory it lies in for anything else, the
// working directory for none and where that directory cannot be read.
QString StartDirectoryFor(const std::string& path);

// Shows the window the program starts with once the windows are built: the browser alone, or,
// when `path` names anything but a directory that can be read, what opening it gives (the viewer on
// a map, whose picture shows as soon as the viewer appears). When it cannot be opened the browser
// shows and the error box tells why once the event loop runs.
void ShowFirstWindow(const std::string& path);

// Opens a path that a later start handed to this running program, as naming it on the command
// line does, and brings the window it shows to the front where the window system lets a program
// do so. When it cannot be opened, the error box says why over the window in front, as after a
// drop.
void OpenHandedPath(const std::string& path);
