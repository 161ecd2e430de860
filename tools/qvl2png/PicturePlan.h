#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gravlok {

// A map as named on the command line (its bytes as given) and the picture drawn from it.
struct MapPicture {
    std::string map;
    std::filesystem::path picture;
};

// NAME.png for each map, NAME being its file name up to the last ".": beside the map, or in
// `outputDirectory` when that is not empty.
std::vector<MapPicture> PlanPictures(const std::vector<std::string>& maps,
                                     const std::filesystem::path& outputDirectory);

// One error line for each picture that would replace one of the maps, or the picture of an
// earlier map (names as EscapedName writes them); empty when every picture has a name of its own.
// Paths that spell one file differently ("./a", a linked directory) count as the same.
std::vector<std::string> PictureClashes(const std::vector<MapPicture>& plan);

// One error line for each of the maps that `output`, a file made from all of them, would replace
// ("<map>: The <kind> <output> would replace the map."), spellings compared as above; empty when
// it replaces none.
std::vector<std::string> OutputClashes(const std::vector<std::string>& maps,
                                       const std::filesystem::path& output,
                                       const std::string& kind);

}  // namespace gravlok
