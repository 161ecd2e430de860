#pragma once

#include <QString>

namespace gravlok {

// The user's own Tiled project that maps open in from the file manager: it loads the map format
// from the installed extension folder, whatever Tiled's own extensions folder holds. Tiled reads
// a project named on its command line through the session file beside it.
struct EditingProject {
    QString projectFile;
    QString sessionFile;
};

// The project's files in `folder` (the user's data folder of the viewer).
EditingProject EditingProjectIn(const QString& folder);

// Makes the project load the extension from `extensionFolder`: written when missing or no
// project Tiled could read, its extensions path put back when something (Tiled's Project
// Properties) changed it, and else left as it is, with whatever the user added. The session is
// made to name the project; with `forgetOpenFiles` it no longer reopens the maps open when Tiled
// last closed, so Tiled shows the maps asked for. A file needs no change is not written. Throws
// std::runtime_error saying why a file cannot be read or written.
void KeepEditingProject(const EditingProject& project, const QString& extensionFolder,
                        bool forgetOpenFiles);

}  // namespace gravlok
