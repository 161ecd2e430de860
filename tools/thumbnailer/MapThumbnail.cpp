/*
 * Checks a map file with stat before reading it, then builds its thumbnail PNG from the prepared
 * tileset and the map's cells. MapThumbnail turns every failure it catches into NoThumbnail.
 * WriteMapThumbnail catches that, and the writer's IoError, and prints one line led by the escaped
 * map name before returning 1. It returns 0 once the PNG is written. The status that stat fills is
 * passed on to the writer.
 */
#include "MapThumbnail.h"

#include <cerrno>
#include <new>

#include "ErrorMessage.h"
#include "EscapedName.h"
#include "Frame.h"
#include "IoError.h"
#include "MapCells.h"
#include "MapReader.h"
#include "PngWriter.h"
#include "Thumbnail.h"
#include "Tileset.h"

namespace gravlok {
namespace {

// Turns an errno value into NoThumbnail carrying IoError's message for it.
[[noreturn]] void Refuse(int errorNumber) {
    throw NoThumbnail(ErrorText(IoError::MessageFor(errorNumber)));
}

}  // namespace

std::string MapThumbnail(int box, const std::string& path, struct stat& status) {
    if (::stat(path.c_str(), &status) != 0) {
        Refuse(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        // A directory reports EISDIR. A FIFO, device or socket reports EACCES and is never opened.
        Refuse(S_ISDIR(status.st_mode) ? EISDIR : EACCES);
    }
    if (status.st_size == 0) {
        throw NoThumbnail("The map is empty.");
    }
    if (status.st_size > LargestThumbnailedMap) {
        throw NoThumbnail("The file is too large for a map.");
    }
    try {
        DXImageList tiles;
        LoadTileset(tiles);
        tiles.PrepareSurfaces(PixelFormat::Xrgb8888);
        MapCells cells;
        LoadMap(path, cells);
        const ThumbnailExtent size = ThumbnailSize(box);
        return MapThumbnailPng(tiles, cells, size, FileUri(path), status);
    } catch (const std::bad_alloc&) {
        throw NoThumbnail("Not enough memory for the thumbnail.");
    } catch (const NoThumbnail&) {
        throw;
    } catch (const std::exception& error) {
        throw NoThumbnail(ErrorText(error.what()));
    }
}

int WriteMapThumbnail(int box, const std::string& map, const std::string& output,
                      const ThumbnailWrite& write,
                      const std::function<void(const std::string& line)>& printError) {
    struct stat status {};
    std::string png;
    try {
        png = MapThumbnail(box, map, status);
    } catch (const NoThumbnail& refused) {
        printError(EscapedName(map) + ": " + refused.what());
        return 1;
    }
    try {
        // The writer is handed the map's status exactly as MapThumbnail filled it.
        write(output, png, status);
    } catch (const IoError& error) {
        // Both names are escaped, so that neither can break the line or hide bytes.
        printError(EscapedName(map) + ": Cannot write " + EscapedName(output) + ": " +
                   ErrorText(error.what()));
        return 1;
    }
    return 0;
}

}  // namespace gravlok
