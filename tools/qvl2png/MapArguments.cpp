/*
 * Turns command-line names into map paths. A name that is not a directory passes through
 * untouched. A directory is replaced by the files ListMapFiles finds in it under the default mask,
 * each joined to the directory's name. A directory that cannot be listed or holds no map adds an
 * error line and the walk goes on with the next name.
 */
#include "MapArguments.h"

#include <sys/stat.h>

#include "ErrorMessage.h"
#include "EscapedName.h"
#include "IoError.h"
#include "MapDirectory.h"
#include "MapList.h"

namespace gravlok {

namespace {

// stat follows links, so a link to a directory is expanded too; a name stat cannot reach, such as
// a missing file, is no directory and is passed on as a map.
bool IsDirectory(const std::string& name) {
    struct stat status {};
    return ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

MapArguments ExpandMapArguments(const std::vector<std::string>& names) {
    MapArguments arguments;
    for (const std::string& name : names) {
        if (!IsDirectory(name)) {
            arguments.Maps.push_back(name);
            continue;
        }
        std::vector<std::string> listed;
        try {
            listed = ListMapFiles(name, MapList::DefaultMask);
        } catch (const IoError& error) {
            arguments.Errors.push_back(EscapedName(name) + ": " +
                                       ErrorText(std::string(error.what())));
            continue;
        }
        if (listed.empty()) {
            arguments.Errors.push_back(EscapedName(name) + ": No maps here: no file matches " +
                                       MapList::DefaultMask + ".");
        }
        for (const std::string& map : listed) {
            arguments.Maps.push_back(JoinPath(name, map));
        }
    }
    return arguments;
}

}  // namespace gravlok
