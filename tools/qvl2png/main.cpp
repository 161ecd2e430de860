// qvl2png: map files to PNG pictures, drawn by the viewer's own frame code.

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <optional>

#include "ErrorText.h"
#include "Frame.h"
#include "MapCells.h"
#include "MapReader.h"
#include "OffscreenFrame.h"

namespace {

const char* const Description =
    "Draws each map as the viewer shows it: the 64 x 45 tiles, 640 x 450 pixels on black,\n"
    "into NAME.png beside the map (or into DIR with -o). Each map is read into a fresh grid\n"
    "(tile 0 everywhere), as the viewer's first load does. With --overlay the picture also has\n"
    "the viewer's text: \"Fps: 0\" and \"Map: \" with the map's file name.\n"
    "A map that cannot be read gets the message the viewer's error box would show; the other\n"
    "maps are still drawn, and the exit status is 1 at the end. Runs without a display.";

void PrintError(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

QString PicturePath(const QString& mapPath, const QString& outputDirectory) {
    const QFileInfo map(mapPath);
    const QString name = map.completeBaseName() + QStringLiteral(".png");
    return outputDirectory.isEmpty() ? map.dir().filePath(name)
                                     : QDir(outputDirectory).filePath(name);
}

// Draws and writes one map; false, with the message printed, when it cannot.
bool Render(gravlok::OffscreenFrame& frame, const QString& mapPath, const QString& outputDirectory,
            bool overlay) {
    const std::string path = mapPath.toStdString();
    gravlok::MapCells cells;
    try {
        gravlok::LoadMap(path, cells);
    } catch (const std::exception& error) {
        PrintError(gravlok::ErrorText(std::string(error.what())));
        return false;
    }
    gravlok::ComposeMap(frame.Picture, frame.Tiles, cells);
    if (overlay) {
        gravlok::DrawOverlay(frame.Picture, 0, path);
    }
    const QString picturePath = PicturePath(mapPath, outputDirectory);
    if (!frame.Picture.Image().save(picturePath, "PNG")) {
        PrintError("Cannot write " + picturePath.toStdString());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A tool for scripts and build machines: no window, no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("qvl2png"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("MAP.qvl"), QStringLiteral("Map files to draw."),
                                 QStringLiteral("MAP.qvl..."));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the pictures into <DIR>, made when missing."), QStringLiteral("DIR"));
    const QCommandLineOption overlayOption(
        QStringLiteral("overlay"),
        QStringLiteral("Add the viewer's text lines (rate shown as 0)."));
    parser.addOption(outputOption);
    parser.addOption(overlayOption);
    parser.process(application);

    const QStringList maps = parser.positionalArguments();
    if (maps.isEmpty()) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    const QString outputDirectory = parser.value(outputOption);
    // A missing output directory is made, as a preview run into a fresh folder expects.
    if (!outputDirectory.isEmpty() && !QDir().mkpath(outputDirectory)) {
        PrintError("Not a directory: " + outputDirectory.toStdString());
        return 2;
    }

    std::optional<gravlok::OffscreenFrame> frame;
    try {
        frame.emplace();
    } catch (const std::exception& error) {
        PrintError(gravlok::ErrorText(std::string(error.what())));
        return 1;
    }

    bool allDrawn = true;
    for (const QString& map : maps) {
        allDrawn = Render(*frame, map, outputDirectory, parser.isSet(overlayOption)) && allDrawn;
    }
    return allDrawn ? 0 : 1;
}
