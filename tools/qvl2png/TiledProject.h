#pragma once

#include <filesystem>
#include <string>

namespace gravlok {

// The Tiled project that opens a folder of maps with the map format: the folder itself, and the
// folder Tiled loads the extension from.
inline const std::string TiledProjectFileName = "maps.tiled-project";
inline const std::string TiledExtensionScript = "gravlok-qvl.js";

// The project file's text, naming `extensionsFolder` (an absolute path) for Tiled to load.
std::string TiledProjectText(const std::filesystem::path& extensionsFolder);

// Writes the project into `directory` as a new file, never over one that is there. Throws
// IoError (EEXIST when something is at the project's name), leaving no file behind.
void WriteTiledProject(const std::filesystem::path& directory,
                       const std::filesystem::path& extensionsFolder);

}  // namespace gravlok
