/*
 * Plans a picture file for each map and checks the plan before anything is written. Each path is
 * reduced to an identity string: the device and inode of an existing entry, else its directory's
 * device and inode with its name, else its absolute normalised path. Clashes are found by
 * comparing these strings, so different spellings of one entry meet.
 */
#include "PicturePlan.h"

#include <sys/stat.h>

#include <algorithm>

#include "EscapedName.h"

namespace gravlok {

namespace {

// Device and inode together pick out one file, so every path to it yields the same "device:inode"
// text.
std::string DeviceAndInode(const struct stat& status) {
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// The same text for every spelling of one directory entry: the file it holds when it exists
// (the entry's own link not followed, as the picture's rename does not follow it), else its
// directory and name. A file system that ignores case gives "B.png" the file of "b.png".
std::string EntryIdentity(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        return "file " + DeviceAndInode(status);
    }
    // A bare name like "b.png" has no parent path, so the current directory stands for it.
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    if (::stat(directory.c_str(), &status) == 0) {
        return "entry " + DeviceAndInode(status) + "/" + path.filename().native();
    }
    std::error_code error;
    // Last resort when not even the directory can be reached: the textual path, normalised so that
    // "x/../b" and "b" give the same text.
    return "path " + std::filesystem::absolute(path, error).lexically_normal().native();
}

}  // namespace

std::vector<MapPicture> PlanPictures(const std::vector<std::string>& maps,
                                     const std::filesystem::path& outputDirectory) {
    std::vector<MapPicture> plan;
    for (const std::string& map : maps) {
        const std::filesystem::path mapPath(map);
        const std::string name = mapPath.filename().native();
        // Cuts at the last dot: "level.1.qvl" gives "level.1.png", "map" (no dot, rfind gives
        // npos) gives "map.png", and ".qvl" gives ".png".
        const std::string picture = name.substr(0, name.rfind('.')) + ".png";
        const std::filesystem::path directory =
            outputDirectory.empty() ? mapPath.parent_path() : outputDirectory;
        plan.push_back({map, directory / picture});
    }
    return plan;
}

std::vector<std::string> PictureClashes(const std::vector<MapPicture>& plan) {
    std::vector<std::string> maps;
    std::vector<std::string> pictures;
    for (const MapPicture& entry : plan) {
        // Identities are taken once up front, so the searches below compare strings and do not
        // touch the file system again.
        maps.push_back(EntryIdentity(entry.map));
        pictures.push_back(EntryIdentity(entry.picture));
    }
    std::vector<std::string> clashes;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const std::string start =
            EscapedName(plan[i].map) + ": Its picture " + EscapedName(plan[i].picture.native());
        // The maps are searched first, its own included, so a picture that would replace a map is
        // reported only as that, not also as a duplicate.
        const auto map = std::find(maps.begin(), maps.end(), pictures[i]);
        const auto here = pictures.begin() + static_cast<std::ptrdiff_t>(i);
        // Only earlier pictures are searched, so of two entries sharing a picture only the later
        // one gets a line, naming the earlier map.
        const auto earlier = std::find(pictures.begin(), here, pictures[i]);
        if (map != maps.end()) {
            const std::size_t replaced = map - maps.begin();
            std::string clash = start + " would replace the map ";
            // A map's own name can come back as its picture: "a.png" is planned as "a.png" beside
            // itself.
            clash.append(replaced == i ? std::string("itself") : EscapedName(plan[replaced].map));
            clashes.push_back(clash.append("."));
        } else if (earlier != here) {
            clashes.push_back(start + " would also be the picture of " +
                              EscapedName(plan[earlier - pictures.begin()].map) + ".");
        }
    }
    return clashes;
}

std::vector<std::string> OutputClashes(const std::vector<std::string>& maps,
                                       const std::filesystem::path& output,
                                       const std::string& kind) {
    // The output's identity is taken once; a map named twice gets a line for each time it is
    // named.
    const std::string outputIdentity = EntryIdentity(output);
    std::vector<std::string> clashes;
    for (const std::string& map : maps) {
        if (EntryIdentity(map) == outputIdentity) {
            std::string clash = EscapedName(map);
            clash.append(": The ").append(kind).append(" ").append(EscapedName(output.native()));
            clashes.push_back(clash.append(" would replace the map."));
        }
    }
    return clashes;
}

}  // namespace gravlok
