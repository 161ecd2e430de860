// tilegen: turns the editable tile artwork into the tile bitmaps and the contact sheet.
//
//   tilegen SOURCE BITMAP_DIR SHEET_PNG ICON_THEME_DIR
//
// Reads SOURCE (tiles.txt), writes one NN-label.bmp per tile into BITMAP_DIR, the contact
// sheet to SHEET_PNG and the program's icon at each size into ICON_THEME_DIR, laid out as an
// icon theme (SIZExSIZE/apps/gravlok-viewer.png). Nothing is written unless the whole source
// is sound.
//
//   tilegen --tiled SOURCE DIR
//
// Writes the Tiled tilesets (the palette, the other bytes' and the byte tileset of old TMX maps,
// each a .tsx and a .png), the blank map and the new map into DIR instead.
//
//   tilegen --compiled-in SOURCE OUT_CPP
//
// Writes the C++ source that compiles the tiles' bitmaps into the program (the build runs it).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "AppIcon.h"
#include "CompiledTiles.h"
#include "ContactSheet.h"
#include "TileBitmap.h"
#include "TileFileName.h"
#include "TileResources.h"
#include "TileSourceParser.h"
#include "TileTwins.h"
#include "TiledTileset.h"

namespace {

using namespace gravlok::tilegen;

std::string ReadSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
    }
    return file.readAll().toStdString();
}

// The program finds its tiles by the labels it was built with; the source must agree.
void CheckAgainstProgram(const std::vector<SourceTile>& tiles) {
    if (tiles.size() != gravlok::TileLabels.size()) {
        throw std::runtime_error("the source has " + std::to_string(tiles.size()) +
                                 " tiles, the program " +
                                 std::to_string(gravlok::TileLabels.size()));
    }
    for (const SourceTile& tile : tiles) {
        if (tile.Label != gravlok::TileLabels[static_cast<std::size_t>(tile.Index)]) {
            throw std::runtime_error(
                "tile " + std::to_string(tile.Index) + " is labelled \"" + tile.Label +
                "\" in the source but \"" +
                std::string(gravlok::TileLabels[static_cast<std::size_t>(tile.Index)]) +
                "\" in the program");
        }
    }
    if (const auto twins = UndeclaredTwins(tiles); !twins.empty()) {
        throw std::runtime_error("tiles " + std::to_string(twins.front().first) + " and " +
                                 std::to_string(twins.front().second) +
                                 " are identical; declare one `= same as` the other or redraw it");
    }
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
    }
}

void WriteBitmaps(const std::vector<SourceTile>& tiles, const QString& directory) {
    for (const SourceTile& tile : tiles) {
        const std::vector<std::uint8_t> bitmap = EncodeTileBitmap(tile.Image);
        WriteFile(directory + "/" + QString::fromStdString(gravlok::TileFileName(tile.Index)),
                  QByteArray(reinterpret_cast<const char*>(bitmap.data()),
                             static_cast<qsizetype>(bitmap.size())));
    }
}

void WritePicture(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
    }
}

void WriteIcons(const std::vector<SourceTile>& tiles, const QString& themeDirectory) {
    for (const int size : AppIconSizes) {
        const QString path = themeDirectory + "/" + AppIconPath(size);
        if (!QDir().mkpath(QFileInfo(path).path())) {
            throw std::runtime_error(path.toStdString() + ": cannot make its directory");
        }
        WritePicture(RenderAppIcon(tiles, size), path);
    }
}

void WriteTiledFiles(const std::vector<SourceTile>& tiles, const QString& directory) {
    for (const TiledTilesetFile* tileset :
         {&TiledPalette(), &TiledOtherBytes(), &TiledByteTileset()}) {
        WritePicture(RenderTiledTilesetImage(*tileset, tiles),
                     directory + "/" + tileset->ImageFileName);
        WriteFile(directory + "/" + tileset->FileName, TiledTilesetXml(*tileset));
    }
    WriteFile(directory + "/" + TiledBlankMapFileName, TiledBlankMapXml());
    WriteFile(directory + "/" + TiledNewMapFileName, TiledNewMapXml());
}

int WriteTiled(const char* program, const char* source, const char* directory) {
    try {
        const std::vector<SourceTile> tiles =
            ParseTileSource(ReadSource(QString::fromLocal8Bit(source)));
        CheckAgainstProgram(tiles);
        WriteTiledFiles(tiles, QString::fromLocal8Bit(directory));
        return 0;
    } catch (const TileSourceError& error) {
        std::fprintf(stderr, "%s: %s: %s\n", program, source, error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
    }
    return 1;
}

// The tiles as C++ data, for the build.
int WriteCompiledIn(const char* source, const char* output) {
    const std::vector<SourceTile> tiles =
        ParseTileSource(ReadSource(QString::fromLocal8Bit(source)));
    CheckAgainstProgram(tiles);
    WriteFile(QString::fromLocal8Bit(output),
              QByteArray::fromStdString(CompiledTilesSource(tiles)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--tiled") {
        return WriteTiled(argv[0], argv[2], argv[3]);
    }
    if (argc == 4 && std::string_view(argv[1]) == "--compiled-in") {
        try {
            return WriteCompiledIn(argv[2], argv[3]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[2], error.what());
            return 1;
        }
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s SOURCE BITMAP_DIR SHEET_PNG ICON_THEME_DIR\n"
                     "       %s --tiled SOURCE DIR\n"
                     "       %s --compiled-in SOURCE OUT_CPP\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    try {
        const std::vector<SourceTile> tiles =
            ParseTileSource(ReadSource(QString::fromLocal8Bit(argv[1])));
        CheckAgainstProgram(tiles);
        WriteBitmaps(tiles, QString::fromLocal8Bit(argv[2]));
        WritePicture(RenderContactSheet(tiles), QString::fromLocal8Bit(argv[3]));
        WriteIcons(tiles, QString::fromLocal8Bit(argv[4]));
        std::printf("wrote %zu tiles, the contact sheet and the icons\n", tiles.size());
        return 0;
    } catch (const TileSourceError& error) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    }
    return 1;
}
