/*
 * Builds the pictures that screenshots of the viewer are checked against, by running an external
 * drawing program with the offscreen platform. WriteMap first puts the map file in a fresh
 * numbered directory under the work directory. Of, WithOverlay and Drawn hand that file to qvl2png
 * and read back the one PNG it writes. FramesOf instead reruns this same test binary under
 * DrawFramesSwitch and reads one PNG for each rate. ReadPicture converts every result to RGB32,
 * the same format ScreenGrab returns.
 */
#include "ExpectedPictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

#include <stdexcept>

#include "ChildProcess.h"
#include "FrameReference.h"

namespace gravlok::e2e {

namespace {

// Both draw without a display.
QProcessEnvironment Offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

}  // namespace

QDir ExpectedPictures::WriteMap(const FixtureMap& map, const QString& fileName) {
    QDir work(workDirectory_);
    // The counter is pre-incremented, so the first drawing goes to "render1", the second to
    // "render2", and no directory is reused by one object.
    const QString name = QString("render%1").arg(++renders_);
    // mkpath also creates the render directory itself, and the "png" subdirectory is the output
    // directory later passed with -o.
    work.mkpath(name + "/png");
    const QString mapPath = work.filePath(name + "/" + fileName);
    QFile file(mapPath);
    const std::string bytes = map.FileBytes();
    // An open failure and a short write both count as failure.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        throw std::runtime_error("cannot write " + mapPath.toStdString());
    }
    return QDir(work.filePath(name));
}

QImage ExpectedPictures::ReadPicture(const QString& path) {
    QImage picture(path);
    if (picture.isNull()) {
        throw std::runtime_error("cannot read the drawn picture " + path.toStdString());
    }
    // Pixels are compared as 0xAARRGGBB values, so every reference is brought to one format
    // whatever the PNG stored.
    return picture.convertToFormat(QImage::Format_RGB32);
}

QImage ExpectedPictures::DrawnByQvl2png(const FixtureMap& map, const QString& fileName,
                                        const QStringList& options) {
    const QDir render = WriteMap(map, fileName);
    // The caller's options come first, then the map path and "-o" with the output directory.
    RunCommand(GRAVLOK_E2E_QVL2PNG,
               options + QStringList{render.filePath(fileName), "-o", render.filePath("png")},
               Offscreen());
    const QStringList pictures = QDir(render.filePath("png")).entryList({"*.png"}, QDir::Files);
    // Because the png directory is fresh, any count but one means qvl2png drew nothing or drew
    // more than this map.
    if (pictures.size() != 1) {
        throw std::runtime_error("qvl2png wrote " + std::to_string(pictures.size()) +
                                 " pictures for one map");
    }
    return ReadPicture(QDir(render.filePath("png")).filePath(pictures.front()));
}

QImage ExpectedPictures::Of(const FixtureMap& map) {
    return DrawnByQvl2png(map, "map.qvl", {});
}

QImage ExpectedPictures::WithOverlay(const FixtureMap& map, const QString& fileName) {
    return DrawnByQvl2png(map, fileName, {"--overlay"});
}

QImage ExpectedPictures::Drawn(const FixtureMap& map, const QStringList& options) {
    return DrawnByQvl2png(map, "map.qvl", options);
}

QImage ExpectedPictures::Legend() {
    // legend.png sits at the top of the work directory, so each call overwrites the previous
    // legend.
    const QString path = QDir(workDirectory_).filePath("legend.png");
    RunCommand(GRAVLOK_E2E_QVL2PNG, {"--legend", path}, Offscreen());
    return ReadPicture(path);
}

std::map<int, QImage> ExpectedPictures::FramesOf(const FixtureMap& map, const QString& fileName,
                                                 const std::vector<int>& frameRates) {
    const QDir render = WriteMap(map, fileName);
    QStringList arguments{DrawFramesSwitch, render.filePath(fileName), render.filePath("png")};
    // The rates follow the two paths, so DrawFrames finds them from argv[4] on.
    for (int rate : frameRates) {
        arguments << QString::number(rate);
    }
    // applicationFilePath is this test binary, whose main hands the switch to DrawFrames.
    RunCommand(QCoreApplication::applicationFilePath(), arguments, Offscreen());
    std::map<int, QImage> frames;
    for (int rate : frameRates) {
        // DrawFrames names each file after the rate's text, for example png/60.png for 60; a
        // repeated rate reads the same file into the same key.
        frames[rate] = ReadPicture(render.filePath(QString("png/%1.png").arg(rate)));
    }
    return frames;
}

}  // namespace gravlok::e2e
