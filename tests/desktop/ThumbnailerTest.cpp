// The thumbnailer entry as a file manager uses it: its Exec line, with the size, the map and the
// thumbnail's name put in, run for a map and for files that are no map.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <optional>

namespace {

// How long the thumbnailer may take before it counts as hanging; a file manager gives up too.
constexpr int HangMs = 10'000;

// The entry's Exec line, split into words (it holds no quotes).
QStringList ExecLine() {
    QFile entry(QStringLiteral(GRAVLOK_THUMBNAILER));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QTextStream lines(&entry);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (line.startsWith(QStringLiteral("Exec="))) {
            return line.mid(5).split(' ', Qt::SkipEmptyParts);
        }
    }
    return {};
}

struct ThumbnailerRun {
    bool finished = false;
    int exitCode = -1;
};

// Runs the Exec line as the desktop does: %s the size, %i the input file, %o the output file,
// the program found on the search path, where the one built here comes first.
ThumbnailerRun RunThumbnailer(int size, const QString& input, const QString& output) {
    QStringList words = ExecLine();
    if (words.isEmpty()) {
        return {};
    }
    for (QString& word : words) {
        word.replace(QStringLiteral("%s"), QString::number(size))
            .replace(QStringLiteral("%i"), input)
            .replace(QStringLiteral("%o"), output);
    }
    const QStringList searchPath = QStringList{QStringLiteral(GRAVLOK_THUMBNAILER_DIR)} +
                                   qEnvironmentVariable("PATH").split(':', Qt::SkipEmptyParts);
    const QString program = QStandardPaths::findExecutable(words.takeFirst(), searchPath);
    if (program.isEmpty()) {
        return {};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, words);
    ThumbnailerRun run;
    run.finished = process.waitForFinished(HangMs);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    return run;
}

// A map of 45 lines of 64 codes with every tile code there is in turn, so that each tile of the
// thumbnail has neighbours unlike it.
void WriteMap(const QString& path) {
    static const QByteArray codes = QByteArrayLiteral(
        "\xb4klmy\x90\x8f\x91\x9b\x9c\xa4\xaa\xb3"
        "e123456789ABCDEFpq\xac\xad\xae"
        "0oGHIJKLMNOPQRSTUV\x92\x93\x94\x95\x96\x97\x98\x99\x9a"
        "a");
    QByteArray text;
    for (int row = 0; row < 45; ++row) {
        for (int column = 0; column < 64; ++column) {
            text += codes[(row * 7 + column) % codes.size()];
        }
        text += "\r\n";
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The map's picture as qvl2png draws it at full size, without the overlay.
QImage FullPicture(const QString& map, const QString& directory) {
    QProcess process;
    process.start(QStringLiteral(GRAVLOK_QVL2PNG_DIR "/qvl2png"), {map, "-o", directory});
    process.waitForFinished(HangMs);
    return QImage(directory + "/" + QFileInfo(map).completeBaseName() + ".png")
        .convertToFormat(QImage::Format_RGB32);
}

// Scaled without smoothing: each thumbnail pixel is one of the picture's pixels within the area
// it stands for, so no tile blends into another and nothing is drawn over them.
std::optional<QString> NotNearestNeighbour(const QImage& thumbnail, const QImage& picture) {
    const double stepX = double(picture.width()) / thumbnail.width();
    const double stepY = double(picture.height()) / thumbnail.height();
    for (int y = 0; y < thumbnail.height(); ++y) {
        for (int x = 0; x < thumbnail.width(); ++x) {
            const QRgb pixel = thumbnail.pixel(x, y) | 0xff000000;
            bool found = false;
            for (int sy = int(y * stepY);
                 !found && sy < std::min(picture.height(), int((y + 1) * stepY + 0.999)); ++sy) {
                for (int sx = int(x * stepX);
                     !found && sx < std::min(picture.width(), int((x + 1) * stepX + 0.999)); ++sx) {
                    found = picture.pixel(sx, sy) == pixel;
                }
            }
            if (!found) {
                return QStringLiteral("pixel %1,%2 is not a pixel of the area it stands for")
                    .arg(x)
                    .arg(y);
            }
        }
    }
    return std::nullopt;
}

TEST(Thumbnailer, MakesTheMapsPictureScaledIntoTheBoxForEachSizeAFileManagerAsks) {
    QTemporaryDir directory;
    const QString map = directory.filePath("level.qvl");
    WriteMap(map);
    const QImage picture = FullPicture(map, directory.filePath("full"));
    ASSERT_FALSE(picture.isNull());
    for (const int size : {128, 256}) {
        const QString output = directory.filePath(QStringLiteral("thumb-%1.png").arg(size));
        const ThumbnailerRun run = RunThumbnailer(size, map, output);
        ASSERT_TRUE(run.finished) << size;
        EXPECT_EQ(run.exitCode, 0) << size;
        const QImage thumbnail(output);
        ASSERT_FALSE(thumbnail.isNull()) << size;
        EXPECT_TRUE(thumbnail.width() <= size && thumbnail.height() <= size &&
                    std::max(thumbnail.width(), thumbnail.height()) == size)
            << size << ": " << thumbnail.width() << " x " << thumbnail.height();
        EXPECT_EQ(thumbnail.width() * picture.height(), thumbnail.height() * picture.width())
            << size << ": the map's proportions are lost";
        const std::optional<QString> fault =
            NotNearestNeighbour(thumbnail.convertToFormat(QImage::Format_ARGB32), picture);
        EXPECT_FALSE(fault.has_value()) << size << ": " << fault.value_or("").toStdString();
    }
}

TEST(Thumbnailer, AFileThatIsNoMapGetsNoThumbnailAndDoesNotHoldTheFileManagerUp) {
    QTemporaryDir directory;
    const QString fifo = directory.filePath("pipe.qvl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(directory.path()).mkdir("folder.qvl");
    QFile(directory.filePath("empty.qvl")).open(QIODevice::WriteOnly);
    const QStringList inputs = {directory.filePath("missing.qvl"), directory.filePath("folder.qvl"),
                                fifo, directory.filePath("empty.qvl"), "/dev/zero"};
    for (const QString& input : inputs) {
        const QString output = directory.filePath("thumb.png");
        const ThumbnailerRun run = RunThumbnailer(128, input, output);
        EXPECT_TRUE(run.finished) << input.toStdString() << ": still running";
        EXPECT_NE(run.exitCode, 0) << input.toStdString();
        EXPECT_FALSE(QFile::exists(output)) << input.toStdString() << ": a thumbnail was written";
        QFile::remove(output);
    }
}

}  // namespace
