/*
 * Draws reference frames for FramesOf, from argv[2] (map file), argv[3] (output directory) and
 * argv[4..] (frame rates). The map is loaded once into fresh cells. Each rate's frame is composed
 * onto the same surface and saved as RATE.png. Any exception ends the run with its message on
 * stderr and exit code 1.
 */
#include "FrameReference.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>

#include "Frame.h"
#include "FrameOverlay.h"
#include "MapCells.h"
#include "MapReader.h"
#include "OffscreenFrame.h"

namespace gravlok::e2e {

int DrawFrames(int argc, char** argv) {
    // A GUI application object exists before any drawing, because the frame includes text.
    QGuiApplication application(argc, argv);
    const std::string mapPath = argv[2];
    const QDir outputDirectory(QString::fromLocal8Bit(argv[3]));
    try {
        OffscreenFrame frame;
        Surface surface(FrameWidth, FrameHeight);
        MapCells cells;
        LoadMap(mapPath, cells);
        for (int argument = 4; argument < argc; ++argument) {
            // std::stoi throws for a non-numeric rate, and the catch below turns that into exit
            // code 1.
            ComposeFrame(surface, frame.Tiles, cells, std::stoi(argv[argument]), mapPath);
            // The file name uses the argument's text as given, which matches the "%1.png" that
            // FramesOf reads.
            const QString path = outputDirectory.filePath(QString(argv[argument]) + ".png");
            if (!surface.Image().save(path, "PNG")) {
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
