#pragma once

#include <QString>
#include <string>
#include <vector>

// What the user asked for on the command line: `gravlok-viewer [--new-window] [PATH]`, --help or
// --version.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };

    Action action = Action::Run;
    // The map or directory to open, as the bytes it was given (a name is bytes, and may be no
    // valid text); "" for none.
    std::string path;
    // What to print for the help, the version or the usage error, in one line for the error.
    QString text;
    // A program of its own, even while a viewer runs in the session.
    bool newWindow = false;
};

// Reads the program's arguments (argv's bytes), its own name first. A file URI names its local
// path (see IsUri for what is a URI). Unknown options, more than one path and a URI of anything
// but a local file give a usage error. Needs no application object, so it can run before the window
// system is reached.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
