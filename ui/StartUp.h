#pragma once

#include <QString>

#include "Application.h"

// The program's windows in their start-up order: the browser, opening `startDirectory`, then
// the viewer. The browser is the main window. Form2 and Form1 point to them; the caller owns
// them and shows the one it starts with.
void CreateWindows(gravlok::Application& application, const QString& startDirectory);
