#pragma once

#include <filesystem>
#include <string>

namespace gravlok {

// The Tiled project that opens a folder of maps with the map format: the folder itself, and the
// folder Tiled loads the extension from. Tiled 1.8 opens a project named on its command line
// (or by a file manager) only through the session file beside it that names the project, which
// Tiled itself writes only once the project has been opened from its menu.
inline const std::string TiledProjectFileName = "maps.tiled-project";
inline const std::string TiledSessionFileName = "maps.tiled-session";
inline const std::string TiledExtensionScript = "gravlok-qvl.js";

// The project file's text, naming `extensionsFolder` (an absolute path) for Tiled to load.
std::string TiledProjectText(const std::filesystem::path& extensionsFolder);

// Writes the project into `directory` as a new file, never over one that is there, and its
// session unless one is there. Throws IoError (EEXIST when something is at the project's
// name), leaving no file behind.
void WriteTiledProject(const std::filesystem::path& directory,
                       const std::filesystem::path& extensionsFolder);

}  // namespace gravlok
