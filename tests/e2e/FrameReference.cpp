#include "FrameReference.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>
#include <string>

#include "DXDraw.h"
#include "DXImageList.h"
#include "Frame.h"
#include "MapCells.h"
#include "MapReader.h"
#include "Tileset.h"
#include "ViewerDriver.h"

namespace gravlok::e2e {

int DrawFrames(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string mapPath = argv[2];
    const QDir outputDirectory(QString::fromLocal8Bit(argv[3]));
    try {
        DXDraw display;
        display.SetAutoSize(false);
        display.SetSurfaceWidth(PictureSize.width());
        display.SetSurfaceHeight(PictureSize.height());
        DXImageList tiles;
        LoadTileset(tiles);
        tiles.Bind(&display);
        display.Initialize();
        MapCells cells;
        LoadMap(mapPath, cells);
        for (int argument = 4; argument < argc; ++argument) {
            ComposeMap(display.Surface(), tiles, cells);
            DrawOverlay(display.Surface(), std::stoi(argv[argument]), mapPath);
            const QString path = outputDirectory.filePath(QString(argv[argument]) + ".png");
            if (!display.Surface().Image().save(path, "PNG")) {
                throw std::runtime_error("cannot write " + path.toStdString());
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace gravlok::e2e
