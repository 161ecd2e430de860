#include "ExpectedPictures.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <stdexcept>

#include "ChildProcess.h"

namespace gravlok::e2e {

QImage ExpectedPictures::Of(const FixtureMap& map) {
    QDir work(workDirectory_);
    const QString name = QString("render%1").arg(++renders_);
    work.mkpath(name);
    const QString mapPath = work.filePath(name + "/map.qvl");
    QFile file(mapPath);
    const std::string bytes = map.FileBytes();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        throw std::runtime_error("cannot write " + mapPath.toStdString());
    }
    file.close();

    const QString outputDirectory = work.filePath(name + "/png");
    work.mkpath(name + "/png");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    RunCommand(GRAVLOK_E2E_QVL2PNG, {mapPath, "-o", outputDirectory}, environment);

    const QStringList pictures = QDir(outputDirectory).entryList({"*.png"}, QDir::Files);
    if (pictures.size() != 1) {
        throw std::runtime_error("qvl2png wrote " + std::to_string(pictures.size()) +
                                 " pictures for one map");
    }
    QImage picture(QDir(outputDirectory).filePath(pictures.front()));
    if (picture.isNull()) {
        throw std::runtime_error("cannot read the picture qvl2png wrote");
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace gravlok::e2e
