#pragma once

#include <string>
#include <vector>

namespace gravlok {

// The maps the names stand for, and the error line for each name that stands for none.
struct MapArguments {
    std::vector<std::string> Maps;
    std::vector<std::string> Errors;
};

// Each name as it is, except that a directory stands for the maps the browser lists in it, in
// the browser's order: the names that match its mask, whatever their case, no hidden files,
// regular files only. A directory that holds no map, or cannot be read, gets an error line.
MapArguments ExpandMapArguments(const std::vector<std::string>& names);

}  // namespace gravlok
